#pragma once
// A centred notice for an empty result: icon, title, message and the
// buttons that lead on from it.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& iconName, const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    // A button in the row under the message; the first one added is the filled one.
    QPushButton* addButton(const QString& text);
    QList<QPushButton*> buttons() const { return m_buttonList; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();
    QString m_iconName;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    QHBoxLayout* m_buttons;
    QList<QPushButton*> m_buttonList;
};
