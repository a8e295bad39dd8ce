/*
 * Checks that rotaSlotLabel turns a stored slot identifier (client, day, pattern and an optional
 * place index, joined by "_") into a readable label, and that rotaConflictText builds a one-line
 * message from a warning's person, reason and slot. Both tests run table-driven cases against
 * fixed client and pattern lists, and each mismatch reports its identifier or expected text. Known
 * patterns show by display name, while unknown parts and days that are not dates show as stored.
 */
#include "ui/screens/rota/rota_slot_label.h"

#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

// A numeric suffix is a zero-based place index shown one higher, so "_2" gives "place 3". "_0" and
// a non-numeric suffix add no place, and missing day or pattern parts show as "?".
TEST(RotaSlotLabel, NamesClientDayPatternAndLaterPlaces) {
    const QList<ServiceUserModel> clients = {fixture::client("c1"), fixture::client("c_1")};
    // "long_day" holds a "_", so the parser cannot split the identifier on every separator.
    const QList<ShiftPattern> patterns = {fixture::pattern("am", "08:00", "14:00", "Morning"),
                                          fixture::pattern("long_day", "08:00", "20:00", "Long Day")};
    const struct {
        const char* slotId;
        const char* label;
    } cases[] = {
        {"c1_2024-05-06_am", "Client c1 · Mon 06 May · Morning"},
        {"c1_2024-05-06_am_1", "Client c1 · Mon 06 May · Morning place 2"},
        {"c1_2024-05-06_am_2", "Client c1 · Mon 06 May · Morning place 3"},
        {"c1_2024-05-06_am_0", "Client c1 · Mon 06 May · Morning"},
        // Unknown client and pattern, and a day that is not a date, are shown as stored.
        {"gone_Mon_night", "gone · Mon · night"},
        {"c1_2024-05-06", "Client c1 · Mon 06 May · ?"},
        {"c1", "Client c1 · ? · ?"},
        {"c1_2024-05-06_am_x", "Client c1 · Mon 06 May · Morning"},
        // Identifiers holding "_" are read by the shapes of the parts.
        {"c_1_2024-05-06_long_day", "Client c_1 · Mon 06 May · Long Day"},
        {"c_1_2024-05-06_long_day_1", "Client c_1 · Mon 06 May · Long Day place 2"},
        {"c1_2024-05-06_gone_day", "Client c1 · Mon 06 May · gone_day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rotaSlotLabel(QString::fromUtf8(c.slotId), clients, patterns), QString::fromUtf8(c.label))
            << c.slotId;
}

// In conflict text the slot parts are joined by ", " and a space instead of " · ". A warning with
// an empty slot drops the " — where" part and joins person and reason with ": ".
TEST(RotaConflictText, NamesWhoWhereAndWhenWhenTheConflictHasASlot) {
    const QList<ServiceUserModel> clients = {fixture::client("c1")};
    const QList<ShiftPattern> patterns = {fixture::pattern("am", "08:00", "14:00", "Morning")};
    const struct {
        // Initialised in the order used below: person name, reason text, slot identifier.
        SchedulerWarning conflict;
        const char* text;
    } cases[] = {
        {{"Ann Baker", "P2 Block: On Holiday", "c1_2024-05-06_am"},
         "Ann Baker — Client c1, Mon 06 May Morning: P2 Block: On Holiday"},
        {{"Ann Baker", "Conflict: Busy on another shift", "c1_2024-05-07_am_1"},
         "Ann Baker — Client c1, Tue 07 May Morning: Conflict: Busy on another shift"},
        // A client or pattern deleted since: shown as stored.
        {{"Bo", "P3 Warning: Group mismatch", "gone_2024-05-06_night"},
         "Bo — gone, Mon 06 May night: P3 Warning: Group mismatch"},
        // Hours findings name no slot.
        {{"Bo", "P4: Under Min Hours (0.0 < 16.0)", ""}, "Bo: P4: Under Min Hours (0.0 < 16.0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rotaConflictText(c.conflict, clients, patterns), QString::fromUtf8(c.text)) << c.text;
}
