#pragma once
// The staff register's cards: avatar, name, "{role} • {hours}h • {place}",
// the groups and the date of birth.
#include "ui/widgets/record_list_model.h"

#include <QHash>

class EmployeeListModel : public RecordListModel<EmployeeModel> {
    Q_OBJECT
public:
    using RecordListModel<EmployeeModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;

    // Client names by identifier, so groups joined on the groups screen show by name.
    void setClientNames(QHash<QString, QString> namesById);
    QStringList cardLines(const EmployeeModel& staff) const;

private:
    QHash<QString, QString> m_clientNames;
};
