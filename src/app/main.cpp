/*
 * Starts the desktop program. It sets the application identity and an English-US default locale,
 * and picks the store location from the command line, the environment or the saved choice. It
 * exits when another instance already holds the data folder. Otherwise it installs the feed-based
 * update framework for the running version and shows the window, whose splash gate runs the
 * default boot steps. Activation requests from later starts bring the window to the front.
 */
#include "app/boot.h"
#include "app/cobalune_app.h"
#include "app/feed_update_framework.h"
#include "app/single_instance.h"
#include "services/platform/app_paths.h"
#include "services/platform/store_preference.h"
#include "services/store/store_location.h"
#include "services/platform/update_service.h"
#include "ui/print/linux_print_host.h"
#include "ui/widgets/assistive_controls.h"

#include <QApplication>
#include <QLocale>
#include <QVersionNumber>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Before anything asks for the application's accessible interface.
    installAssistiveControls();
    AppPaths::setApplicationIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.penderak.Cobalune"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    const QString dataDir = AppPaths::dataDirectory();
    // --store postgresql://... for this run, else $COBALUNE_STORE, else the saved choice.
    const QStringList arguments = QApplication::arguments();
    const qsizetype storeOption = arguments.indexOf(QStringLiteral("--store"));
    const QString storeLocation = StoreLocation::chosen(
        storeOption > 0 && storeOption + 1 < arguments.size() ? arguments.at(storeOption + 1) : QString(),
        StorePreference::saved());
    SingleInstance instance(dataDir);
    // Exit status 0: the running instance has already been asked to come forward. This check
    // precedes every window and service the second start would create.
    if (!instance.claim()) return 0;

    registerLinuxPrintHost();
    UpdateService::instance().setFramework(std::make_shared<FeedUpdateFramework>(
        QVersionNumber::fromString(QString::fromLatin1(AppPaths::appVersion))));

    CobaluneApp window([dataDir, storeLocation](BootNotices notices) {
        return boot(defaultBootSteps(dataDir, std::move(notices), storeLocation), qApp);
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &CobaluneApp::bringToFront);
    window.show();
    const int code = app.exec();
    // The framework's network objects must go while the application exists.
    UpdateService::instance().setFramework({});
    return code;
}
