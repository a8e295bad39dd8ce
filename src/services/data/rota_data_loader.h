#pragma once
// Reads everything the engine needs for a range of days, the way the rota
// screen's auto-fill reads it, so that the program and cobalune-cli give the
// same answers on the same data. Any failed read fails the whole load: a
// caller that saves afterwards never works from a partial picture.
#include "models/result.h"
#include "services/engine/assignment_map.h"
#include "services/engine/scheduling_rules.h"
#include "services/store/local_store.h"

#include <QDate>
#include <QFuture>
#include <QList>
#include <QStringList>

class DataService;

struct RotaData {
    QList<EmployeeModel> staff;
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    QList<TrainingModel> trainings;
    QList<PriorityConfig> priorityConfigs;
    QList<ComplianceRecordModel> complianceRecords;
    QList<TeamLeaderAssignment> teamLeaders;  // from the first day to the day after the last
    AssignmentMap assignments;                // the rota of the range, as loaded
    // The range's day documents in both copies as read (the assignments come
    // from the same read), so a save or publish can tell whether another
    // program wrote them since.
    DocList draftDays, liveDays;
    QList<QDate> visibleDates;
    QStringList slotIds;
};

class RotaDataLoader {
public:
    // The days from first to last, both included; isDraft chooses the draft rota.
    static QFuture<Result<RotaData>> load(DataService& data, const QDate& first, const QDate& last, bool isDraft);
};
