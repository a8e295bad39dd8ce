#pragma once
// The bar at the top of a screen: its title at the left and its actions
// (icon buttons, text buttons, the help button) at the right.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

class ScreenBar : public QWidget {
    Q_OBJECT
public:
    explicit ScreenBar(const QString& title, QWidget* parent = nullptr);

    void addAction(QWidget* action);
    // An icon-only button named by its tooltip, added at the right.
    QToolButton* addIconButton(const QString& iconName, const QString& toolTip);
    QString title() const;

private:
    QLabel* m_title;
    QHBoxLayout* m_actions;
};

// An icon-only tool button, named for screen readers by its tooltip.
QToolButton* makeIconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
