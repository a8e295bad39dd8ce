#include "ui/layout/screen_factory.h"

#include <QLabel>

namespace {
QWidget* placeholder(AppScreen screen) {
    auto* label = new QLabel(screenLabel(screen));
    label->setObjectName(QStringLiteral("screenPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    return label;
}
}  // namespace

QWidget* buildScreen(AppScreen screen, const ScreenContext&) { return placeholder(screen); }
