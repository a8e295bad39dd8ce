/*
 * Builds the "Staff Contracts" staff list, with a status subtitle per person and a contract page
 * as each row's detail, and makes it the root of this page stack.
 */
#include "ui/screens/contracts_list/contracts_list_screen.h"

#include "ui/screens/contracts_list/contract_manager_page.h"
#include "ui/widgets/staff_list_widget.h"

namespace {

StaffListWidget* contractsList(DataService& data) {
    StaffListOptions options;
    options.title = QStringLiteral("Staff Contracts");
    options.sortKey = QStringLiteral("sort/contracts");
    options.subtitleBuilder = [](const EmployeeModel& staff) {
        // Only the exact text "Active" is green. Any other status, including an empty one, is red.
        const bool active = staff.contractStatus == QStringLiteral("Active");
        return CardSubtitle{QStringLiteral("Status: %1").arg(staff.contractStatus),
                            active ? QColor(0xFF4CAF50) : QColor(0xFFF44336), true};
    };
    // The DataService is captured by reference, so it must outlive the list.
    options.detailBuilder = [&data](const EmployeeModel& staff) { return new ContractManagerPage(data, staff); };
    return new StaffListWidget(data, options);
}

}  // namespace

ContractsListScreen::ContractsListScreen(DataService& data, QWidget* parent)
    : PageStack(contractsList(data), parent), m_list(static_cast<StaffListWidget*>(widget(0))) {}
