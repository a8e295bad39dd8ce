#pragma once
// A record list of plain named items, for tests of the list widgets.
#include "ui/widgets/record_list_model.h"

#include <QString>

namespace test {

struct Item {
    QString id;
    QString name;
};

class ItemModel : public RecordListModel<Item> {
public:
    using RecordListModel<Item>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole) return record(index.row()).name;
        if (role == IdRole) return record(index.row()).id;
        return {};
    }
};

}  // namespace test
