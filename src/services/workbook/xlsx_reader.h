#pragma once
// The project's XLSX reader: workbook order and sheet names, shared and inline
// strings, numbers, booleans, formulas' cached values and date and time cells
// recognised from their number formats. Any file it cannot read gives one
// AppError "That file isn't a readable workbook: ...".
//
// Sheets are streamed: XlsxWorkbookStream holds the package, the list of
// sheets, the shared texts and the styles, and reads a sheet's rows one at a
// time when asked, so memory follows the longest row, not the sheet. Each
// bound is a named constant, so no file can make the reader grow past them.
#include "services/workbook/xlsx_package.h"
#include "services/workbook/xlsx_row_source.h"
#include "services/workbook/xlsx_styles.h"
#include "services/workbook/xlsx_workbook.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace XlsxReader {

// Largest workbook file read into memory.
inline constexpr qint64 maxFileSize = 512LL * 1024 * 1024;
// Longest text of one cell or shared text, as spreadsheet programs allow.
inline constexpr qsizetype maxCellTextLength = 32767;
// Most text one row may hold, all its cells together.
inline constexpr qsizetype maxRowTextLength = 4 * 1024 * 1024;
// What the shared texts may cost in memory, counted as 64 bytes an entry
// besides two bytes a character.
inline constexpr qint64 maxSharedStringBytes = 128LL * 1024 * 1024;

XlsxWorkbook decode(const QByteArray& bytes, qint64 partLimit = XlsxPackage::defaultPartLimit);
XlsxWorkbook readFile(const QString& path);

}  // namespace XlsxReader

class XlsxWorkbookStream : public XlsxRowSource {
public:
    // Opens the file and reads every sheet through once, so a file refused for
    // any of its rows is refused before any of it is used.
    static std::unique_ptr<XlsxWorkbookStream> openFile(const QString& path);

    XlsxWorkbookStream(QByteArray bytes, qint64 partLimit = XlsxPackage::defaultPartLimit);

    QStringList sheetNames() const override;
    // Rows by ascending index; a row written twice in a row is merged, later
    // cells winning; a row listed after a later one is refused.
    void forEachRow(int sheet, const RowHandler& onRow) const override;
    // The sheet's rows in the order the file lists them, cells sorted.
    void forEachListedRow(int sheet, const RowHandler& onRow) const;
    // Reads every sheet through, keeping nothing.
    void checkAllSheets() const;

private:
    struct Sheet {
        QString name;
        QString partPath;
    };

    QByteArray m_bytes;
    std::unique_ptr<XlsxPackage> m_package;
    std::vector<Sheet> m_sheets;
    std::vector<QString> m_sharedStrings;
    std::vector<NumberFormatKind> m_styles;
    bool m_date1904 = false;
};
