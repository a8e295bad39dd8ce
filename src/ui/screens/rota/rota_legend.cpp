#include "ui/screens/rota/rota_legend.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_verdict_mark.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int markSize = 16;

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* imageLabel(const QPixmap& image, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(image);
    label->setFixedSize(markSize, markSize);
    return label;
}

}  // namespace

RotaLegend::RotaLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rotaLegend"));
    setAccessibleName(QStringLiteral("Legend"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto* title = plainLabel(QStringLiteral("Legend: "), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);

    using Kind = RotaVerdictMark::Kind;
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
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px;")
                                  .arg(item.border.name(), item.border.darker(130).name()));
        row->addSpacing(10);
        row->addWidget(swatch);
        row->addWidget(imageLabel(RotaVerdictMark::pixmap(item.kind, markSize, ratio), this));
        row->addWidget(plainLabel(item.label, this));
    }
    row->addSpacing(10);
    row->addWidget(imageLabel(MaterialIcon::pixmap(QStringLiteral("star"), RotaColors::orange, markSize, ratio), this));
    row->addWidget(plainLabel(QStringLiteral("Important Date"), this));
    row->addStretch();
}

void RotaLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppTheme::current().surfaceContainerLowest));
}
