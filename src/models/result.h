#pragma once
// A value or the message of the failure that prevented it. Used where a
// caller must be able to tell "nothing there" from "could not read".
#include <QString>
#include <optional>
#include <utility>

template <class T>
class Result {
public:
    static Result success(T value) { Result r; r.m_value = std::move(value); return r; }
    static Result failure(QString error) { Result r; r.m_error = std::move(error); return r; }

    bool ok() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const QString& error() const { return m_error; }

private:
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
};
