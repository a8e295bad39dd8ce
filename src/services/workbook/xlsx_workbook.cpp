/*
 * Builds cells of each kind through factory functions that set the kind and the one field that
 * kind uses, and converts cells to text or numbers for the import. A sheet answers cell lookups
 * from a sparse, column-sorted row, treating every non-empty row as the sheet's full width and
 * handing out one shared empty cell for absent positions.
 */
#include "services/workbook/xlsx_workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Fixed notation without a precision gives the fewest digits that read back to the same value, so
// 0.1 stays "0.1" and 1e21 has no exponent.
QString shortestDecimal(double value) {
    // Negative zero compares equal too, so it prints as "0", not "-0".
    if (value == 0) return QStringLiteral("0");
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Lives for the whole program, so pointers to it returned by cell stay valid.
const XlsxCell emptyCell;

}  // namespace

XlsxCell XlsxCell::fromText(QString value) {
    XlsxCell cell;
    cell.kind = Kind::Text;
    cell.text = std::move(value);
    return cell;
}

XlsxCell XlsxCell::fromNumber(double value) {
    XlsxCell cell;
    cell.kind = Kind::Number;
    cell.number = value;
    return cell;
}

XlsxCell XlsxCell::fromBoolean(bool value) {
    XlsxCell cell;
    cell.kind = Kind::Boolean;
    cell.number = value ? 1 : 0;
    return cell;
}

XlsxCell XlsxCell::fromDateTime(const QDateTime& wallClock) {
    XlsxCell cell;
    cell.kind = Kind::DateTime;
    // A double holds these whole millisecond counts exactly for years up to 9999.
    cell.number = double(wallClock.toMSecsSinceEpoch());
    return cell;
}

XlsxCell XlsxCell::fromTimeOfDay(qint64 msecsSinceMidnight) {
    XlsxCell cell;
    cell.kind = Kind::TimeOfDay;
    cell.number = double(msecsSinceMidnight);
    return cell;
}

XlsxCell XlsxCell::uncalculatedFormula() {
    XlsxCell cell;
    cell.kind = Kind::Uncalculated;
    return cell;
}

QDateTime XlsxCell::wallClock() const {
    return QDateTime::fromMSecsSinceEpoch(qint64(number), Qt::UTC);
}

// The return after the switch covers a kind value outside the enumeration.
std::optional<QString> XlsxCell::toText() const {
    switch (kind) {
    case Kind::Empty:
    case Kind::Uncalculated:
        return std::nullopt;
    case Kind::Text:
        return text;
    case Kind::Number:
        return shortestDecimal(number);
    case Kind::Boolean:
        return number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::DateTime:
        return wallClock().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
    case Kind::TimeOfDay:
        // Milliseconds are dropped from the text.
        return QTime::fromMSecsSinceStartOfDay(int(number)).toString(QStringLiteral("HH:mm:ss"));
    }
    return std::nullopt;
}

double XlsxCell::toNumber() const {
    if (kind == Kind::Number) return number;
    // Booleans, dates and times give 0 here, though toText shows them.
    if (kind != Kind::Text) return 0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Surrounding spaces are trimmed, so " 42 " gives 42; "abc" gives 0.
    return ok && std::isfinite(value) ? value : 0;
}

int XlsxSheet::rowLength(int row) const {
    if (row < 0 || row >= rowCount() || rows[size_t(row)].empty()) return 0;
    return width;
}

const XlsxCell* XlsxSheet::cell(int row, int column) const {
    if (column < 0 || column >= rowLength(row)) return nullptr;
    const XlsxRow& cells = rows[size_t(row)];
    // Fast path for a dense row, where the cell at index i is column i; otherwise the binary
    // search relies on ascending columns.
    if (size_t(column) < cells.size() && cells[size_t(column)].column == column) return &cells[size_t(column)];
    const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                        [](const XlsxCell& c, int wanted) { return c.column < wanted; });
    return found != cells.end() && found->column == column ? &*found : &emptyCell;
}
