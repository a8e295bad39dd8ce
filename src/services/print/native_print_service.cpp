/*
 * Sends the PDF bytes to the host over a platform channel and ignores the reply text; a host error
 * becomes an AppError carrying its message.
 */
#include "services/print/native_print_service.h"

#include "services/platform/platform_channel.h"

QFuture<void> NativePrintService::printRota(const QByteArray& pdfBytes) {
    return PlatformChannel(channelName)
        .invokeMethod(printMethod, pdfBytes)
        .then([](const QString&) {})
        .onFailed([](const PlatformError& error) {
            throw AppError(QStringLiteral("Native print failed: %1").arg(error.message()));
        });
}
