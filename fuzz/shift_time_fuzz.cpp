// A shift pattern's start and end times (the first line and the rest), as
// stored from the pattern editor and read by the engine, and as a workbook
// cell the import reads.
#include "fuzz_targets.h"
#include "services/engine/rota_index.h"
#include "services/engine/rota_slots.h"
#include "services/workbook/excel_service.h"

int fuzz::shiftTime(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = text.indexOf(u'\n');
    ShiftPattern pattern;
    pattern.startTime = newline < 0 ? text : text.left(newline);
    pattern.endTime = newline < 0 ? QString() : text.mid(newline + 1);
    if (const std::optional<rota::ShiftClock> clock = rota::readShiftClock(pattern)) {
        rota::clockHours(*clock);
        const QDate day(2026, 12, 14);
        rota::windowMinutes(day, day.addDays(1), *clock);
        dayWindow(day, *clock);
    }
    ExcelService::parseTimeString(pattern.startTime);
    ExcelService::parseTimeString(pattern.endTime);
    return 0;
}
