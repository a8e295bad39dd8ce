#pragma once
// How assistive technology (a screen reader, an outside test robot) sees and
// uses the program's buttons and drop-downs: AssistiveButton and
// AssistiveComboBox stand in for the toolkit's own interfaces, and the
// application's tree also holds the menus that are open on their own.
class QWidget;

// True while a modal dialog is open that `widget` is not part of: a mouse
// click could not reach it, and neither may a screen reader's press.
bool isBehindModalDialog(const QWidget* widget);

// Makes the application, every button and drop-down answer assistive technology through the
// program's own interfaces; the first call counts. Call it before the first
// window is shown.
void installAssistiveControls();
