/*
 * Builds the texts of three documents as PdfRawData: the wall rota grid, one person's shifts, and
 * the staff allocation list. The grid and the list read each cell by the slot id for position 0 of
 * a client, day and pattern, looked up in the AssignmentMap. The staff list instead walks the map
 * and splits each slot id. Each generator builds its raw data synchronously on the calling thread,
 * then moves it into a QtConcurrent task that renders the bytes. Empty dates give a ready, empty
 * result without rendering.
 */
#include "services/print/rota_pdf_service.h"

#include "models/count_text.h"
#include "services/engine/auto_scheduler.h"
#include "services/engine/rota_slots.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <tuple>
#include <vector>

namespace {

// Display texts use English names whatever the machine's locale.
QString formatDate(const QDate& date, const QString& pattern) {
    return QLocale::c().toString(date, pattern);
}

// Needs a non-empty list, and takes its first and last entries as the start and end of the range,
// so dates are expected in order.
QString rangeSubtitle(const QList<QDate>& dates) {
    return formatDate(dates.first(), QStringLiteral("dd MMM")) + QStringLiteral(" - ") +
           formatDate(dates.last(), QStringLiteral("dd MMM"));
}

// "06 Jan - 12 Jan 2025".
QString rangeWithYear(const QList<QDate>& dates) {
    return rangeSubtitle(dates) + u' ' + QString::number(dates.last().year());
}

// Minutes after midnight at which a pattern starts; unreadable times last.
int startMinutes(const ShiftPattern& pattern) {
    // For example, a start of 07:30 gives 450. INT_MAX sorts an unreadable pattern after any real
    // time of day.
    const auto clock = rota::readShiftClock(pattern);
    return clock ? clock->startHours * 60 + clock->startMinutes : INT_MAX;
}

// The slot at position 0 of a client, day and pattern.
QString firstSlotId(const QString& clientId, const QDate& date, const QString& patternId) {
    // For example, client c1 on 6 Jan 2025 with pattern am gives "c1_2025-01-06_am".
    return clientId + u'_' + date.toString(QStringLiteral("yyyy-MM-dd")) + u'_' + patternId;
}

// The first character as a reader sees it, so an accented letter written as
// letter plus mark, or a character outside the basic plane, stays whole.
QString firstCharacter(const QString& name) {
    // An empty name gives an empty initial, so its header reads "Mon " with nothing after the
    // space.
    if (name.isEmpty()) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

// "07:00– 14:00": on two lines where the column is narrow.
QString shiftTimes(const ShiftPattern& pattern) {
    // With both times empty there is no second header line; with only one empty, the dash still
    // prints. The space after the dash lets wrapping split "07:00–" from "14:00".
    if (pattern.startTime.isEmpty() && pattern.endTime.isEmpty()) return {};
    return pattern.startTime + QStringLiteral("\u2013 ") + pattern.endTime;
}

// "Mon A" and the shift's times below.
QStringList gridHeaders(const QList<QDate>& dates, const QList<ShiftPattern>& patterns) {
    // One column per day and pattern, in the given orders, after the client column: 1 + days ×
    // patterns headers, matching the cells of each row built in rotaRawData.
    QStringList headers;
    headers.reserve(1 + dates.size() * patterns.size());
    headers << QStringLiteral("Service User");
    for (const QDate& date : dates) {
        const QString weekday = formatDate(date, QStringLiteral("ddd"));
        for (const ShiftPattern& pattern : patterns) {
            const QString times = shiftTimes(pattern);
            // For example, "Mon A\n07:00– 14:00"; the "\n" puts the times on their own line.
            headers << weekday + u' ' + firstCharacter(pattern.name) + (times.isEmpty() ? QString() : u'\n' + times);
        }
    }
    return headers;
}

// Whether the client needs anyone on a pattern, by the engine's own slots.
QList<bool> patternsNeeded(const ServiceUserModel& client, const QList<ShiftPattern>& patterns, const QDate& day) {
    QList<bool> needed;
    needed.reserve(patterns.size());
    // Asks the engine for the slots of this one client, pattern and day; any slot at all means the
    // client needs someone on that pattern.
    for (const ShiftPattern& pattern : patterns)
        needed << !AutoScheduler::buildAllSlotIds({client}, {pattern}, {day}).isEmpty();
    return needed;
}

QFuture<QByteArray> renderInBackground(PdfRawData raw) {
    // The task owns its copy of raw, so the caller's data is not read on the pool thread.
    return QtConcurrent::run([raw = std::move(raw)] { return RotaPdfService::_generatePdfFromRaw(raw); });
}

}  // namespace

PdfRawData RotaPdfService::rotaRawData(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                       const QList<QDate>& dates, const QList<ShiftPattern>& patterns,
                                       const WallRotaOptions& options) {
    PdfRawData raw;
    raw.title = QStringLiteral("Weekly Care Rota");
    // simplified() trims and collapses white space, so a name of spaces only is dropped and "  Oak
    // House " gives "Oak House — Weekly Care Rota".
    const QString organisation = options.organisation.simplified();
    if (!organisation.isEmpty()) raw.title = organisation + QStringLiteral(" \u2014 ") + raw.title;
    if (!dates.isEmpty()) raw.subtitle = rangeWithYear(dates);
    raw.fitColumns = true;
    raw.unfilledMark = unfilledMark;
    // The name columns of one block decide the paper. With 10 days and 3 patterns, min(10, 7) × 3
    // = 21 columns; (841.89 − 113.38 − 100) / 21 ≈ 29.9 points is at least 27, so A4. With 4
    // patterns, 28 columns give about 22.4 points, so A3.
    raw.paper = wallRotaPaper(std::min(dates.size(), daysPerBlock) * patterns.size(), options.a3Offered);

    // The document headers are those of the first block. A single block leaves every group's
    // headers empty, so these are the only ones printed.
    raw.headers = gridHeaders(dates.mid(0, daysPerBlock), patterns);

    // A longer range gives one table per location and block; each block's
    // titles name its days, since its headers only name weekdays.
    const bool inBlocks = dates.size() > daysPerBlock;
    // Each pass takes the next block of up to daysPerBlock dates; for example, 10 dates give
    // blocks of 7 and 3.
    qsizetype first = 0;
    do {
        const QList<QDate> days = dates.mid(first, daysPerBlock);
        const QStringList headers = inBlocks ? gridHeaders(days, patterns) : QStringList();
        const QString titleSuffix = inBlocks ? QStringLiteral(" (%1)").arg(rangeSubtitle(days)) : QString();
        // Reset for each block, so every block repeats each location as its own group, in the
        // order the locations first appear among clients.
        QHash<QString, qsizetype> groupOfLocation;
        for (const ServiceUserModel& client : clients) {
            auto it = groupOfLocation.constFind(client.location);
            if (it == groupOfLocation.constEnd()) {
                // Holds an index, not a reference, because appending to raw.groups may reallocate
                // it.
                it = groupOfLocation.insert(client.location, raw.groups.size());
                raw.groups.append(PdfGroup{client.location + titleSuffix, {}, headers});
            }
            QStringList row;
            row.reserve(1 + days.size() * patterns.size());
            row << client.name;
            // Computed once from the block's first day and applied to every day in the block.
            const QList<bool> needed = patternsNeeded(client, patterns, days.first());
            for (const QDate& date : days) {
                for (qsizetype p = 0; p < patterns.size(); ++p) {
                    const EmployeeModel* staff = assignments.staffAt(firstSlotId(client.id, date, patterns[p].id));
                    // The assigned person's name; else the unfilled mark, which the renderer
                    // tints, when the client needs that pattern; else an empty cell.
                    row << (staff ? staff->name : needed[p] ? unfilledMark : QString());
                }
            }
            raw.groups[it.value()].rows.append(std::move(row));
        }
        first += daysPerBlock;
    } while (first < dates.size());
    return raw;
}

PdfRawData RotaPdfService::staffWeekRawData(const EmployeeModel& person, const AssignmentMap& assignments,
                                            const QList<ServiceUserModel>& clients, const QList<QDate>& dates,
                                            const QList<ShiftPattern>& patterns) {
    PdfRawData raw;
    raw.title = person.name;
    if (!dates.isEmpty()) raw.subtitle = rangeWithYear(dates);
    raw.headers = {QStringLiteral("Date"), QStringLiteral("Shift"), QStringLiteral("Times"), QStringLiteral("Client"),
                   QStringLiteral("Address")};

    // Indexes into clients and patterns instead of copies; start is the sort key from
    // startMinutes.
    struct Shift {
        QDate date;
        int start;
        qsizetype pattern;
        qsizetype client;
    };
    QHash<QString, qsizetype> clientAt;
    for (qsizetype i = 0; i < clients.size(); ++i) clientAt.insert(clients[i].id, i);
    QHash<QString, qsizetype> patternAt;
    for (qsizetype i = 0; i < patterns.size(); ++i) patternAt.insert(patterns[i].id, i);
    const rota::KnownPatterns known(patterns);
    std::vector<Shift> shifts;
    for (const auto& [slotId, staff] : assignments) {
        // A null entry is skipped before its id is read.
        if (!staff || staff->id != person.id) continue;
        // A slot id that does not parse is skipped, as is a day outside dates or a client or
        // pattern absent from the given lists.
        const rota::SlotParts parts = rota::splitSlot(slotId, known);
        const std::optional<QDate> date = parts.hasDay ? rota::readDay(parts.day) : std::nullopt;
        if (!parts.isSlot || !date || !dates.contains(*date) || !clientAt.contains(parts.clientId) ||
            !patternAt.contains(parts.patternId))
            continue;
        const qsizetype pattern = patternAt.value(parts.patternId);
        shifts.push_back({*date, startMinutes(patterns[pattern]), pattern, clientAt.value(parts.clientId)});
    }
    // Day by day, and on a day in the order the shifts start.
    std::sort(shifts.begin(), shifts.end(), [](const Shift& a, const Shift& b) {
        // Ties on date and start fall back to the pattern's and then the client's index, so equal
        // start times still sort in a fixed order.
        return std::tie(a.date, a.start, a.pattern, a.client) < std::tie(b.date, b.start, b.pattern, b.client);
    });

    // The group's title is the count, with countText given the singular and plural words.
    PdfGroup all{countText(qsizetype(shifts.size()), QStringLiteral("shift"), QStringLiteral("shifts")), {}, {}};
    for (const Shift& shift : shifts) {
        const ShiftPattern& pattern = patterns[shift.pattern];
        const ServiceUserModel& client = clients[shift.client];
        all.rows.append({formatDate(shift.date, QStringLiteral("ddd dd MMM")), pattern.name,
                         pattern.startTime + QStringLiteral("\u2013") + pattern.endTime, client.name, client.address});
    }
    // No shifts means no group, so the renderer prints its no-data line instead of an empty table.
    if (!all.rows.isEmpty()) raw.groups.append(std::move(all));
    return raw;
}

PdfRawData RotaPdfService::listRawData(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                       const QList<QDate>& dates, const QList<ShiftPattern>& patterns) {
    PdfRawData raw;
    raw.title = QStringLiteral("Staff Allocation Report");
    if (!dates.isEmpty()) raw.subtitle = rangeSubtitle(dates);
    raw.headers = {QStringLiteral("Date"), QStringLiteral("Client"), QStringLiteral("Shift"), QStringLiteral("Staff")};

    PdfGroup all;
    all.title = QStringLiteral("All Shifts");
    // Rows run by date, then client, then pattern, in the given orders; only assigned slots
    // produce a row.
    for (const QDate& date : dates) {
        const QString day = formatDate(date, QStringLiteral("ddd dd MMM"));
        for (const ServiceUserModel& client : clients) {
            for (const ShiftPattern& pattern : patterns) {
                if (const EmployeeModel* staff = assignments.staffAt(firstSlotId(client.id, date, pattern.id)))
                    all.rows.append({day, client.name, pattern.name, staff->name});
            }
        }
    }
    // A single placeholder row keeps the table on the page, unlike the staff list, which drops its
    // empty group.
    if (all.rows.isEmpty())
        all.rows.append({QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                         QStringLiteral("No assignments found")});
    raw.groups.append(std::move(all));
    return raw;
}

QFuture<QByteArray> RotaPdfService::generateRotaPdfBytes(const AssignmentMap& assignments,
                                                         const QList<ServiceUserModel>& clients,
                                                         const QList<QDate>& dates,
                                                         const QList<ShiftPattern>& patterns,
                                                         const WallRotaOptions& options) {
    // Returns at once without scheduling any work on the pool.
    if (dates.isEmpty()) return QtFuture::makeReadyFuture(QByteArray());
    // The raw data is built here, before the task starts, so the caller's containers need not
    // outlive the returned future.
    return renderInBackground(rotaRawData(assignments, clients, dates, patterns, options));
}

QFuture<QByteArray> RotaPdfService::generateStaffWeekPdfBytes(const EmployeeModel& person,
                                                              const AssignmentMap& assignments,
                                                              const QList<ServiceUserModel>& clients,
                                                              const QList<QDate>& dates,
                                                              const QList<ShiftPattern>& patterns) {
    if (dates.isEmpty()) return QtFuture::makeReadyFuture(QByteArray());
    return renderInBackground(staffWeekRawData(person, assignments, clients, dates, patterns));
}

QFuture<QByteArray> RotaPdfService::generateListPdfBytes(const AssignmentMap& assignments,
                                                         const QList<ServiceUserModel>& clients,
                                                         const QList<QDate>& dates,
                                                         const QList<ShiftPattern>& patterns) {
    if (dates.isEmpty()) return QtFuture::makeReadyFuture(QByteArray());
    return renderInBackground(listRawData(assignments, clients, dates, patterns));
}
