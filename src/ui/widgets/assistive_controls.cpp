/*
 * Installs the program's accessibility factory. Buttons get AssistiveButton, drop-downs get
 * AssistiveComboBox, and the application object gets a tree that also lists open menus that belong
 * to no button. The calendar factory is installed alongside. The file also holds the modal-dialog
 * check and the deferred press that the interfaces' doAction methods go through.
 */
#include "ui/widgets/assistive_controls.h"

#include "ui/widgets/assistive_button.h"
#include "ui/widgets/assistive_combo_box.h"
#include "ui/widgets/calendar_accessible.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QAccessibleObject>
#include <QComboBox>
#include <QMenu>

namespace {

// The application's windows, and the menus that are open on their own (a
// card's "More actions", a context menu): the toolkit leaves every popup out
// of the tree, so a screen reader walking it could not find an open menu.
// A button's menu is that button's child instead.
class AssistiveApplication : public QAccessibleApplication {
public:
    // The base class's windows come first and loose menus follow them. With 3 windows and 1 open
    // menu the count is 4, child(3) is the menu and child(4) is null. The list is built afresh on
    // each call.
    int childCount() const override { return QAccessibleApplication::childCount() + int(looseMenus().size()); }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = looseMenus();
        return index - windows < menus.size() ? QAccessible::queryAccessibleInterface(menus[index - windows]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child) return index;
        // An object that is not a menu casts to null, which the list never holds, so indexOf gives
        // -1.
        const int menu = int(looseMenus().indexOf(qobject_cast<QMenu*>(child->object())));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + menu;
    }

private:
    static QList<QMenu*> looseMenus() {
        QList<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            // A menu whose parent is a button is left out, because it is that button's child
            // instead.
            if (menu && menu->isVisible() && !qobject_cast<QAbstractButton*>(menu->parentWidget())) menus << menu;
        }
        return menus;
    }
};

QAccessibleInterface* assistiveInterface(const QString&, QObject* object) {
    // The first match wins. Returning null leaves the object to other factories or to Qt's own
    // interfaces.
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return new AssistiveButton(button);
    if (auto* box = qobject_cast<QComboBox*>(object)) return new AssistiveComboBox(box);
    if (object == qApp) return new AssistiveApplication;
    return nullptr;
}

}  // namespace

// Walks up the parent chain, so the modal widget itself and anything inside it stay reachable.
// With no modal dialog open, nothing is behind one.
bool isBehindModalDialog(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == modal) return false;
    return true;
}

void pressLater(QWidget* control, std::function<void()> act) {
    // A disabled control is ignored without a beep; only a control behind a dialog beeps.
    if (!control->isEnabled()) return;
    if (isBehindModalDialog(control)) {
        QApplication::beep();
        return;
    }
    // Both checks are repeated when the timer fires. Using control as the timer's context means
    // the call is dropped if the control is destroyed first.
    QTimer::singleShot(0, control, [control, act = std::move(act)] {
        if (control->isEnabled() && !isBehindModalDialog(control)) act();
    });
}

void installAssistiveControls() {
    // The static's initialiser installs the factory on the first call only.
    // installCalendarAccessibility has its own once-only guard.
    static const bool installed = (QAccessible::installFactory(assistiveInterface), true);
    Q_UNUSED(installed);
    installCalendarAccessibility();
}
