// cobalune-cli: the services of the desktop program without a window.
#include "cli/cli_support.h"
#include "services/platform/app_paths.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AppPaths::setApplicationIdentity();
    return cli::run(QCoreApplication::arguments());
}
