#pragma once
// One row of the sidebar: an icon of size 20 and a label in a rounded row.
// A button underneath, so it takes focus, answers to the keyboard and is
// announced as a button.
#include <QAbstractButton>
#include <QColor>

class SidebarItem : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { navigation, themeSwitch };

    SidebarItem(QString iconName, const QString& label, Kind kind, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return m_iconName; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    Kind m_kind;
    bool m_selected = false;
};
