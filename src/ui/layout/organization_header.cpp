/*
 * Shows the organisation at the top of the sidebar: a round avatar with its logo or a business
 * icon, the name in a label of up to two lines, and a fixed edition line. The header subscribes to
 * the data service's organisation stream in its constructor, and applyEvent updates the name, the
 * accessible names and the avatar on each event; a failed event brings back the loading text and
 * the icon. The avatar reads a logo on a worker thread and numbers each request, so only the
 * answer to the latest request is shown.
 */
#include "ui/layout/organization_header.h"

#include "services/data/data_service.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// A logo whose header reports more than 4096 × 4096 pixels, about 16.8 million, is refused before
// it is decoded.
constexpr int maxLogoPixels = 4096 * 4096;

// The organisation's name: wrapped onto a second line where the sidebar is
// too narrow for one, and cut with an ellipsis only after that.
class NameLabel : public QLabel {
public:
    using QLabel::QLabel;
    static constexpr int maxLines = 2;

    // The minimum is one line of no width, so the layout may squeeze the label; heightForWidth
    // then grows it to a second line.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()), fontMetrics().lineSpacing()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Height follows the line count at that width, one or two lines and never zero, since
        // lines() always returns at least one entry.
        return int(lines(width).size()) * fontMetrics().lineSpacing();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        const QRect box = contentsRect();
        const QStringList shown = lines(box.width());
        const int height = int(shown.size()) * fontMetrics().lineSpacing();
        // The lines are centred vertically in the contents rectangle.
        int y = box.top() + (box.height() - height) / 2;
        for (const QString& line : shown) {
            painter.drawText(QRect(box.left(), y, box.width(), fontMetrics().lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            y += fontMetrics().lineSpacing();
        }
    }

private:
    // The text broken at spaces into at most two lines of `width`, the last cut short.
    QStringList lines(int width) const {
        const QString all = text();
        QTextLayout layout(all, font());
        layout.setTextOption(QTextOption(Qt::AlignLeft));
        layout.beginLayout();
        QStringList result;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Once one line is taken, the rest of the text from this line's start is elided to the
            // width and becomes the last line, so nothing after it is laid out.
            if (result.size() == maxLines - 1) {
                result << fontMetrics().elidedText(all.mid(line.textStart()), Qt::ElideRight, width);
                break;
            }
            // Trimming drops the space a break at a word boundary leaves at the line's end.
            result << all.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // With no line produced, one empty line is returned so the label keeps one line's height.
        if (result.isEmpty()) result << QString();
        return result;
    }
};

QImage readLogo(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    // size() comes from the image header without decoding the image; the product is taken in 64
    // bits because, for example, 50000 × 50000 does not fit an int. An invalid size falls through
    // to read(), and a refused logo gives a null image.
    if (size.isValid() && qint64(size.width()) * size.height() > maxLogoPixels) return {};
    return reader.read();
}

}  // namespace

OrganizationAvatar::OrganizationAvatar(int radius, QWidget* parent) : QWidget(parent) {
    setFixedSize(2 * radius, 2 * radius);
    setAccessibleName(unnamedText);
}

void OrganizationAvatar::showBusinessIcon() {
    // Raising the generation makes any logo read still running drop its result when it arrives.
    ++m_generation;
    m_logo = {};
    m_content = Content::businessIcon;
    update();
}

void OrganizationAvatar::showLogo(const QString& path) {
    const quint64 generation = ++m_generation;
    m_logo = {};
    // Until the read answers, only the tinted circle is painted.
    m_content = Content::backgroundOnly;
    update();
    QPointer<OrganizationAvatar> self(this);
    // self is null if the avatar was deleted before the worker finished, and the generation check
    // drops any answer to an older request. A null image leaves the plain circle, but logoSettled
    // is emitted either way.
    QtConcurrent::run(readLogo, path).then(this, [self, generation](QImage image) {
        if (!self || generation != self->m_generation) return;
        if (!image.isNull()) {
            self->m_logo = image;
            self->m_content = Content::logo;
            self->update();
        }
        emit self->logoSettled();
    });
}

void OrganizationAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor primary = palette().color(QPalette::Highlight);
    QColor background = primary;
    // The circle is the Highlight colour at 10% opacity, painted behind any content.
    background.setAlphaF(0.10);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.fillPath(circle, background);

    if (m_content == Content::logo) {
        // Cover the circle, cutting the longer side.
        const QSizeF scaled = QSizeF(m_logo.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.setClipPath(circle);
        painter.drawImage(target, m_logo);
    } else if (m_content == Content::businessIcon) {
        // The icon is as large as the radius, centred.
        const int side = width() / 2;
        // For a 40-pixel avatar, side is 20 and the icon is drawn at (10, 10), 20 pixels square.
        MaterialIcon::icon(QStringLiteral("business"), primary).paint(&painter, QRect(side / 2, side / 2, side, side));
    }
}

OrganizationHeader::OrganizationHeader(DataService& data, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(12);
    m_avatar = new OrganizationAvatar;
    row->addWidget(m_avatar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new NameLabel(loadingText);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setObjectName(QStringLiteral("organizationName"));
    QFont nameFont = m_name->font();
    nameFont.setPointSizeF(16 * 0.75);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    texts->addWidget(m_name);

    auto* edition = new QLabel(QStringLiteral("Local edition"));
    edition->setObjectName(QStringLiteral("edition"));
    QFont editionFont = edition->font();
    editionFont.setPointSizeF(12 * 0.75);
    edition->setFont(editionFont);
    edition->setProperty("textStyle", QStringLiteral("hint"));
    texts->addWidget(edition);
    row->addLayout(texts, 1);

    // The returned subscription is kept for the header's lifetime, and each organisation event
    // goes to applyEvent.
    m_subscription = data.getOrganizationStream(
        this, [this](const Result<OrganizationModel>& event) { applyEvent(event); });
}

OrganizationHeader::~OrganizationHeader() = default;

QString OrganizationHeader::shownName() const { return m_name->text(); }

void OrganizationHeader::applyEvent(const Result<OrganizationModel>& event) {
    if (!event.ok()) {
        m_name->setText(loadingText);
        m_avatar->setAccessibleName(OrganizationAvatar::unnamedText);
        m_avatar->showBusinessIcon();
        return;
    }
    const OrganizationModel& organization = event.value();
    m_name->setText(organization.name);
    // An empty name gives the avatar the unnamed text as its accessible name, while the label
    // itself shows the empty name.
    m_avatar->setAccessibleName(organization.name.isEmpty() ? OrganizationAvatar::unnamedText : organization.name);
    m_name->setToolTip(plainToolTip(organization.name));
    m_name->setAccessibleDescription(organization.name);  // not the escaped tooltip
    // A missing or empty logo path shows the business icon without starting a read.
    if (organization.logoUrl && !organization.logoUrl->isEmpty()) m_avatar->showLogo(*organization.logoUrl);
    else m_avatar->showBusinessIcon();
}
