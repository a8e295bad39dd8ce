#include "app/boot.h"

#include <QFuture>

namespace {

// Starts a step whose outcome the boot ignores; a failure, thrown at once or
// carried by its future, is absorbed.
template <class T>
void startUnawaited(const std::function<QFuture<T>()>& step) {
    try {
        step().then([](QFuture<T> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                // Reported by the step's own service, never by the boot.
            }
        });
    } catch (...) {
    }
}

}  // namespace

QFuture<void> boot(const BootSteps& steps, QObject* context) {
    QFuture<std::shared_ptr<LocalStore>> opened;
    try {
        opened = steps.openStore();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
    return opened
        .then(context,
              [steps](std::shared_ptr<LocalStore> store) {
                  steps.configureDataService(store);
                  startUnawaited<std::optional<QString>>([&] { return steps.startLaunchBackup(store); });
                  startUnawaited<void>(steps.initializeUpdates);
                  return steps.loadTheme();
              })
        .unwrap();
}
