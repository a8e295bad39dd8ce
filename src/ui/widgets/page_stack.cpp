/*
 * Keeps the root view at index 0 with pages above it, so depth is the count minus one. pop and
 * confirmLeave ask each LeaveGuard page before it may go, and of() walks up the parents to find
 * the enclosing stack.
 */
#include "ui/widgets/page_stack.h"

PageStack::PageStack(QWidget* root, QWidget* parent) : QStackedWidget(parent) {
    if (root) addWidget(root);
}

PageStack* PageStack::of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* stack = qobject_cast<PageStack*>(w)) return stack;
    return nullptr;
}

void PageStack::push(QWidget* page) {
    addWidget(page);
    setCurrentWidget(page);
    page->setFocus();
}

bool PageStack::pop() {
    // With only the root left there is nothing to close, and this reports true.
    if (depth() == 0) return true;
    QWidget* page = top();
    if (auto* guard = dynamic_cast<LeaveGuard*>(page); guard && !guard->confirmLeave()) return false;
    removeWidget(page);
    page->deleteLater();
    // After the removal, count() - 1 is the page that was beneath, which is now shown.
    setCurrentIndex(count() - 1);
    emit pagePopped();
    return true;
}

bool PageStack::confirmLeave() {
    // Asks from the top page down and stops at the first refusal.
    for (int i = count() - 1; i >= 0; --i)
        if (auto* guard = dynamic_cast<LeaveGuard*>(widget(i)); guard && !guard->confirmLeave()) return false;
    return true;
}
