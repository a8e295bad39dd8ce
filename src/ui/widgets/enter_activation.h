#pragma once
// Enter and Return press the focused button (push and tool buttons, the
// sidebar's entries, the floating button) wherever Space does; the toolkit
// leaves them to dialogs' default buttons only. Check boxes and radio buttons
// keep Space, so Enter in a dialog still reaches its default button there.
class QApplication;

// Once per application; later calls do nothing.
void installEnterActivation(QApplication& app);
