#pragma once
// A screen holding work that leaving it would lose (an unsaved rota, edited
// availability) implements this. The main layout asks it before the screen is
// replaced, and the window asks before it closes.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    // True when the screen may go: nothing is unsaved, or the manager chose to
    // discard it. May ask the manager.
    virtual bool confirmLeave() = 0;
};
