/*
 * Wraps a staff list in a page stack: choosing a staff member opens an AvailabilityGridScreen for
 * them, and every row carries the same fixed subtitle.
 */
#include "ui/screens/shift_availability/shift_availability_list_screen.h"

#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/widgets/staff_list_widget.h"

ShiftAvailabilityListScreen::ShiftAvailabilityListScreen(DataService& data, QWidget* parent)
    : PageStack(nullptr, parent) {
    // data is captured by reference, so the DataService must outlive this screen and the detail
    // pages it builds.
    m_list = new StaffListWidget(
        data, {.title = QStringLiteral("Shift Availability"),
               .sortKey = QStringLiteral("sort/shift_availability"),
               .detailBuilder = [&data](const EmployeeModel& staff) { return new AvailabilityGridScreen(data, staff); },
               .subtitleBuilder = [](const EmployeeModel&) {
                   return CardSubtitle{QStringLiteral("Tap to manage shifts")};
               }});
    addWidget(m_list);
}
