/*
 * Loads the embedded icon font and its name-to-codepoint list once, on first use, and turns a name
 * into a one-character string in that font. Icons are QIcons backed by GlyphIconEngine, which
 * paints the glyph at whatever size is asked for. Pixmaps are drawn directly at a given device
 * pixel ratio. A colour either stays fixed or is looked up in the application palette at paint
 * time, so palette-role icons follow the theme without being rebuilt.
 */
#include "ui/widgets/material_icon.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <optional>

// Resources of a static library are registered by hand; outside any namespace.
static void initMaterialIconResources() { Q_INIT_RESOURCE(material_icons); }

namespace {

struct LoadedIconFont {
    QString family;
    QHash<QString, char32_t> codepoints;
};

const LoadedIconFont& iconFont() {
    // A function-local static, set up once on the first call from any of the functions below.
    static const LoadedIconFont loaded = [] {
        initMaterialIconResources();
        LoadedIconFont f;
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // If the font fails to register, families is empty and the expected family name is used
        // instead.
        f.family = families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
        QFile list(QStringLiteral(":/fonts/material-icons-codepoints.scss"));
        // If the list cannot be opened, codepoints stays empty and every glyph comes back empty.
        if (list.open(QIODevice::ReadOnly)) {
            // Lines of the form:  "calendar_month": ebcc,
            static const QRegularExpression entry(QStringLiteral(R"re("([a-z0-9_]+)"\s*:\s*([0-9a-f]+))re"));
            auto it = entry.globalMatch(QString::fromUtf8(list.readAll()));
            while (it.hasNext()) {
                const auto m = it.next();
                // The second capture is read as base 16; a name that appears twice keeps its later
                // codepoint, because insert replaces.
                f.codepoints.insert(m.captured(1), static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
            }
        }
        return f;
    }();
    return loaded;
}

void paintGlyph(QPainter& painter, const QRect& rect, const QString& text, const QColor& color) {
    // The glyph is sized to the shorter side of rect, so it fits a rect that is not square.
    QFont f = MaterialIcon::font(qMin(rect.width(), rect.height()));
    // save and restore leave the caller's font, pen and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(QString text, std::optional<QColor> color, QPalette::ColorRole role)
        : m_text(std::move(text)), m_color(color), m_role(role) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = m_color ? *m_color : QApplication::palette().color(m_role);
        // A disabled icon is drawn at 38% of the colour's opacity, so an opaque colour gets alpha
        // 0.38.
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.38f);
        paintGlyph(*painter, rect, m_text, c);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    // Copies the text, colour and role, so a copied QIcon paints the same way.
    QIconEngine* clone() const override { return new GlyphIconEngine(m_text, m_color, m_role); }

private:
    QString m_text;
    std::optional<QColor> m_color;
    QPalette::ColorRole m_role;
};

}  // namespace

namespace MaterialIcon {

QFont font(int pixelSize) {
    QFont f(iconFont().family);
    f.setPixelSize(qMax(1, pixelSize));
    // Without this, Qt could take a glyph missing from the icon font from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString glyph(const QString& name) {
    const auto& points = iconFont().codepoints;
    auto it = points.constFind(name);
    if (it == points.constEnd()) return {};
    const char32_t cp = *it;
    // fromUcs4 turns a codepoint above U+FFFF into a surrogate pair.
    return QString::fromUcs4(&cp, 1);
}

QIcon icon(const QString& name, const QColor& color) {
    return QIcon(new GlyphIconEngine(glyph(name), color, QPalette::WindowText));
}

QIcon icon(const QString& name, QPalette::ColorRole role) {
    return QIcon(new GlyphIconEngine(glyph(name), std::nullopt, role));
}

QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // The backing store is size × ratio device pixels, and setting the ratio makes it size logical
    // pixels, so painting in 0..size fills it. Example: size 24 at ratio 2.0 gives 48 × 48.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintGlyph(p, QRect(0, 0, size, size), glyph(name), color);
    return pm;
}

}  // namespace MaterialIcon
