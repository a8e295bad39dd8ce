#pragma once
// A named message channel between the program and its host platform. The
// caller invokes a method with one byte-array argument and gets a text back;
// the host side registers one handler per channel name at start-up.
#include "models/app_error.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>

// The host answered with an error of its own.
class PlatformError : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    PlatformError* clone() const override { return new PlatformError(*this); }
};

// No host handles the channel on this system.
class MissingHostError : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    MissingHostError* clone() const override { return new MissingHostError(*this); }
};

class PlatformChannel {
public:
    // A host's handler: receives the method name and the argument, answers
    // with a text or fails (PlatformError for the host's own errors).
    using Handler = std::function<QFuture<QString>(const QString& method, const QByteArray& argument)>;

    explicit PlatformChannel(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    // Never throws: every failure, a handler's synchronous throw included,
    // arrives through the future.
    QFuture<QString> invokeMethod(const QString& method, const QByteArray& argument) const;

    // Installs the host's handler for a channel name, replacing any earlier
    // one; an empty handler removes it. Call on the thread that invokes.
    static void setHostHandler(const QString& channelName, Handler handler);

private:
    QString m_name;
};
