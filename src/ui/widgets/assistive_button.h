#pragma once
// What assistive technology sees of a button (push, tool, check, radio and
// the sidebar's items), and how it presses one. A screen reader can press any
// control at any time, even one a modal dialog covers, and waits for the press
// to be answered. So a press on a control behind an open modal dialog is
// refused, as a mouse click there would be, and any other press acts only
// after the request has been answered: what it opens may be a modal dialog or
// a menu, whose own event loop would otherwise keep the screen reader waiting.
// A button whose name is its label but which shows something else (a date
// button showing "Not Set (Indefinite)") offers what it shows as its
// description. A button's menu is its child while it is open.
#include <QAccessibleWidget>

class QAbstractButton;

class AssistiveButton : public QAccessibleWidget {
public:
    explicit AssistiveButton(QAbstractButton* button, QAccessible::Role role = QAccessible::NoRole);

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

protected:
    QAbstractButton* button() const;

private:
    QAccessible::Role m_role;
};
