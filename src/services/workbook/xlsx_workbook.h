#pragma once
// A decoded workbook: named sheets in workbook order, rows of cells. Cells keep
// their kind, so the import can read numbers from values and dates as the
// calendar days they stand for, and texts as a spreadsheet shows them.
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

struct XlsxCell {
    // Uncalculated: a formula whose result the file does not hold (some
    // writers store formulas only); it reads as an empty cell, but is there.
    enum class Kind : unsigned char { Empty, Text, Number, Boolean, DateTime, TimeOfDay, Uncalculated };

    Kind kind = Kind::Empty;
    // Position in its row, counting from 0.
    int column = 0;
    // Number: the value. Boolean: 0 or 1. DateTime: the wall-clock date and time
    // as milliseconds since 1970-01-01 00:00 (read as UTC). TimeOfDay: milliseconds
    // since midnight.
    double number = 0;
    QString text;

    static XlsxCell fromText(QString value);
    static XlsxCell fromNumber(double value);
    static XlsxCell fromBoolean(bool value);
    static XlsxCell fromDateTime(const QDateTime& wallClock);
    static XlsxCell fromTimeOfDay(qint64 msecsSinceMidnight);
    static XlsxCell uncalculatedFormula();

    bool isEmpty() const { return kind == Kind::Empty; }
    // The cell as text: texts as they are, whole numbers without a fraction, other
    // numbers in their shortest form, dates as ISO 8601 in UTC with milliseconds
    // and "Z", times as HH:mm:ss, "true"/"false"; none for an empty cell.
    std::optional<QString> toText() const;
    // The cell as a number: a number's value, a text parsed as a decimal number,
    // 0 for everything else.
    double toNumber() const;
    // The wall-clock date and time of a DateTime cell, in UTC.
    QDateTime wallClock() const;
};

// The non-empty cells of a row, by ascending column. Stored sparsely, so a
// sheet's memory follows its cells, not its widest row.
using XlsxRow = std::vector<XlsxCell>;

struct XlsxSheet {
    QString name;
    // Rows in sheet order, the first at index 0.
    std::vector<XlsxRow> rows;
    // Length of the widest row: every row that has a cell is this long, as a
    // spreadsheet program shows it.
    int width = 0;

    int rowCount() const { return int(rows.size()); }
    // 0 for a row without cells, else the sheet's width.
    int rowLength(int row) const;
    // The cell, an empty cell inside the row, or nullptr beyond the row's length.
    const XlsxCell* cell(int row, int column) const;
};

struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;
};
