#pragma once
// A centred notice for an empty result: icon, title and message.
#include <QWidget>

class QLabel;

class EmptyState : public QWidget {
    Q_OBJECT
public:
    EmptyState(const QString& iconName, const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const;
    QString message() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();
    QString m_iconName;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_message;
};
