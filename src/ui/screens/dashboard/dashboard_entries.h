#pragma once
// The rows of the dashboard's five cards: title, subtitle and the screen a
// tap opens, written from the loaded records and today's date.
#include "services/data/dashboard_loader.h"
#include "ui/layout/app_screen.h"

#include <QList>
#include <QString>

struct DashboardEntry {
    QString title;
    QString subtitle;
    NavigationRequest request;
};

namespace DashboardEntries {

QList<DashboardEntry> unfilledShifts(const QList<UnfilledShift>& shifts);
QList<DashboardEntry> serviceEndDates(const DashboardBase& base, const QDate& today);
QList<DashboardEntry> importantDatesNeedingStaff(const DashboardBase& base, const QDate& today);
QList<DashboardEntry> expiringCompliance(const DashboardBase& base, const QDate& today);
QList<DashboardEntry> pendingTimeOff(const DashboardBase& base);

}  // namespace DashboardEntries
