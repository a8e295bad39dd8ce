#pragma once
// The rows of a workbook's sheets as an import reads them: one sheet at a time,
// each row once, by ascending index, rows without cells left out. A streamed
// file (XlsxWorkbookStream) and a decoded workbook (XlsxWorkbookRows) both
// serve them, so an import never needs a whole sheet in memory.
#include "services/workbook/xlsx_workbook.h"

#include <QStringList>
#include <functional>

class XlsxRowSource {
public:
    // The row's index counts from 0; its cells are the non-empty ones, by ascending column.
    using RowHandler = std::function<void(int row, const XlsxRow& cells)>;

    virtual ~XlsxRowSource() = default;
    // Worksheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    virtual void forEachRow(int sheet, const RowHandler& onRow) const = 0;
};

class XlsxWorkbookRows : public XlsxRowSource {
public:
    explicit XlsxWorkbookRows(const XlsxWorkbook& workbook) : m_workbook(workbook) {}

    QStringList sheetNames() const override {
        QStringList names;
        for (const XlsxSheet& sheet : m_workbook.sheets) names << sheet.name;
        return names;
    }
    void forEachRow(int sheet, const RowHandler& onRow) const override {
        const std::vector<XlsxRow>& rows = m_workbook.sheets[size_t(sheet)].rows;
        for (size_t row = 0; row < rows.size(); ++row)
            if (!rows[row].empty()) onRow(int(row), rows[row]);
    }

private:
    const XlsxWorkbook& m_workbook;
};
