#pragma once
// The project's XLSX reader: workbook order and sheet names, shared and inline
// strings, numbers, booleans, formulas' cached values and date and time cells
// recognised from their number formats. Any file it cannot read gives one
// AppError "That file isn't a readable workbook: ...".
#include "services/workbook/xlsx_package.h"
#include "services/workbook/xlsx_workbook.h"

#include <QByteArray>
#include <QString>

namespace XlsxReader {

// Largest workbook file read into memory.
inline constexpr qint64 maxFileSize = 512LL * 1024 * 1024;

XlsxWorkbook decode(const QByteArray& bytes, qint64 partLimit = XlsxPackage::defaultPartLimit);
XlsxWorkbook readFile(const QString& path);

}  // namespace XlsxReader
