#pragma once
// While a modal dialog is open, the window under it is dimmed by the theme's
// scrim, so the eye goes to the dialog and the window reads as out of reach
// (it is: a modal dialog takes every click and key). Installed once for the
// whole program; every modal dialog with a parent window gets one.
class QApplication;

void installDialogScrim(QApplication& app);
