#pragma once
// Staff members' live shifts written as iCalendar files: one staff member's,
// read from the store, or each of several from what the custom rota view holds.
#include "models/date_range.h"
#include "services/data/custom_rota_loader.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

class DataService;

class ShiftCalendarExport {
public:
    // Reads staff, clients, shift patterns and the live rota of the days and
    // writes that staff member's shifts to fileName in the system's time zone;
    // gives the number of events. Fails with AppError for a staff member not
    // stored, a read that failed or a file that could not be written.
    static QFuture<int> exportStaff(DataService& data, const QString& staffId, const DateRange& days,
                                    const QString& fileName);
    // One file per staff member into folder, named fileNameFor their name (with
    // " (2)", " (3)", ... when names meet), from the records and rota held;
    // gives the files written.
    static QFuture<QStringList> exportEach(const CustomRotaData& held, const QStringList& staffIds,
                                           const DateRange& days, const QString& folder);

    // "{name} shifts.ics", with each character a file name cannot hold on
    // common systems replaced by "-".
    static QString fileNameFor(const QString& staffName);
    // Writes beside fileName and renames it into place, so a failed write
    // leaves an older file as it was.
    static void write(const QString& fileName, const QByteArray& text);
};
