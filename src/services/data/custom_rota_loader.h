#pragma once
// Reads what the custom rota view lists: staff, clients and shift patterns,
// then the live rota of a range, with the reads that report failures, and
// reads the rows out of it off the calling thread.
#include "models/result.h"
#include "services/engine/custom_rota_rows.h"

#include <QDate>
#include <QFuture>
#include <memory>
#include <vector>

class DataService;

struct CustomRotaData {
    QList<EmployeeModel> staff;
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    AssignmentMap assignments;  // the live rota of the range
    std::shared_ptr<const std::vector<CustomRotaRow>> rows;
};

class CustomRotaLoader {
public:
    // Everything, for the days from first to last.
    static QFuture<Result<CustomRotaData>> load(DataService& data, const QDate& first, const QDate& last);
    // The rota of another range over the records already held.
    static QFuture<Result<CustomRotaData>> loadRange(DataService& data, CustomRotaData held, const QDate& first,
                                                     const QDate& last);
};
