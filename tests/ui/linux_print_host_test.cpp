/*
 * Exercises the Linux print host that answers the native print service's platform channel, from
 * the chosen destination down to the bytes written. Most tests register a handler from
 * linuxPrintHandler whose chooser returns a fixed answer and counts how often it was asked. They
 * then call printRota or the handler directly and check the file written, the reply, or the error.
 * The last tests drive the real askWithPrintDialog by finding the visible QPrintDialog from a
 * zero-delay timer and rejecting or accepting it. TearDown clears the channel handler so that no
 * registration carries over into the next test.
 */
#include "ui/print/linux_print_host.h"

#include "services/print/native_print_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Waits by spinning a local event loop rather than blocking the thread, so that dialogs and
// channel replies that finish on the GUI thread can still make progress. Both waitForFinished and
// result() rethrow an exception stored in the future, so a failed future surfaces here as a throw.
template <class T>
T awaitResult(QFuture<T> future) {
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        // Checked again so the loop is not entered when the future is already done; a finished
        // future would then leave exec() with nothing to quit it.
        if (!future.isFinished()) loop.exec();
    }
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Returns an empty string when the call completes and otherwise the text errorMessage gives for
// whatever was thrown, so tests can assert success by comparing with QString().
QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        return errorMessage(std::current_exception());
    }
    return {};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty array, which never equals kPdf, so a missing
    // output file fails the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The explicit size of 19 keeps every byte, including the zero byte, which a C-string constructor
// would stop at; the byte-for-byte comparison therefore also covers bytes after a zero.
const QByteArray kPdf = QByteArray("%PDF-1.3\n\x00\x01\xFE\xFF\r\n%%EOF\n", 19);

class LinuxPrintHost : public ::testing::Test {
protected:
    void TearDown() override { PlatformChannel::setHostHandler(NativePrintService::channelName, {}); }

    // A host whose dialog answer is given in advance.
    void registerWithChoice(std::optional<PrintChoice> choice) {
        // The choice is captured by value, and each call bumps asked, so a test can tell whether
        // the host reached the point of asking where to print.
        PlatformChannel::setHostHandler(NativePrintService::channelName, linuxPrintHandler([this, choice] {
                                            ++asked;
                                            return QtFuture::makeReadyFuture(choice);
                                        }));
    }

    // Each test gets its own temporary folder, removed with the fixture, so written files and the
    // emptiness check never see another test's output.
    QTemporaryDir dir;
    int asked = 0;
};

}  // namespace

// A longer file is written first so that a write which overwrote without truncating would leave
// trailing bytes and make readFile differ from kPdf.
TEST_F(LinuxPrintHost, PrintToFileWritesTheBytesUnchanged) {
    const QString path = dir.filePath("rota.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older, longer file that must be replaced completely");
    old.close();

    PrintChoice choice;
    choice.fileName = path;
    registerWithChoice(choice);
    EXPECT_EQ(failureOf([] { awaitResult(NativePrintService::printRota(kPdf)); }), QString());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile(path), kPdf);
}

TEST_F(LinuxPrintHost, CancellingWritesNothingAndIsNoFailure) {
    registerWithChoice(std::nullopt);
    EXPECT_EQ(failureOf([] { awaitResult(NativePrintService::printRota(kPdf)); }), QString());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Calling the handler directly with the print method shows the raw reply for a cancel,
    // "cancelled", which printRota above treats as no failure.
    QFuture<QString> answer = linuxPrintHandler([] {
        return QtFuture::makeReadyFuture(std::optional<PrintChoice>());
    })(NativePrintService::printMethod, kPdf);
    EXPECT_EQ(awaitResult(answer), "cancelled");
}

// CUPS_SERVER points at a socket path that does not exist, so sending to a printer fails. The
// "missing" subfolder is never created, so saving fails too. Only the prefix up to the colon is
// compared, because the reason that follows comes from the system.
TEST_F(LinuxPrintHost, DeliveryFailuresBecomePrintErrors) {
    // No print server answers here, and the folder of the file does not exist.
    qputenv("CUPS_SERVER", dir.filePath("no-cups.sock").toUtf8());
    PrintChoice toPrinter;
    toPrinter.printerName = "Office_Laser";
    PrintChoice toMissingFolder;
    toMissingFolder.fileName = dir.filePath("missing/rota.pdf");
    struct Case {
        PrintChoice choice;
        QString start;
    } cases[] = {
        {toPrinter, "Native print failed: The rota could not be sent to the printer Office_Laser:"},
        {toMissingFolder, "Native print failed: The rota could not be saved to " + toMissingFolder.fileName + ":"},
    };
    for (const Case& c : cases) {
        registerWithChoice(c.choice);
        const QString failure = failureOf([] { awaitResult(NativePrintService::printRota(kPdf)); });
        EXPECT_TRUE(failure.startsWith(c.start)) << failure.toStdString();
    }
    // A failed save must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(toMissingFolder.fileName));
    // Unset here so the unreachable print server does not affect later tests.
    qunsetenv("CUPS_SERVER");
}

// A method the host does not know rejects the channel future with PlatformError, and asked stays 0
// because the chooser is never consulted.
TEST_F(LinuxPrintHost, UnknownMethodIsAHostError) {
    registerWithChoice(std::nullopt);
    QFuture<QString> answer = PlatformChannel(NativePrintService::channelName).invokeMethod("printLabels", kPdf);
    EXPECT_THROW(awaitResult(answer), PlatformError);
    EXPECT_EQ(asked, 0);
}

TEST_F(LinuxPrintHost, ClosingThePrintDialogIsACancel) {
    // The zero-delay timer fires once awaitResult starts its event loop, by which time the dialog
    // is visible; rejecting it must resolve the ask to no choice.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    const std::optional<PrintChoice> choice = awaitResult(askWithPrintDialog());
    EXPECT_FALSE(choice.has_value());
}
// A second ask while a dialog is open resolves at once to no choice, and the first stays pending
// until its dialog closes. Once it is closed, the third ask opens a dialog again and so is not
// finished straight away.
TEST_F(LinuxPrintHost, APrintAskedForWhileTheDialogIsOpenOpensNoSecondDialog) {
    auto openDialogs = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintDialog*>(w) && w->isVisible()) ++count;
        return count;
    };
    QFuture<std::optional<PrintChoice>> first = askWithPrintDialog();
    QFuture<std::optional<PrintChoice>> second = askWithPrintDialog();
    EXPECT_EQ(openDialogs(), 1);
    ASSERT_TRUE(second.isFinished());
    EXPECT_FALSE(second.result().has_value());
    EXPECT_FALSE(first.isFinished());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    EXPECT_FALSE(awaitResult(first).has_value());
    // Closed, the next print asks again.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    QFuture<std::optional<PrintChoice>> third = askWithPrintDialog();
    EXPECT_FALSE(third.isFinished());
    EXPECT_FALSE(awaitResult(third).has_value());
}

TEST_F(LinuxPrintHost, ThePrintDialogSendsTheDocumentToTheChosenFile) {
    // Registers the real host, so printRota goes through the actual QPrintDialog. The timer types
    // the path into the dialog's line edit named "filename" and accepts, and the bytes must then
    // reach that file unchanged.
    registerLinuxPrintHost();
    const QString path = dir.filePath("chosen.pdf");
    QTimer::singleShot(0, [path] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            // Without a print server the dialog offers printing to a file only.
            auto* fileName = dialog->findChild<QLineEdit*>("filename");
            ASSERT_NE(fileName, nullptr);
            fileName->setText(path);
            dialog->accept();
        }
    });
    EXPECT_EQ(failureOf([] { awaitResult(NativePrintService::printRota(kPdf)); }), QString());
    EXPECT_EQ(readFile(path), kPdf);
}
