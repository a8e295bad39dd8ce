#pragma once
// Where a calendar export goes, asked without blocking: each question is a
// dialog opened with open() as a child of the screen, so a screen closed
// meanwhile takes its dialog along and a late result finds nobody to tell.
// The outcome is told on the message bar.
#include "models/date_range.h"
#include "services/data/custom_rota_loader.h"

#include <QStringList>

class DataService;
class QWidget;

namespace CalendarExportDialogs {

// A range of days, then a file ("{name} shifts.ics" in the documents folder
// at first); writes that staff member's live shifts of the range.
void askForStaff(QWidget* screen, DataService& data, const EmployeeModel& staff);
// A folder; writes one file per staff member with their live shifts of the
// days, from the records and rota held.
void askForEach(QWidget* screen, const CustomRotaData& held, const QStringList& staffIds, const DateRange& days);

}  // namespace CalendarExportDialogs
