// The bulk data screen's import, run as a person runs it but without a
// display, for the crash tests: opens the store of DATA_DIR, answers the file
// choice with FILE, presses the button and waits for the result.
//   cobalune_import_driver DATA_DIR "Import Full Workbook" FILE
// Prints the message the screen shows; exits 0 when it reports success.
#include "models/app_error.h"
#include "models/await.h"
#include "services/data/data_service.h"
#include "services/store/sqlite_store.h"
#include "ui/screens/bulk_upload/bulk_upload_screen.h"
#include "ui/widgets/message_bar.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: cobalune_import_driver DATA_DIR BUTTON FILE\n");
        return 2;
    }
    try {
        DataService data(await(SqliteStore::open(args[1])), args[1]);
        BulkUploadScreen screen(ScreenContext{.data = data});
        const QString file = args[3];
        screen.prompts().openFile = [file](const QString&, const QString&) { return file; };
        screen.show();
        QPushButton* button = screen.button(args[2]);
        if (!button) {
            std::fprintf(stderr, "no button %s\n", qPrintable(args[2]));
            return 2;
        }
        button->click();
        while (screen.isBusy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        MessageBar* bar = MessageBar::current(&screen);
        const QString message = bar ? bar->text() : QString();
        std::printf("%s\n", message.toUtf8().constData());
        std::fflush(stdout);
        return bar && bar->kind() == MessageKind::success ? 0 : 1;
    } catch (...) {
        std::fprintf(stderr, "%s\n", errorMessage(std::current_exception()).toUtf8().constData());
        return 1;
    }
}
