/*
 * Linux print host. askWithPrintDialog shows a single window-modal QPrintDialog and completes its
 * future with a PrintChoice read from the dialog's printer, or with none on cancel. deliverPdf
 * then, on a pool thread, either writes the PDF through QSaveFile or submits it to CUPS.
 * linuxPrintHandler chains the two for the print method and throws PlatformError for any other
 * method; registerLinuxPrintHost installs it under NativePrintService's channel. CupsJob holds the
 * CUPS destination, options and job id, so its destructor frees them and cancels a created job
 * whose document was never completed.
 */
#include "ui/print/linux_print_host.h"

#include "services/print/native_print_service.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPromise>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <cups/cups.h>

#include <memory>

namespace {

QString sidesOf(QPrinter::DuplexMode mode) {
    switch (mode) {
    case QPrinter::DuplexLongSide:
    // Auto duplex is sent as long-edge.
    case QPrinter::DuplexAuto:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexNone:
        break;
    }
    return QStringLiteral("one-sided");
}

PrintChoice choiceFrom(const QPrinter& printer) {
    PrintChoice choice;
    // PDF output is what printing to a file produces. Only one of the two names is filled, and
    // deliverPdf picks the destination from that.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.fileName = printer.outputFileName();
    else
        choice.printerName = printer.printerName();
    // A copy count below 1 is raised to 1.
    choice.copies = std::max(1, printer.copyCount());
    choice.collate = printer.collateCopies();
    choice.sides = sidesOf(printer.duplex());
    // Only an explicit page range is passed on; for all pages, pageRanges stays empty and no
    // page-ranges option is sent.
    if (printer.printRange() == QPrinter::PageRange) choice.pageRanges = printer.pageRanges().toString();
    return choice;
}

QString saveToFile(const QByteArray& pdf, const QString& fileName) {
    if (fileName.isEmpty()) throw PlatformError(QStringLiteral("No file name was chosen to print to."));
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile file(fileName);
    // A short write counts as failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw PlatformError(QStringLiteral("The rota could not be saved to %1: %2").arg(fileName, file.errorString()));
    return QStringLiteral("saved");
}

// Everything this call allocated from CUPS, released on every path.
struct CupsJob {
    cups_dest_t* dest = nullptr;
    int optionCount = 0;
    cups_option_t* options = nullptr;
    int id = 0;
    bool finished = false;

    ~CupsJob() {
        // A job is cancelled only when one was created and its document was not completed.
        if (id > 0 && !finished) cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, id, 0);
        cupsFreeOptions(optionCount, options);
        if (dest) cupsFreeDests(1, dest);
    }
    void add(const char* name, const QByteArray& value) {
        // cupsAddOption replaces the value of a name already added, which is why later additions
        // override the destination's saved defaults.
        optionCount = cupsAddOption(name, value.constData(), optionCount, &options);
    }
};

QString sendToCups(const QByteArray& pdf, const PrintChoice& choice) {
    const auto fail = [&choice](const QString& what) {
        return PlatformError(QStringLiteral("The rota could not be sent to the printer %1: %2 (%3)")
                                 .arg(choice.printerName, what, QString::fromUtf8(cupsLastErrorString())));
    };
    // "Office/duplex" gives name "Office" and instance "duplex". A plain "Office" gives an empty
    // instance, which is passed as null.
    const QStringList nameAndInstance = choice.printerName.split(u'/');
    const QByteArray name = nameAndInstance.value(0).toUtf8();
    const QByteArray instance = nameAndInstance.value(1).toUtf8();

    CupsJob job;
    job.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!job.dest) throw fail(QStringLiteral("the printer was not found"));
    // The destination's saved defaults first, then what the dialog chose.
    for (int i = 0; i < job.dest->num_options; ++i) job.add(job.dest->options[i].name, job.dest->options[i].value);
    job.add("copies", QByteArray::number(choice.copies));
    job.add("multiple-document-handling", choice.collate ? "separate-documents-collated-copies"
                                                         : "separate-documents-uncollated-copies");
    job.add("sides", choice.sides.toUtf8());
    if (!choice.pageRanges.isEmpty()) job.add("page-ranges", choice.pageRanges.toUtf8());

    job.id = cupsCreateJob(CUPS_HTTP_DEFAULT, job.dest->name, "Cobalune rota", job.optionCount, job.options);
    // cupsCreateJob gives 0 on failure, which leaves id at 0 so the destructor does not cancel
    // anything.
    if (job.id <= 0) throw fail(QStringLiteral("the print job was refused"));
    // Both the document start and the data write must answer HTTP continue. Otherwise the throw
    // leaves finished false, and the destructor cancels the job.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, job.dest->name, job.id, "rota.pdf", CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE)
        throw fail(QStringLiteral("the document could not be sent"));
    job.finished = true;  // a finished or failed document leaves nothing to cancel
    // A failed finish still throws, but finished is already set, so nothing is cancelled.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, job.dest->name) != IPP_STATUS_OK)
        throw fail(QStringLiteral("the printer did not accept the document"));
    return QStringLiteral("printed");
}

}  // namespace

bool printDialogOffersA3() {
    QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        // With no printer at all, the dialog can only print to a file, so A3 counts as offered.
        if (printers.isEmpty()) return true;
        printer = printers.first();
    }
    const QList<QPageSize> sizes = printer.supportedPageSizes();
    return std::any_of(sizes.begin(), sizes.end(), [](const QPageSize& size) { return size.id() == QPageSize::A3; });
}

QFuture<std::optional<PrintChoice>> askWithPrintDialog(QWidget* parent) {
    // One print dialog at a time: a print asked for while it (or its question
    // about overwriting a file) is open leaves it in front and asks nothing.
    static QPointer<QPrintDialog> shown;
    // shown is a QPointer, so it turns null once the dialog deletes itself on close.
    if (shown) {
        shown->raise();
        shown->activateWindow();
        return QtFuture::makeReadyFuture(std::optional<PrintChoice>());
    }
    auto promise = std::make_shared<QPromise<std::optional<PrintChoice>>>();
    promise->start();
    // The dialog holds only a raw pointer to the printer. The shared pointer captured by the
    // finished handler keeps the printer alive as long as the dialog.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintDialog(printer.get(), parent ? parent : QApplication::activeWindow());
    shown = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Print Rota"));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, printer](int result) {
        // shown is cleared before the future resolves, so a request made from a continuation opens
        // a new dialog.
        shown.clear();
        if (result == QDialog::Accepted)
            promise->addResult(std::optional<PrintChoice>(choiceFrom(*printer)));
        else
            promise->addResult(std::optional<PrintChoice>());
        promise->finish();
    });
    // open() shows the dialog window-modal and returns at once; the result arrives through
    // finished.
    dialog->open();
    return promise->future();
}

QFuture<QString> deliverPdf(const QByteArray& pdf, const PrintChoice& choice) {
    return QtConcurrent::run([pdf, choice] {
        // An empty printer name means the user chose a file.
        return choice.printerName.isEmpty() ? saveToFile(pdf, choice.fileName) : sendToCups(pdf, choice);
    });
}

PlatformChannel::Handler linuxPrintHandler(PrintChooser chooser) {
    return [chooser = std::move(chooser)](const QString& method, const QByteArray& argument) -> QFuture<QString> {
        // Any other method throws at once, before a dialog is shown.
        if (method != NativePrintService::printMethod)
            throw PlatformError(QStringLiteral("The print host has no method %1.").arg(method));
        return chooser()
            .then([argument](const std::optional<PrintChoice>& choice) {
                // unwrap flattens the nested future, so a PlatformError from deliverPdf reaches
                // the caller; a cancel answers "cancelled".
                return choice ? deliverPdf(argument, *choice) : QtFuture::makeReadyFuture(QStringLiteral("cancelled"));
            })
            .unwrap();
    };
}

void registerLinuxPrintHost() {
    PlatformChannel::setHostHandler(NativePrintService::channelName, linuxPrintHandler([] {
                                        // No parent is given, so the dialog sits over the active
                                        // window.
                                        return askWithPrintDialog();
                                    }));
}
