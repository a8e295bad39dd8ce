#pragma once
// Compliance records (checks and certificates with expiry dates), listed by
// staff name and coloured by their state today: green valid, orange expiring
// within 30 days, red expired, grey without expiry.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QDate>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QWidget>

class CardListView;
class DataService;
class RecordListArea;

class ComplianceListModel : public RecordListModel<ComplianceRecordModel> {
    Q_OBJECT
public:
    static constexpr int StaffNameRole = Qt::UserRole + 101;

    using RecordListModel<ComplianceRecordModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;

    // Names of the staff read when the screen opened; an unknown id is "Unknown".
    void setStaff(const QList<EmployeeModel>& staff);
    const QList<EmployeeModel>& staff() const { return m_staff; }
    QString employeeName(const QString& id) const;
    void setToday(const QDate& today);

private:
    QList<EmployeeModel> m_staff;
    QHash<QString, QString> m_names;
    QDate m_today = QDate::currentDate();
};

class ComplianceScreen : public QWidget {
    Q_OBJECT
public:
    explicit ComplianceScreen(DataService& data, QWidget* parent = nullptr);

    ComplianceListModel* model() const { return m_model; }
    QSortFilterProxyModel* sorted() const { return m_sorted; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }

    void showRecordDialog(const std::optional<ComplianceRecordModel>& initialRecord = std::nullopt);
    void confirmDelete(const ComplianceRecordModel& record);

private:
    void loadEmployees();

    DataService& m_data;
    ComplianceListModel* m_model;
    QSortFilterProxyModel* m_sorted;
    CardListView* m_view;
    RecordListArea* m_area;
};
