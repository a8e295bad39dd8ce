#pragma once
// How assistive technology (a screen reader, an outside test robot) sees and
// uses the program's buttons and drop-downs: AssistiveButton and
// AssistiveComboBox stand in for the toolkit's own interfaces, and the
// application's tree also holds the menus that are open on their own.
#include <functional>

class QWidget;

// True while a modal dialog is open that `widget` is not part of: a mouse
// click could not reach it, and neither may a screen reader's press.
bool isBehindModalDialog(const QWidget* widget);

// A screen reader's press on `control`: refused (a beep) when it is disabled
// or behind an open dialog; otherwise answered at once and acted on the next
// turn of the event loop, since what it opens may run a dialog's own loop.
// The dialog open at the press may have gone and another come by then, so
// `act` runs only if the control is still enabled and free.
void pressLater(QWidget* control, std::function<void()> act);

// Makes the application, every button and drop-down, and every calendar's days
// (calendar_accessible.h) answer assistive technology through the program's own
// interfaces; the first call counts. Call it before the first
// window is shown.
void installAssistiveControls();
