#pragma once
// Training sessions and who attends them: a live list of cards, a button for
// a new training, the edit dialog and a delete that asks first. Attending
// staff are blocked from the rota on every day of the session.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QWidget>

class CardListView;
class DataService;
class RecordListArea;

// "06 May 2024" for one day, "06 May - 08 May 2024" for a span.
QString trainingDatesText(const TrainingModel& training);

class TrainingListModel : public RecordListModel<TrainingModel> {
    Q_OBJECT
public:
    using RecordListModel<TrainingModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class TrainingManagementScreen : public QWidget {
    Q_OBJECT
public:
    explicit TrainingManagementScreen(DataService& data, QWidget* parent = nullptr);

    TrainingListModel* model() const { return m_model; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }

    void showTrainingDialog(const std::optional<TrainingModel>& initialTraining = std::nullopt);
    void confirmDelete(const TrainingModel& training);

private:
    DataService& m_data;
    TrainingListModel* m_model;
    CardListView* m_view;
    RecordListArea* m_area;
};
