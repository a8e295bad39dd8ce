// Stored dates: the text read as a date, and the text read as a JSON value
// (a number is a date too). A date read must be written and read back to the
// same instant. The readers built on it (a slot's day, a workbook cell's
// date) read the same text.
#include "fuzz_targets.h"
#include "models/app_error.h"
#include "models/models.h"
#include "services/engine/rota_slots.h"
#include "services/workbook/excel_service.h"

#include <cstdlib>
#include <string>

namespace {

void readBack(const Json& value) {
    OptionalDate date;
    try {
        date = dateFromJson(value);
    } catch (const AppError&) {
        return;
    }
    if (!date || !date->isValid()) return;
    const OptionalDate again = dateFromJson(dateToJson(date));
    if (!again || again->toMSecsSinceEpoch() != date->toMSecsSinceEpoch()) std::abort();
}

}  // namespace

int fuzz::dateReader(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readBack(Json(text));
    const Json value = Json::parse(text, nullptr, false);
    if (!value.is_discarded()) readBack(value);
    const QString qtext = QString::fromUtf8(text);
    rota::readDay(qtext);
    ExcelService::parseDateString(qtext);
    return 0;
}
