/*
 * Returns a help topic titled "Important Dates" with three sections: what the dates do on the rota
 * and in Auto-Fill, the staffing requirement choices, and nominated staff.
 */
#pragma once
// The help topic both important-date screens carry.
#include "ui/widgets/app_help.h"

// Inline so it can live in a header included by more than one screen; each call builds a new
// value.
inline HelpTopic importantDatesHelp() {
    return {QStringLiteral("Important Dates"),
            {{QStringLiteral("What important dates do"),
              QStringLiteral("Mark days that matter for a client — medical reviews, family visits, hospital stays. The "
                             "rota shows a star on those days, and Auto-Fill fills them FIRST, while staff still have "
                             "free capacity. Ranges (e.g. a hospital stay) prioritise every day in the range.")},
             {QStringLiteral("Staffing Requirement"),
              QStringLiteral("If you pick \"Nurse Only\" (or Senior Carer/Carer Only), the scheduler and manual "
                             "drag-drop will refuse staff with any other role on that date. Leave it as \"No specific "
                             "role\" for no restriction.")},
             {QStringLiteral("Assigned staff"),
              QStringLiteral("Optionally nominate specific people for the date — they get a strong scheduling "
                             "preference (but it is not a hard lock).")}}};
}
