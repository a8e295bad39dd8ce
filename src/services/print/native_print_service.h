#pragma once
// Hands a finished PDF to the host's print service over the print channel.
// Choosing a printer, copies or pages is the host's business.
#include <QByteArray>
#include <QFuture>
#include <QString>

class NativePrintService {
public:
    static inline const QString channelName = QStringLiteral("com.penderak.cobalune/print");
    static inline const QString printMethod = QStringLiteral("printRota");

    // Completes when the host has answered; its text carries no meaning, so
    // a cancelled dialog completes like a printed one. A host error fails as
    // "Native print failed: {message}"; any other failure passes unchanged.
    static QFuture<void> printRota(const QByteArray& pdfBytes);
};
