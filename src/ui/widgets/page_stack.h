#pragma once
// A screen whose rows open pages of their own (a staff member's availability,
// a client's important dates): the root view with pages stacked on it. A
// page's "Back" closes it; a page holding unsaved work is a LeaveGuard and is
// asked first, as is every page when the whole screen is about to go.
#include "ui/layout/leave_guard.h"

#include <QStackedWidget>

class PageStack : public QStackedWidget, public LeaveGuard {
    Q_OBJECT
public:
    // A subclass without a root at construction adds it with addWidget first.
    explicit PageStack(QWidget* root = nullptr, QWidget* parent = nullptr);

    // The stack that holds `widget`, or none.
    static PageStack* of(QWidget* widget);

    // Shows `page` over the others; the stack owns it.
    void push(QWidget* page);
    // Closes the top page when it may go; false when it stays.
    bool pop();
    int depth() const { return count() - 1; }
    QWidget* top() const { return widget(count() - 1); }

    bool confirmLeave() override;

signals:
    void pagePopped();
};
