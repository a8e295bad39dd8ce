#pragma once
// "Staff Contracts": the staff list with each person's contract status
// (green when "Active", red otherwise); a row opens the contract manager.
#include "ui/widgets/page_stack.h"

class DataService;
class StaffListWidget;

class ContractsListScreen : public PageStack {
    Q_OBJECT
public:
    explicit ContractsListScreen(DataService& data, QWidget* parent = nullptr);
    StaffListWidget* staffList() const { return m_list; }

private:
    StaffListWidget* m_list;
};
