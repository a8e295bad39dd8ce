#pragma once
// The custom rota view's flat list: one row per filled slot of the loaded
// live rota, narrowed by a range of days and by staff member, client and
// shift pattern. Rows are read from the map once per load; a change of range
// or filter only picks positions from them.
#include "services/engine/assignment_map.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct CustomRotaFilters {
    std::optional<QString> staffId;
    std::optional<QString> clientId;
    std::optional<QString> shiftId;
};

struct CustomRotaRow {
    QDate date;
    QString clientId;
    QString patternId;
    QString staffId;
    QString clientName;  // "Unknown Client" when the client is gone
    QString shiftName;   // the pattern identifier when the pattern is gone
    QString staffName;
    qint64 colorValue = 0;
};

// Every filled slot whose identifier has a client, a day and a pattern,
// earliest day first; rows of one day keep the map's order.
std::vector<CustomRotaRow> customRotaRows(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                          const QList<ShiftPattern>& patterns);

// The positions of the rows from first to last (calendar days, both
// included) that pass the filters, in row order. Nothing when first is after last.
std::vector<int> filterCustomRotaRows(const std::vector<CustomRotaRow>& rows, const QDate& first, const QDate& last,
                                      const CustomRotaFilters& filters);
