#pragma once
// The title bar of a screen or page: an optional "Back" button, the title,
// and action buttons at the right. iconButton makes the icon-only buttons
// screens put there, named for screen readers by their tooltip.
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class ElidedLabel;

QToolButton* iconButton(const QString& iconName, const QString& name, QWidget* parent = nullptr);

class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString& title, bool withBack = false, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void addAction(QWidget* action);
    QToolButton* backButton() const { return m_back; }

signals:
    void backRequested();

private:
    ElidedLabel* m_title;
    QHBoxLayout* m_actions;
    QToolButton* m_back = nullptr;
};
