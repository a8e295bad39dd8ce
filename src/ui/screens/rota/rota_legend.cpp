#include "ui/screens/rota/rota_legend.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

RotaLegend::RotaLegend(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rotaLegend"));
    setAttribute(Qt::WA_StyledBackground);
    // White in the light scheme; the dark scheme's lowest surface keeps the strip apart from the grid.
    setStyleSheet(QStringLiteral("#rotaLegend { background: %1; }")
                      .arg(QColor::fromRgb(AppTheme::current().surfaceContainerLowest).name()));
    setAccessibleName(QStringLiteral("Legend"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto* title = plainLabel(QStringLiteral("Legend: "), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);

    const struct {
        QColor color;
        QString label;
    } items[] = {{RotaColors::okGreen, QStringLiteral("All OK")},
                 {RotaColors::orange, QStringLiteral("P3-P6 Warning (Group/Hours)")},
                 {RotaColors::red, QStringLiteral("P1-P2 Block (Exp/Unavail/Manual)")},
                 {RotaColors::blue, QStringLiteral("Manual Lock")}};
    for (const auto& item : items) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(12, 12);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px;")
                                  .arg(item.color.name(), item.color.darker(130).name()));
        row->addSpacing(10);
        row->addWidget(swatch);
        row->addWidget(plainLabel(item.label, this));
    }
    row->addStretch();
}
