/*
 * Writes iCalendar files of staff shifts on a pool thread. exportStaff reads every record and the
 * live rota from the data service, waiting on its futures there, and writes one calendar.
 * exportEach writes one file per staff member from records already held, and gives each file a
 * distinct name. Both build through calendarOf, which fixes the zone to the system zone and the
 * stamp to the current time. Both write through write, which goes through QSaveFile.
 */
#include "services/calendar/shift_calendar_export.h"

#include "models/app_error.h"
#include "services/calendar/shift_calendar.h"
#include "services/data/data_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {

template <class T>
T valueOf(const Result<T>& result) {
    // Turns a failed read into a thrown AppError, so the export stops at the first failure.
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

ShiftCalendar calendarOf(const QString& staffId, const ShiftCalendarSource& source, const DateRange& days) {
    return shiftCalendar(staffId, source, days, QTimeZone::systemTimeZone(), QDateTime::currentDateTimeUtc());
}

// The path in folder for name, numbered past the names already taken.
QString freePath(const QDir& folder, const QString& name, QSet<QString>& taken) {
    const QFileInfo info(name);
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toCaseFolded()); ++n)
        candidate = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
    // Each chosen name is recorded, so the next staff member with a clashing name moves on to the
    // next number.
    taken.insert(candidate.toCaseFolded());
    return folder.filePath(candidate);
}

}  // namespace

QFuture<int> ShiftCalendarExport::exportStaff(DataService& data, const QString& staffId, const DateRange& days,
                                              const QString& fileName) {
    // data is captured by reference, so the DataService must outlive the returned future.
    return QtConcurrent::run([&data, staffId, days, fileName] {
        const QList<EmployeeModel> staff = valueOf(data.tryFetchEmployees().result());
        // Checked before any further reads, so an unknown id fails early with its own message.
        if (std::none_of(staff.begin(), staff.end(), [&](const EmployeeModel& e) { return e.id == staffId; }))
            throw AppError(QStringLiteral("No staff member has the identifier \"%1\"").arg(staffId));
        const QList<ServiceUserModel> clients = valueOf(data.tryFetchServiceUsers().result());
        const QList<ShiftPattern> patterns = data.fetchShiftPatterns().result();
        const AssignmentMap live = valueOf(data.tryLoadRotaRange(days.start, days.end, staff, false).result());
        const ShiftCalendar calendar = calendarOf(staffId, {live, clients, patterns}, days);
        write(fileName, calendar.text);
        return calendar.events;
    });
}

QFuture<QStringList> ShiftCalendarExport::exportEach(const CustomRotaData& held, const QStringList& staffIds,
                                                     const DateRange& days, const QString& folder) {
    // held is copied in. Its shared assignments keep the rota alive while the run lasts.
    return QtConcurrent::run([held, staffIds, days, folder] {
        const ShiftCalendarSource source{*held.assignments, held.clients, held.patterns};
        QSet<QString> taken;
        QStringList written;
        for (const QString& staffId : staffIds) {
            const auto member = std::find_if(held.staff.begin(), held.staff.end(),
                                             [&](const EmployeeModel& e) { return e.id == staffId; });
            const QString path =
                freePath(QDir(folder), fileNameFor(member == held.staff.end() ? staffId : member->name), taken);
            write(path, calendarOf(staffId, source, days).text);
            written << path;
        }
        return written;
    });
}

QString ShiftCalendarExport::fileNameFor(const QString& staffName) {
    // Path separators, characters that Windows refuses and control codes all become "-".
    static const QRegularExpression refused(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
    QString name = staffName.trimmed();
    name.replace(refused, QStringLiteral("-"));
    // A leading dot would hide the file on Unix-like systems. For example, " .Ann/B " becomes
    // "-Ann-B shifts.ics".
    if (name.startsWith(u'.')) name.replace(0, 1, u'-');
    return name + QStringLiteral(" shifts.ics");
}

void ShiftCalendarExport::write(const QString& fileName, const QByteArray& text) {
    QSaveFile file(fileName);
    // A short write or a failed commit throws. QSaveFile then discards its temporary file, and any
    // file already at fileName is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw AppError(
            QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
