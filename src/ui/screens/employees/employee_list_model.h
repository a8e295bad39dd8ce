#pragma once
// The staff register's cards: avatar, name, "{role} • {hours}h • {place}",
// the groups and the date of birth.
#include "ui/widgets/record_list_model.h"

class EmployeeListModel : public RecordListModel<EmployeeModel> {
    Q_OBJECT
public:
    using RecordListModel<EmployeeModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;

    static QStringList cardLines(const EmployeeModel& staff);
};
