#pragma once
// The client register's cards: initials, name, address, group, location,
// staffing numbers and the size of the client's regular team.
#include "ui/widgets/record_list_model.h"

class ClientListModel : public RecordListModel<ServiceUserModel> {
    Q_OBJECT
public:
    using RecordListModel<ServiceUserModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;

    static QStringList cardLines(const ServiceUserModel& client);
    static QString avatarText(const ServiceUserModel& client);
};
