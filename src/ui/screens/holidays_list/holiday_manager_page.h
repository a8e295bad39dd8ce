#pragma once
// One staff member's holidays: pending time-off requests to approve or deny,
// and the booked holidays with add (a day or a range) and remove. Every
// change stores the staff record at once; after an approval, and after any
// failed write, the page reads the record again before another edit, so an
// old list is never written over newer days.
#include "models/models.h"

#include <QWidget>

class DataService;
class HolidayListModel;
class CardListView;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class HolidayManagerPage : public QWidget {
    Q_OBJECT
public:
    HolidayManagerPage(DataService& data, const EmployeeModel& staff, QWidget* parent = nullptr);

    const QList<QDateTime>& holidays() const;
    const QList<TimeOffRequestModel>& pendingRequests() const { return m_pending; }
    // True while a write or a read-back runs; edits wait for it.
    bool isBusy() const { return m_busy; }
    CardListView* holidayList() const { return m_holidayList; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* addRangeButton() const { return m_addRange; }

    void addDays(const QDate& first, const QDate& last);
    void removeDay(const QDate& day);
    void approve(const TimeOffRequestModel& request);
    // Asks for the optional reason first.
    void deny(const TimeOffRequestModel& request);

private:
    void saveHolidays(const QList<QDateTime>& holidays);
    void reloadStaff();
    void loadRequests();
    void rebuildRequests();
    void setBusy(bool busy);
    void chooseDay();
    void chooseRange();

    DataService& m_data;
    EmployeeModel m_staff;  // as last read or stored
    QList<TimeOffRequestModel> m_pending;
    bool m_busy = false;

    HolidayListModel* m_holidays;
    QVBoxLayout* m_requestList;
    QWidget* m_requestSection;
    QStackedWidget* m_bookedArea;
    CardListView* m_holidayList;
    QPushButton* m_add;
    QPushButton* m_addRange;
};
