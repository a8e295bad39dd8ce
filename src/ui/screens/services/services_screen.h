#pragma once
// The service locations: a live list of cards, a button for a new location,
// a dialog to add or rename one, and a delete that does not ask. Staff and
// clients store a location's name, so renaming or deleting one leaves them
// as they are.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QWidget>

class CardListView;
class DataService;
class RecordListArea;

class LocationListModel : public RecordListModel<LocationModel> {
    Q_OBJECT
public:
    using RecordListModel<LocationModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class ServicesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ServicesScreen(DataService& data, QWidget* parent = nullptr);

    LocationListModel* model() const { return m_model; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }

    // Opens the dialog for a new location, or for the location of that id.
    void openDialog(const std::optional<LocationModel>& location = std::nullopt);
    void deleteLocation(const QString& id);

private:
    DataService& m_data;
    LocationListModel* m_model;
    CardListView* m_view;
    RecordListArea* m_area;
};
