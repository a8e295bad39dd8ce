#pragma once
// "Staff Holidays": the staff list, each row counting the person's booked
// holidays; a row opens that person's holiday manager.
#include "ui/widgets/page_stack.h"

class DataService;
class StaffListWidget;

class HolidaysListScreen : public PageStack {
    Q_OBJECT
public:
    explicit HolidaysListScreen(DataService& data, QWidget* parent = nullptr);
    StaffListWidget* staffList() const { return m_list; }

private:
    StaffListWidget* m_list;
};
