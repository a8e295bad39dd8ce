/*
 * Tests NativePrintService::printRota through a host handler the fixture installs on the print
 * channel. The handler records each call and returns a future chosen by the test, and TearDown
 * removes it after each test. The checks cover what the caller sees for each host answer, that
 * printing waits for the host, the failure with no host, and that another channel name never
 * reaches the handler.
 */
#include "services/print/native_print_service.h"

#include "services/platform/platform_channel.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace {

// Stands in for the platform's host side of the print channel.
class FakePrintHost : public ::testing::Test {
protected:
    void TearDown() override { PlatformChannel::setHostHandler(NativePrintService::channelName, {}); }

    // The handler captures this, counts the call, keeps the method name and bytes it received,
    // then returns whatever answer produces, a thrown exception included.
    void answerWith(std::function<QFuture<QString>()> answer) {
        PlatformChannel::setHostHandler(NativePrintService::channelName,
                                        [this, answer](const QString& method, const QByteArray& argument) {
                                            ++calls;
                                            receivedMethod = method;
                                            receivedBytes = argument;
                                            return answer();
                                        });
    }

    // The message the print call failed with, or none when it completed.
    static std::optional<QString> outcome(QFuture<void> future) {
        // waitForFinished rethrows the exception the future holds, and errorMessage's text of it
        // is returned as the failure.
        try {
            future.waitForFinished();
            return std::nullopt;
        } catch (...) {
            return errorMessage(std::current_exception());
        }
    }

    int calls = 0;
    QString receivedMethod;
    QByteArray receivedBytes;
};

// The length 32 is given because the literal holds a NUL, where a bare C string would end, and the
// 0xFF byte checks that the bytes aren't treated as text.
const QByteArray kPdf = QByteArray("%PDF-1.3\n\x00\xFF binary \r\n body %%EOF", 32);

}  // namespace

TEST_F(FakePrintHost, AnswersAndFailuresReachTheCaller) {
    struct Case {
        const char* name;
        std::function<QFuture<QString>()> answer;
        std::optional<QString> failure;
    } cases[] = {
        {"printed", [] { return QtFuture::makeReadyFuture(QStringLiteral("printed")); }, std::nullopt},
        {"cancelled is no failure", [] { return QtFuture::makeReadyFuture(QStringLiteral("cancelled")); },
         std::nullopt},
        {"platform error",
         [] { return QtFuture::makeExceptionalFuture<QString>(PlatformError("The printer Office is offline.")); },
         QStringLiteral("Native print failed: The printer Office is offline.")},
        {"platform error thrown at once",
         []() -> QFuture<QString> { throw PlatformError("No print dialog can be shown."); },
         QStringLiteral("Native print failed: No print dialog can be shown.")},
        {"other failure passes unchanged",
         [] { return QtFuture::makeExceptionalFuture<QString>(AppError("Disk full")); }, QStringLiteral("Disk full")},
    };
    // The prefix "Native print failed: " is added only to PlatformError, whether the host future
    // holds it or the handler throws it at once; a "cancelled" answer completes like "printed",
    // and other errors keep their message.
    for (const Case& c : cases) {
        calls = 0;
        answerWith(c.answer);
        EXPECT_EQ(outcome(NativePrintService::printRota(kPdf)), c.failure) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(receivedMethod, "printRota") << c.name;
        EXPECT_EQ(receivedBytes, kPdf) << c.name;  // byte for byte, NUL and high bytes included
    }
}

TEST_F(FakePrintHost, CompletesOnlyWhenTheHostHasAnswered) {
    // Shared so the host handler and the timer reach the one promise; started but left unfinished,
    // it keeps the print future pending.
    auto promise = std::make_shared<QPromise<QString>>();
    answerWith([promise] {
        promise->start();
        return promise->future();
    });
    QFuture<void> printing = NativePrintService::printRota(kPdf);
    EXPECT_FALSE(printing.isFinished());

    QTimer::singleShot(10, [promise] {
        promise->setException(std::make_exception_ptr(PlatformError("Paper jam")));
        promise->finish();
    });
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(printing);
    // Runs events until the watcher sees the print future finish after the timer's failure.
    loop.exec();
    EXPECT_EQ(outcome(printing), QStringLiteral("Native print failed: Paper jam"));
}

TEST_F(FakePrintHost, WithoutAHostTheCallFailsPlainly) {
    // No handler is registered here, so the failure carries no platform prefix and names the
    // channel instead.
    const std::optional<QString> failure = outcome(NativePrintService::printRota(kPdf));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->startsWith("Native print failed"));
    EXPECT_TRUE(failure->contains("com.penderak.cobalune/print")) << failure->toStdString();
}

TEST_F(FakePrintHost, OnlyTheNamedChannelReachesItsHost) {
    answerWith([] { return QtFuture::makeReadyFuture(QStringLiteral("printed")); });
    // The same method and bytes on another channel name find no host, throw MissingHostError and
    // never reach the print handler.
    QFuture<QString> other = PlatformChannel("com.penderak.cobalune/other").invokeMethod("printRota", kPdf);
    EXPECT_THROW(other.waitForFinished(), MissingHostError);
    EXPECT_EQ(calls, 0);
}
