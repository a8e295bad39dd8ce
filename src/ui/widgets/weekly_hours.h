#pragma once
// Weekly hours as the manager types them: a number from 0 to 168 (the hours
// in a week) with a point for decimals, an empty field being 0 hours.
// Anything else is refused with weeklyHoursMessage, never replaced by a
// number the manager did not type.
#include "ui/widgets/record_fields.h"

#include <optional>

inline const QString weeklyHoursMessage = QStringLiteral("Enter a number of hours from 0 to 168");

inline std::optional<double> weeklyHours(const QString& text) {
    constexpr double hoursInAWeek = 168;
    if (text.trimmed().isEmpty()) return 0.0;
    const std::optional<double> hours = parseDecimal(text);
    if (!hours || *hours < 0 || *hours > hoursInAWeek) return std::nullopt;
    return hours;
}
