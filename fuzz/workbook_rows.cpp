/*
 * Shared reading for the workbook fuzz targets: readStreamed and readDecoded each open the bytes
 * with the same per-part size limit, walk every sheet and hand each row to readCells, which feeds
 * every cell through the import's cell parsers and discards the results. A refusal raised as
 * AppError ends that reading quietly; any other exception escapes to the fuzzer as a fault.
 */
#include "workbook_rows.h"

#include "fuzz_targets.h"
#include "models/app_error.h"
#include "services/workbook/excel_service.h"

namespace fuzz {

void readCells(const XlsxRow& cells) {
    for (const XlsxCell& cell : cells) {
        const std::optional<QString> text = cell.toText();
        cell.toNumber();
        // wallClock is asked only of DateTime cells.
        if (cell.kind == XlsxCell::Kind::DateTime) cell.wallClock();
        ExcelService::parseDateString(text);
        ExcelService::parseTimeString(text);
        ExcelService::parseListCell(text);
        ExcelService::parseImportantDatesCell(text, QStringLiteral("fuzz"));
    }
}

void readStreamed(const QByteArray& bytes) {
    try {
        const XlsxWorkbookStream workbook(bytes, workbookPartLimit);
        workbook.checkAllSheets();
        for (int sheet = 0; sheet < int(workbook.sheetNames().size()); ++sheet)
            workbook.forEachRow(sheet, [](int, const XlsxRow& cells) { readCells(cells); });
    } catch (const AppError&) {
    }
}

void readDecoded(const QByteArray& bytes) {
    try {
        const XlsxWorkbook workbook = XlsxReader::decode(bytes, workbookPartLimit);
        for (const XlsxSheet& sheet : workbook.sheets) {
            for (int row = 0; row < sheet.rowCount(); ++row) {
                readCells(sheet.rows[size_t(row)]);
                for (int column = 0; column < sheet.rowLength(row); ++column) sheet.cell(row, column);
            }
        }
    } catch (const AppError&) {
    }
}

}  // namespace fuzz
