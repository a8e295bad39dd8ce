// A workbook file read as the import reads it: streamed, sheet by sheet.
#include "fuzz_targets.h"
#include "workbook_rows.h"

int fuzz::xlsxStream(const std::uint8_t* data, std::size_t size) {
    readStreamed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
