#pragma once
// Builds the widget of one screen, afresh each time it is selected.
#include "ui/layout/app_screen.h"

#include <QWidget>
#include <functional>

using ScreenBuilder = std::function<QWidget*(AppScreen, const ScreenContext&)>;

// The program's screens, each built afresh with the given context.
QWidget* buildScreen(AppScreen screen, const ScreenContext& context);
