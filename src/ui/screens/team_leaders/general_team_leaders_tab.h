#pragma once
// Every staff member with a switch for the organisation-wide team leader
// flag. A switch stores the flag at once; the list then follows the stream,
// and a failed write shows the error with the stored flag again.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QWidget>

class CardListView;
class DataService;
class RecordFilterProxy;
class RecordListArea;
class SortChoice;

class GeneralTeamLeaderModel : public RecordListModel<EmployeeModel> {
    Q_OBJECT
public:
    using RecordListModel<EmployeeModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Asks for the flag to be stored; the row changes only when the stream says so.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Repaints a row from the stored record (after a failed write).
    void showStored(const QString& id);

signals:
    void flagRequested(const EmployeeModel& staff, bool isGeneralTeamLeader);
};

class GeneralTeamLeadersTab : public QWidget {
    Q_OBJECT
public:
    explicit GeneralTeamLeadersTab(DataService& data, QWidget* parent = nullptr);
    GeneralTeamLeaderModel* model() const { return m_model; }
    SortChoice* sortChoice() const { return m_sort; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }

    void setFlag(const EmployeeModel& staff, bool isGeneralTeamLeader);

private:
    DataService& m_data;
    GeneralTeamLeaderModel* m_model;
    RecordFilterProxy* m_order;
    SortChoice* m_sort;
    CardListView* m_view;
    RecordListArea* m_area;
};
