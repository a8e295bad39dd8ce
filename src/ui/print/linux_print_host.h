#pragma once
// The host side of the print channel on Linux: a print dialog in which the
// user picks a printer or printing to a file, then the PDF bytes go unchanged
// to CUPS or into the chosen file. Cancelling answers "cancelled".
#include "services/platform/platform_channel.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Where the user sent the document and the job options CUPS applies to it.
struct PrintChoice {
    QString printerName;  // a CUPS destination, "name" or "name/instance"
    QString fileName;     // set instead of printerName when printing to a file
    int copies = 1;
    bool collate = true;
    QString sides = QStringLiteral("one-sided");  // CUPS "sides" value
    QString pageRanges;                           // "1-3,5"; empty for all pages
};

// Asks the user; gives the choice, or none when the user cancelled.
using PrintChooser = std::function<QFuture<std::optional<PrintChoice>>()>;

// Whether the print dialog offers A3 paper as it opens: its printer (the
// default one, else the first) takes A3, or there is no printer and the
// document goes to a file, which takes any paper.
bool printDialogOffersA3();

// Shows the print dialog, window-modal over parent (or the active window).
QFuture<std::optional<PrintChoice>> askWithPrintDialog(QWidget* parent = nullptr);

// Hands the bytes to the chosen destination on a pool thread; answers
// "printed" or "saved", or fails with a PlatformError naming what went wrong.
QFuture<QString> deliverPdf(const QByteArray& pdf, const PrintChoice& choice);

// The print channel's handler: asks with chooser, then delivers.
PlatformChannel::Handler linuxPrintHandler(PrintChooser chooser);

// Installs the handler with the print dialog for NativePrintService's
// channel. Call once at start-up, after the QApplication exists.
void registerLinuxPrintHost();
