#pragma once
// What assistive technology sees of a drop-down: its label as its name (its
// accessible name, or the label it is the buddy of) and the chosen entry as
// its value, with its list as its child while the list is open. The
// toolkit's own interface names a drop-down by its chosen entry on this
// platform, so a screen reader heard "Leicester" but not what it was for.
// Opening it from assistive technology follows AssistiveButton's rules.
#include <QAccessibleWidget>

class QComboBox;

class AssistiveComboBox : public QAccessibleWidget {
public:
    explicit AssistiveComboBox(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const;
};
