#pragma once
// Continues on the context's thread when a future finishes: onSuccess with
// its value (none for void), or onFailure with the failure's message. A
// context that is gone receives nothing.
#include "models/app_error.h"

#include <QFuture>
#include <QObject>
#include <optional>
#include <type_traits>

template <class T, class OnSuccess, class OnFailure>
void whenDone(QFuture<T> future, QObject* context, OnSuccess onSuccess, OnFailure onFailure) {
    future.then(context, [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](QFuture<T> done) {
        QString error;
        if constexpr (std::is_void_v<T>) {
            bool failed = false;
            try {
                done.waitForFinished();
            } catch (...) {
                error = errorMessage(std::current_exception());
                failed = true;
            }
            if (failed) onFailure(error);
            else onSuccess();
        } else {
            std::optional<T> value;
            try {
                value = done.result();
            } catch (...) {
                error = errorMessage(std::current_exception());
            }
            if (!value) onFailure(error);
            else onSuccess(std::move(*value));
        }
    });
}
