#include "ui/layout/screen_factory.h"

#include "ui/screens/rota/rota_screen.h"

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

QWidget* buildScreen(AppScreen screen, const ScreenContext& context) {
    switch (screen) {
    case AppScreen::rota: return new RotaScreen(context);
    default: return placeholder(screen);
    }
}
