/*
 * Drives both export paths through non-blocking dialogs that lead one into the next. askForStaff
 * opens a date range picker, and accepting it opens a save dialog; askForEach opens a folder
 * dialog straight away. fileDialog builds each file or folder dialog, and its fileSelected signal
 * starts the export. whenDone then reports either the count written or the error on the screen's
 * message bar.
 */
#include "ui/widgets/calendar_export_dialogs.h"

#include "models/count_text.h"
#include "services/calendar/shift_calendar_export.h"
#include "services/platform/app_paths.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/when_done.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Uses Qt's own widget dialog instead of the platform one. It is deleted once closed, so each
// question leaves nothing behind, and screen readers name it by its title.
QFileDialog* fileDialog(QWidget* screen, const QString& title, const QString& start) {
    auto* dialog = new QFileDialog(screen, title, start);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAccessibleName(title);
    return dialog;
}

void askForFile(QWidget* screen, DataService& data, const EmployeeModel& staff, const DateRange& days) {
    QFileDialog* dialog =
        fileDialog(screen, QStringLiteral("Export calendar"),
                   QDir(AppPaths::documentsDirectory()).filePath(ShiftCalendarExport::fileNameFor(staff.name)));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("iCalendar files (*.ics)"));
    dialog->setDefaultSuffix(QStringLiteral("ics"));
    // Writing over an earlier export is how a calendar is brought up to date,
    // and the question would be a nested event loop under the screen.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // data is captured by reference, so the DataService must outlive the screen. The staff id and
    // days are copied, so the lambda does not depend on the EmployeeModel reference once a file is
    // chosen.
    QObject::connect(
        dialog, &QFileDialog::fileSelected, screen, [screen, &data, id = staff.id, days](const QString& path) {
            // whenDone gets the export's result and the screen as context. It calls the first
            // handler with the number of events written, or the second with an error message.
            whenDone(
                ShiftCalendarExport::exportStaff(data, id, days, path), screen,
                [screen, path](int events) {
                    MessageBar::show(screen,
                                     QStringLiteral("%1 written to %2")
                                         .arg(countText(events, QStringLiteral("shift"), QStringLiteral("shifts")),
                                              QDir::toNativeSeparators(path)));
                },
                [screen](const QString& error) { MessageBar::showError(screen, error); });
        });
    dialog->open();
}

}  // namespace

namespace CalendarExportDialogs {

void askForStaff(QWidget* screen, DataService& data, const EmployeeModel& staff) {
    const QDate today = QDate::currentDate();
    // The picker starts on four weeks: today plus 27 days, which is 28 days counting today. For
    // example, on 1 March it runs to 28 March. Any day from a year back to two years ahead can be
    // picked.
    auto* picker = new DateRangePickerDialog(DateRange{today, today.addDays(27)}, today.addDays(-365),
                                             today.addDays(730), QStringLiteral("Export calendar…"), screen);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // staff is copied into the lambda because the picker stays open after this call returns.
    QObject::connect(picker, &QDialog::accepted, screen, [screen, &data, staff, picker] {
        const DateRange range = picker->range();
        // A range with no valid end counts as the single start day.
        askForFile(screen, data, staff, {range.start, range.end.isValid() ? range.end : range.start});
    });
    picker->open();
}

void askForEach(QWidget* screen, const CustomRotaData& held, const QStringList& staffIds, const DateRange& days) {
    // An empty list only reports on the bar and opens no dialog.
    if (staffIds.isEmpty()) {
        MessageBar::show(screen, QStringLiteral("No shifts in this view to export."));
        return;
    }
    QFileDialog* dialog = fileDialog(screen, QStringLiteral("Export calendars"), AppPaths::documentsDirectory());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // held, staffIds and days are copied into the lambda, so the export uses the values given when
    // the question was asked.
    QObject::connect(dialog, &QFileDialog::fileSelected, screen, [screen, held, staffIds, days](const QString& folder) {
        whenDone(
            ShiftCalendarExport::exportEach(held, staffIds, days, folder), screen,
            [screen, folder](const QStringList& written) {
                MessageBar::show(
                    screen, QStringLiteral("%1 written to %2")
                                .arg(countText(written.size(), QStringLiteral("calendar"), QStringLiteral("calendars")),
                                     QDir::toNativeSeparators(folder)));
            },
            [screen](const QString& error) { MessageBar::showError(screen, error); });
    });
    dialog->open();
}

}  // namespace CalendarExportDialogs
