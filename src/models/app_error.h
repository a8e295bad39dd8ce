#pragma once
// The one error type that travels through futures and across layers. It
// carries the message a manager reads; subclasses only mark the kind.
#include <QException>
#include <QString>

class AppError : public QException {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    void raise() const override { throw *this; }
    AppError* clone() const override { return new AppError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A stored map that a record type cannot read (wrong kind, unreadable date).
class RecordFormatError : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    RecordFormatError* clone() const override { return new RecordFormatError(*this); }
};

// Turns whatever a future or call threw into the message to show.
QString errorMessage(const std::exception_ptr& error);
