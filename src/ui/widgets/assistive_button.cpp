/*
 * Gives assistive technology a fuller view of Qt buttons. Name, description, role and state are
 * read from the button each time they are asked. The offered actions press or toggle the button or
 * open its menu, and an open menu is its only child. The helpers find a menu only on push and tool
 * buttons, so every other kind of button counts as having none. doAction hands its work to
 * pressLater, so the click or the opening menu happens on a later turn of the event loop;
 * actionNames and doAction must use the same action names.
 */
#include "ui/widgets/assistive_button.h"

#include "ui/widgets/assistive_controls.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// "&Save" -> "Save", "Salt && Pepper" -> "Salt & Pepper".
QString withoutMnemonic(const QString& text) {
    // A lone '&' is dropped and "&&" gives one '&'. For example, "A&&&B" keeps 'A', turns the pair
    // at 1–2 into '&', drops the '&' at 3 because 'B' follows, and gives "A&B". A trailing '&' is
    // dropped too.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            plain += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            plain += u'&';
            ++i;
        }
    }
    return plain;
}

// Only push and tool buttons carry a menu; check boxes, radio buttons and other buttons give null
// here.
QMenu* menuOf(const QAbstractButton* button) {
    if (auto* push = qobject_cast<const QPushButton*>(button)) return push->menu();
    if (auto* tool = qobject_cast<const QToolButton*>(button)) return tool->menu();
    return nullptr;
}

bool opensMenu(const QAbstractButton* button) { return menuOf(button) != nullptr; }

// A tool button whose whole face opens its menu has no press of its own.
bool onlyOpensMenu(const QAbstractButton* button) {
    // A tool button in DelayedPopup or MenuButtonPopup mode has a click of its own apart from its
    // menu, so only InstantPopup counts.
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
    // A push button with a menu opens that menu on any press, so it counts as only opening it.
    return qobject_cast<const QPushButton*>(button) && opensMenu(button);
}

// The menu is offered as a child only while it is visible.
QMenu* shownMenuOf(const QAbstractButton* button) {
    QMenu* menu = menuOf(button);
    return menu && menu->isVisible() ? menu : nullptr;
}

void showMenuOf(QAbstractButton* button) {
    if (auto* push = qobject_cast<QPushButton*>(button)) push->showMenu();
    else if (auto* tool = qobject_cast<QToolButton*>(button)) tool->showMenu();
}

}  // namespace

AssistiveButton::AssistiveButton(QAbstractButton* button, QAccessible::Role role)
    : QAccessibleWidget(button), m_role(role) {
    // The signal is chosen once, from checkability at construction; a later setCheckable does not
    // change it.
    addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
}

QAbstractButton* AssistiveButton::button() const { return static_cast<QAbstractButton*>(widget()); }

QString AssistiveButton::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        // The name comes from the base interface's name first, then the label without its
        // mnemonic, then the tooltip. For example, an icon-only tool button with the tooltip
        // "Refresh" is named "Refresh".
        QString name = QAccessibleWidget::text(t);
        if (name.isEmpty()) name = withoutMnemonic(button()->text());
        if (name.isEmpty()) name = button()->toolTip();
        return name;
    }
    if (t == QAccessible::Description) {
        // An explicit accessible description wins. Otherwise the shown label is used when it
        // differs from the name, then the tooltip. Text equal to the name gives an empty
        // description, so the same words are not offered twice.
        if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
        const QString name = text(QAccessible::Name);
        const QString shown = withoutMnemonic(button()->text());
        if (!shown.isEmpty() && shown != name) return shown;
        const QString tip = button()->toolTip();
        return tip != name ? tip : QString();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::Role AssistiveButton::role() const {
    // A role passed to the constructor overrides everything derived below.
    if (m_role != QAccessible::NoRole) return m_role;
    const QAbstractButton* b = button();
    if (opensMenu(b)) {
        auto* tool = qobject_cast<const QToolButton*>(b);
        // A DelayedPopup tool button clicks on a press and opens its menu on a hold, hence
        // ButtonDropDown; any other button with a menu is ButtonMenu.
        return tool && tool->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                                        : QAccessible::ButtonMenu;
    }
    // A checkable auto-exclusive button acts as one of a radio group, so it is offered as a radio
    // button.
    if (qobject_cast<const QRadioButton*>(b) || (b->isCheckable() && b->autoExclusive()))
        return QAccessible::RadioButton;
    if (b->isCheckable() || qobject_cast<const QCheckBox*>(b)) return QAccessible::CheckBox;
    return QAccessible::Button;
}

QAccessible::State AssistiveButton::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton* b = button();
    state.checkable = b->isCheckable();
    state.checked = b->isChecked();
    if (auto* box = qobject_cast<const QCheckBox*>(b))
        state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    state.pressed = b->isDown();
    if (auto* push = qobject_cast<const QPushButton*>(b)) state.defaultButton = push->isDefault();
    state.hasPopup = opensMenu(b);
    return state;
}

QStringList AssistiveButton::actionNames() const {
    QStringList names;
    if (button()->isEnabled()) {
        // Show menu comes first when there is a menu, then Toggle or Press. A disabled button
        // offers only the base actions.
        if (opensMenu(button())) names << showMenuAction();
        // A button whose whole face opens its menu opens it when pressed, as a click does.
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    }
    return names + QAccessibleWidget::actionNames();
}

void AssistiveButton::doAction(const QString& name) {
    // Press and Toggle both mean a click; Show menu is kept apart so it can open the menu without
    // clicking.
    const bool press = name == pressAction() || name == toggleAction();
    if (!press && name != showMenuAction()) {
        QAccessibleWidget::doAction(name);
        return;
    }
    QAbstractButton* b = button();
    pressLater(b, [b, press] {
        // The choice is made when the deferred call runs. Show menu, or a press on a button that
        // only opens its menu, shows the menu; otherwise click() runs, which also toggles a
        // checkable button.
        if (!press || onlyOpensMenu(b)) showMenuOf(b);
        else b->click();
    });
}

QStringList AssistiveButton::keyBindingsForAction(const QString& name) const {
    // Only Press reports the button's shortcut, in native text; Toggle and Show menu report none.
    if (name == pressAction() && !button()->shortcut().isEmpty())
        return {button()->shortcut().toString(QKeySequence::NativeText)};
    return {};
}

// The count goes from 0 to 1 as the menu opens, and is worked out again on every call.
int AssistiveButton::childCount() const { return shownMenuOf(button()) ? 1 : 0; }

QAccessibleInterface* AssistiveButton::child(int index) const {
    QMenu* menu = shownMenuOf(button());
    return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int AssistiveButton::indexOfChild(const QAccessibleInterface* child) const {
    QMenu* menu = shownMenuOf(button());
    // Only the interface of the currently open menu is child 0.
    return child && menu && child->object() == menu ? 0 : -1;
}
