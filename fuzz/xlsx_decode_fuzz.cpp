// A workbook file decoded whole: the zip container and every part it names.
#include "fuzz_targets.h"
#include "workbook_rows.h"

int fuzz::xlsxDecode(const std::uint8_t* data, std::size_t size) {
    readDecoded(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
