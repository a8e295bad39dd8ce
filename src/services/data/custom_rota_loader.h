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

// Cheap to copy: a year of a large service is hundreds of thousands of
// slots, shared rather than copied, and released on the reading thread when
// a newer range replaces it.
struct CustomRotaData {
    QList<EmployeeModel> staff;
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    std::shared_ptr<const AssignmentMap> assignments = std::make_shared<const AssignmentMap>();  // the live rota of the range
    std::shared_ptr<const std::vector<CustomRotaRow>> rows = std::make_shared<const std::vector<CustomRotaRow>>();
};

class CustomRotaLoader {
public:
    // Everything, for the days from first to last.
    static QFuture<Result<CustomRotaData>> load(DataService& data, const QDate& first, const QDate& last);
    // The rota of another range over the records already held; the rota and
    // rows held are let go on the reading thread.
    static QFuture<Result<CustomRotaData>> loadRange(DataService& data, CustomRotaData held, const QDate& first,
                                                     const QDate& last);
};
