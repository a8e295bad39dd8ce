/*
 * Builds a wrapping strip of labelled pictures: a bold title, one entry for each verdict kind,
 * then the star entry. Each verdict entry pairs a small swatch filled with that kind's colour with
 * the verdict mark. Every entry puts its pictures and text in one horizontal box, so the flow
 * layout wraps whole entries and never splits a picture from its words. The paint handler fills
 * the whole widget with the theme colour each time it paints.
 */
#include "ui/screens/rota/rota_legend.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_verdict_mark.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Used both as each picture label's fixed size and as the size asked of the pixmap makers, so the
// images fill their labels exactly.
constexpr int markSize = 16;

// Plain text, so any characters in a label that look like markup are shown as written.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* imageLabel(const QPixmap& image, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(image);
    // Fixed to a markSize square, so entries line up whatever size the pixmap itself reports.
    label->setFixedSize(markSize, markSize);
    return label;
}

// One entry: its pictures, then what they mean, kept together when the strip wraps.
QWidget* entry(const QList<QWidget*>& pictures, const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QWidget* picture : pictures) row->addWidget(picture);
    row->addWidget(plainLabel(text, box));
    return box;
}

}  // namespace

RotaLegend::RotaLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rotaLegend"));
    setAccessibleName(QStringLiteral("Legend"));

    // Wraps onto a second line rather than make the window wider than a small screen.
    auto* flow = new FlowLayout(this, 16);
    flow->setContentsMargins(12, 6, 12, 6);
    auto* title = plainLabel(QStringLiteral("Legend: "), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    flow->addWidget(title);

    using Kind = RotaVerdictMark::Kind;
    // Read once here, so the marks are drawn for the ratio the widget has at construction.
    const qreal ratio = devicePixelRatioF();
    const struct {
        QColor border;
        Kind kind;
        QString label;
    } items[] = {{RotaColors::okGreen, Kind::ok, QStringLiteral("All OK")},
                 {RotaColors::orange, Kind::warning, QStringLiteral("P3-P6 Warning (Group/Hours)")},
                 {RotaColors::red, Kind::block, QStringLiteral("P1-P2 Block (Exp/Unavail/Manual)")}};
    for (const auto& item : items) {
        // The slot's border colour, then its mark.
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(12, 12);
        // The fill is the kind's colour and the outline is that colour darkened by a factor of
        // 130, so even a light fill has a visible edge.
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px;")
                                  .arg(item.border.name(), item.border.darker(130).name()));
        flow->addWidget(
            entry({swatch, imageLabel(RotaVerdictMark::pixmap(item.kind, markSize, ratio), this)}, item.label, this));
    }
    flow->addWidget(
        entry({imageLabel(MaterialIcon::pixmap(QStringLiteral("star"), RotaColors::orange, markSize, ratio), this)},
              QStringLiteral("Important Date"), this));
}

void RotaLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills all of rect(), not only the region being repainted, with the theme colour as it stands
    // at this paint.
    painter.fillRect(rect(), QColor::fromRgba(AppTheme::current().surfaceContainerLowest));
}
