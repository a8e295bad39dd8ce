#pragma once
// What the workbook targets do with a readable workbook: every sheet's rows
// through the streamed reading the import uses, each cell read the ways the
// import reads cells.
#include "services/workbook/xlsx_reader.h"

#include <QByteArray>

namespace fuzz {

void readCells(const XlsxRow& cells);
// The import's path: opened, every sheet checked through, then each sheet's rows.
void readStreamed(const QByteArray& bytes);
// The whole workbook decoded into memory.
void readDecoded(const QByteArray& bytes);

}  // namespace fuzz
