#pragma once
// The staff list as a page of its own; a row opens that staff member's
// availability grid.
#include "ui/widgets/page_stack.h"

class DataService;
class StaffListWidget;

class ShiftAvailabilityListScreen : public PageStack {
    Q_OBJECT
public:
    explicit ShiftAvailabilityListScreen(DataService& data, QWidget* parent = nullptr);
    StaffListWidget* list() const { return m_list; }

private:
    StaffListWidget* m_list;
};
