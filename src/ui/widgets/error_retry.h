#pragma once
// A failure that the manager can try again: the message in the error colour
// and a "Retry" button, centred.
#include <QWidget>

class QLabel;
class QPushButton;

class ErrorRetry : public QWidget {
    Q_OBJECT
public:
    explicit ErrorRetry(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    QPushButton* retryButton() const { return m_retry; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();
    QLabel* m_message;
    QPushButton* m_retry;
};
