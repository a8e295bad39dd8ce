/*
 * Maps each AppScreen value to a newly allocated widget built from the ScreenContext, and returns
 * it without a parent so the caller owns it. The rota, employees and clients screens are handed
 * back wrapped in a PageStack. The employees and clients screens start with the context's stored
 * search text and pass their navigation requests to the context's navigate callback when one is
 * set. The other screens take either the whole context or only its data service.
 */
#include "ui/layout/screen_factory.h"

#include "ui/screens/bulk_upload/bulk_upload_screen.h"
#include "ui/screens/clients/clients_screen.h"
#include "ui/screens/compliance/compliance_screen.h"
#include "ui/screens/contracts_list/contracts_list_screen.h"
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"
#include "ui/screens/dashboard/dashboard_screen.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/screens/groups/groups_screen.h"
#include "ui/screens/holidays_list/holidays_list_screen.h"
#include "ui/screens/important_dates/important_dates_screen.h"
#include "ui/screens/organization_profile/organization_profile_screen.h"
#include "ui/screens/priority_settings/priority_settings_screen.h"
#include "ui/screens/rota/rota_screen.h"
#include "ui/screens/services/services_screen.h"
#include "ui/screens/shift_availability/shift_availability_list_screen.h"
#include "ui/screens/team_leaders/team_leaders_screen.h"
#include "ui/screens/training_management/training_management_screen.h"
#include "ui/widgets/page_stack.h"

QWidget* buildScreen(AppScreen screen, const ScreenContext& context) {
    switch (screen) {
    // The caller receives the PageStack that holds the rota screen, not the screen itself.
    case AppScreen::rota: return new PageStack(new RotaScreen(context));
    case AppScreen::dashboard: return new DashboardScreen(context);
    case AppScreen::customRotaView: return new CustomRotaViewScreen(context);
    case AppScreen::priorities: return new PrioritySettingsScreen(context);
    case AppScreen::bulkUpload: return new BulkUploadScreen(context);
    case AppScreen::employees: {
        // With no stored query, the list opens with an empty search.
        auto* staff = new EmployeesScreen(context.data, context.employeeSearchQuery.value_or(QString()));
        // The screen is the connection's context object, so the connection ends when the screen is
        // deleted. Without a navigate callback, the signal stays unconnected.
        if (context.navigate) QObject::connect(staff, &EmployeesScreen::navigationRequested, staff, context.navigate);
        return new PageStack(staff);
    }
    case AppScreen::clients: {
        auto* clients = new ClientsScreen(context.data, context.clientSearchQuery.value_or(QString()));
        // Same wiring as for employees: the stored search text, then a connection only when
        // navigate is set.
        if (context.navigate) QObject::connect(clients, &ClientsScreen::navigationRequested, clients, context.navigate);
        return new PageStack(clients);
    }
    case AppScreen::importantDates:
        return new ImportantDatesScreen(context.data, context.importantDatesClientId);
    case AppScreen::shiftAvailability:
        // These screens receive only the data service, not the rest of the context.
        return new ShiftAvailabilityListScreen(context.data);
    case AppScreen::services:
        return new ServicesScreen(context.data);
    case AppScreen::holidays:
        return new HolidaysListScreen(context.data);
    case AppScreen::contracts:
        return new ContractsListScreen(context.data);
    case AppScreen::teamLeaders:
        return new TeamLeadersScreen(context.data);
    case AppScreen::groups:
        return new GroupsScreen(context.data);
    case AppScreen::training:
        return new TrainingManagementScreen(context.data);
    case AppScreen::compliance:
        return new ComplianceScreen(context.data);
    case AppScreen::orgProfile:
        return new OrganizationProfileScreen(context.data);
    }
    // Every case above returns, so control gets here only for an AppScreen value that none of the
    // cases lists.
    return nullptr;  // not a screen: the layout shows the dashboard
}
