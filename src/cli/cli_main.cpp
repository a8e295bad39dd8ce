// cobalune-cli: the services of the desktop program without a window.
#include "cli/cli_support.h"
#include "services/platform/app_paths.h"

// A GUI application on the offscreen platform, without a window: printing
// names beyond the Western European letters needs Qt's font database.
#include <QtGui/QGuiApplication>

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt warns about the session (no runtime folder under cron or ssh) and about
// each print font it passes over for a script; standard error carries only
// the command's own messages, so of Qt's only critical and fatal ones.
void onlySevere(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(onlySevere);
    QGuiApplication app(argc, argv);
    AppPaths::setApplicationIdentity();
    return cli::run(QCoreApplication::arguments());
}
