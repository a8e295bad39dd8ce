/*
 * Sets up the holiday screen's root page. It is a staff list whose rows show a singular or plural
 * count of booked holidays, and whose detail page is a HolidayManagerPage for the chosen person,
 * built on the shared DataService.
 */
#include "ui/screens/holidays_list/holidays_list_screen.h"

#include "models/count_text.h"
#include "ui/screens/holidays_list/holiday_manager_page.h"
#include "ui/widgets/staff_list_widget.h"

namespace {

StaffListWidget* holidaysList(DataService& data) {
    StaffListOptions options;
    options.title = QStringLiteral("Staff Holidays");
    options.sortKey = QStringLiteral("sort/holidays");
    options.subtitleBuilder = [](const EmployeeModel& staff) {
        return CardSubtitle{countText(staff.holidays.size(), QStringLiteral("booked holiday"), QStringLiteral("booked holidays")), {}, false};
    };
    options.detailBuilder = [&data](const EmployeeModel& staff) { return new HolidayManagerPage(data, staff); };
    return new StaffListWidget(data, options);
}

}  // namespace

HolidaysListScreen::HolidaysListScreen(DataService& data, QWidget* parent)
    : PageStack(holidaysList(data), parent), m_list(static_cast<StaffListWidget*>(widget(0))) {}
