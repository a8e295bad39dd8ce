#pragma once
// Builds the widget of one screen, afresh each time it is selected.
#include "ui/layout/app_screen.h"

#include <QWidget>
#include <functional>

using ScreenBuilder = std::function<QWidget*(AppScreen, const ScreenContext&)>;

// The program's screens; a screen that does not exist yet is a plain notice
// naming it.
QWidget* buildScreen(AppScreen screen, const ScreenContext& context);
