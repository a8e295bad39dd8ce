#pragma once
// One row of the sidebar: an icon of size 20 and a label in a rounded row.
// A button underneath, so it takes focus and answers to the keyboard. A
// navigation item is checked while its screen is shown; only the layout
// checks it, a click never toggles it. Assistive technology sees it as a tab
// of a tab bar: selected while its screen is shown, pressed to open it.
#include <QAbstractButton>
#include <QColor>

class SidebarItem : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { navigation, themeSwitch };

    SidebarItem(QString iconName, const QString& label, Kind kind, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
    void checkStateSet() override;

private:
    QString m_iconName;
    Kind m_kind;
};
