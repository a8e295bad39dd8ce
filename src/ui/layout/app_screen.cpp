/*
 * Maps each AppScreen to the label its sidebar item shows; most labels follow the enumerator, but
 * some differ, such as employees shown as "Staff" and bulkUpload as "Bulk Data".
 */
#include "ui/layout/app_screen.h"

QString screenLabel(AppScreen screen) {
    switch (screen) {
    case AppScreen::dashboard: return QStringLiteral("Dashboard");
    case AppScreen::rota: return QStringLiteral("Rota");
    case AppScreen::employees: return QStringLiteral("Staff");
    case AppScreen::clients: return QStringLiteral("Clients");
    case AppScreen::shiftAvailability: return QStringLiteral("Availability");
    case AppScreen::services: return QStringLiteral("Services");
    case AppScreen::holidays: return QStringLiteral("Holidays");
    case AppScreen::contracts: return QStringLiteral("Contracts");
    case AppScreen::importantDates: return QStringLiteral("Important Dates");
    case AppScreen::teamLeaders: return QStringLiteral("Team Leaders");
    case AppScreen::groups: return QStringLiteral("Groups");
    case AppScreen::bulkUpload: return QStringLiteral("Bulk Data");
    case AppScreen::customRotaView: return QStringLiteral("Custom Rota");
    case AppScreen::training: return QStringLiteral("Training");
    case AppScreen::compliance: return QStringLiteral("Compliance");
    case AppScreen::priorities: return QStringLiteral("Priorities");
    case AppScreen::orgProfile: return QStringLiteral("Org Profile");
    }
    // A value outside the listed enumerators, for example one cast from an integer, falls through
    // the switch and is labelled as the dashboard.
    return QStringLiteral("Dashboard");
}
