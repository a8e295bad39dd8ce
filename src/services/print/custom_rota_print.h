#pragma once
// What the custom rota view prints: its loaded live rota narrowed by the
// view's range and filters, as generateListPdfBytes takes it. Shared by the
// screen's print action and cobalune-cli's "pdf list".
#include "models/models.h"
#include "services/data/data_service.h"
#include "services/engine/custom_rota_rows.h"

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QList>
#include <QString>
#include <optional>

struct CustomRotaPrintInput {
    AssignmentMap assignments;
    QList<ServiceUserModel> clients;
    QList<QDate> dates;
    QList<ShiftPattern> patterns;
};

// Dates: the range start and each following day up to the range end (none
// when the start lies after the end). Clients and patterns: all, or the one
// a filter names. Assignments: all, or those of the filtered staff member.
CustomRotaPrintInput customRotaPrintInput(const AssignmentMap& loaded, const QList<ServiceUserModel>& clients,
                                          const QList<ShiftPattern>& patterns, const QDate& rangeStart,
                                          const QDate& rangeEnd, const CustomRotaFilters& filters);

// What the custom view prints: the carer's week (RotaPdfService's staff
// week) when the staff filter names one of staff, else the staff allocation
// list. Empty bytes when the input has no days.
QFuture<QByteArray> customRotaPdfBytes(const CustomRotaPrintInput& input, const QList<EmployeeModel>& staff,
                                       const CustomRotaFilters& filters);

// One carer's live shifts from first to last, read as the custom view reads
// them and printed as it prints that carer's filter. Fails with an AppError
// when a read fails or no staff member has the identifier.
QFuture<QByteArray> staffWeekPdfBytes(DataService& data, const QString& staffId, const QDate& first,
                                      const QDate& last);
