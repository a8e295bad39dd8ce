#pragma once
// The screens of the main window and the navigation request by which a
// screen (the dashboard, the staff and client lists) asks the layout to open
// another one.
#include <QString>
#include <functional>
#include <optional>

enum class AppScreen {
    dashboard,
    rota,
    employees,
    clients,
    shiftAvailability,
    services,
    holidays,
    contracts,
    importantDates,
    teamLeaders,
    groups,
    bulkUpload,
    customRotaView,
    training,
    compliance,
    priorities,
    orgProfile,
};

// The sidebar label of a screen ("Staff" for employees).
QString screenLabel(AppScreen screen);

// Opens screen; the three texts take the given values and those not given
// become none.
struct NavigationRequest {
    AppScreen screen = AppScreen::dashboard;
    std::optional<QString> employeeSearchQuery{};
    std::optional<QString> clientSearchQuery{};
    std::optional<QString> importantDatesClientId{};
};

using NavigateHandler = std::function<void(const NavigationRequest&)>;

class DataService;

// What a screen is given when it is built: the services it works with (a
// test gives them over a temporary or fake store) and the navigation state.
struct ScreenContext {
    DataService& data;
    NavigateHandler navigate;                      // the screens' navigation requests
    std::optional<QString> employeeSearchQuery{};    // initial search of the staff screen
    std::optional<QString> clientSearchQuery{};      // initial search of the clients screen
    std::optional<QString> importantDatesClientId{}; // client whose dates open
};
