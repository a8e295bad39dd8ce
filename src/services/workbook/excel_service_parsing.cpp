// The pure helpers of the workbook import: header matching and the readings
// of date, time, list and important-date cells.
#include "models/app_error.h"
#include "services/workbook/excel_service.h"

#include <QHash>
#include <QRegularExpression>

// Both texts are lower-cased and trimmed before comparing, so matching ignores case and
// surrounding spaces.
bool ExcelService::headerMatches(const QString& header, const QString& keyword) {
    const QString text = header.toLower().trimmed();
    const QString word = keyword.toLower().trimmed();
    // Short keywords ("am", "id", "min") would hide inside longer words.
    if (word.size() < 4 && !word.contains(u' ')) {
        // A keyword under four characters with no space must stand as a whole word: "am" matches
        // "AM start" but not "Name", because \b needs a non-word character or an edge on each
        // side.
        const QRegularExpression wholeWord(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)));
        return wholeWord.match(text).hasMatch();
    }
    // Longer keywords, and any keyword with a space, match anywhere inside the header, so "date"
    // finds "Start Date".
    return text.contains(word);
}

// Gives the leftmost column whose header matches any keyword and none of noneOf, or -1; an empty
// keyword list always gives -1.
int ExcelService::findColumn(const QStringList& headerRow, const QStringList& keywords, const QStringList& noneOf) {
    for (qsizetype i = 0; i < headerRow.size(); ++i) {
        const QString& header = headerRow.at(i);
        // Empty cells are skipped before matching.
        if (header.isEmpty()) continue;
        const auto matches = [&header](const QString& keyword) { return headerMatches(header, keyword); };
        if (std::any_of(keywords.begin(), keywords.end(), matches) &&
            std::none_of(noneOf.begin(), noneOf.end(), matches))
            return int(i);
    }
    return -1;
}

// Turns the -1 from findColumn into an AppError naming the sheet; any other column passes through
// untouched.
void ExcelService::requireNameColumnFound(int column, const QString& sheetName) {
    if (column != -1) return;
    throw AppError(QStringLiteral("Could not find a 'Name' column in the '%1' sheet. Please check the file matches "
                                  "the template format.")
                       .arg(sheetName));
}

// An absent or blank cell gives no date; an ISO-readable text is tried first and shifted to local
// time, and only then day/month/year.
OptionalDate ExcelService::parseDateString(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    try {
        if (const OptionalDate iso = dateFromJson(Json(toStd(trimmed)))) return iso->toLocalTime();
    } catch (const AppError&) {
        // Not an ISO date; the day/month/year form below may still read.
    }
    static const QRegularExpression dayMonthYear(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = dayMonthYear.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    // Day comes first: "3/4/2024" gives 3 April 2024; an impossible day such as "31/2/2024" makes
    // an invalid QDate and so no date.
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    // The day/month/year form always lands at local midnight.
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

std::optional<QString> ExcelService::parseTimeString(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Minutes need exactly two digits after ':' or '.', so "9.5" fails while "9.05" gives "09:05".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text->trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    // Hours 24 and above and minutes 60 and above are refused rather than wrapped.
    if (hour > 23 || minute > 59) return std::nullopt;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

QStringList ExcelService::parseListCell(const std::optional<QString>& text) {
    QStringList entries;
    if (!text) return entries;
    // "a; ;b" gives [a, b]: pieces are trimmed and empty ones dropped.
    for (const QString& piece : text->split(u';')) {
        const QString entry = piece.trimmed();
        if (!entry.isEmpty()) entries << entry;
    }
    return entries;
}

QList<ImportantDateModel> ExcelService::parseImportantDatesCell(const std::optional<QString>& text,
                                                                const QString& prefix) {
    QList<ImportantDateModel> dates;
    if (!text || text->trimmed().isEmpty()) return dates;
    static const QRegularExpression rangeSeparator(QStringLiteral("\\s+to\\s+"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = text->split(u';');
    // Each entry reads "start[ to end]|type|requirement", e.g. "1/2/2024 to 5/2/2024|Holiday"
    // gives that range with type and description "Holiday" and no requirement.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QStringList parts = entries.at(i).split(u'|');
        for (QString& part : parts) part = part.trimmed();
        if (parts.at(0).isEmpty()) continue;
        const QStringList range = parts.at(0).split(rangeSeparator);
        const OptionalDate start = parseDateString(range.at(0));
        // An unreadable start drops the entry; an unreadable end only leaves the date without one.
        if (!start) continue;
        const OptionalDate end =
            range.size() > 1 && !range.at(1).isEmpty() ? parseDateString(range.at(1)) : OptionalDate();

        ImportantDateModel date;
        // The id takes the entry's position in the cell, counting dropped entries, so ids can skip
        // numbers.
        date.id = QStringLiteral("%1_%2").arg(prefix).arg(i);
        date.date = *start;
        date.endDate = end;
        date.type = parts.size() > 1 && !parts.at(1).isEmpty() ? parts.at(1) : QStringLiteral("Important Date");
        date.description = date.type;
        date.requirement = parts.size() > 2 ? parts.at(2) : QString();
        dates << date;
    }
    return dates;
}

StaffNameTable::StaffNameTable(const QList<EmployeeModel>& staff) {
    m_idByName.reserve(staff.size());
    // insert replaces an earlier entry under the same key, which is why the later of two
    // same-named records wins.
    for (const EmployeeModel& employee : staff) m_idByName.insert(employee.name.toLower().trimmed(), employee.id);
}

ResolvedStaffIds StaffNameTable::resolve(const QStringList& names) const {
    ResolvedStaffIds resolved;
    for (const QString& name : names) {
        const auto found = m_idByName.constFind(name.toLower().trimmed());
        if (found != m_idByName.constEnd()) resolved.ids << *found;
        else resolved.notFound << name;
    }
    return resolved;
}

// Builds a fresh table on every call; for many rows, build one StaffNameTable and reuse it.
ResolvedStaffIds ExcelService::resolveStaffIds(const QStringList& names, const QList<EmployeeModel>& staff) {
    return StaffNameTable(staff).resolve(names);
}
