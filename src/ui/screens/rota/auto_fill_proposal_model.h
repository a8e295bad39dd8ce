#pragma once
// The proposals of an auto-fill run as tick-box rows, sorted by slot
// identifier: "{slot label}  →  {name}" with the score summary beneath.
// Everything is ticked at first.
#include "services/engine/assignment_map.h"
#include "services/engine/auto_scheduler.h"

#include <QAbstractListModel>
#include <vector>

class AutoFillProposalModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ReasonRole = Qt::UserRole + 1, SlotIdRole };

    AutoFillProposalModel(const ScheduleResult& result, const QList<ServiceUserModel>& clients,
                          const QList<ShiftPattern>& patterns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int selectedCount() const;
    // Unticks everything when everything is ticked, else ticks everything.
    void toggleAll();
    // The ticked proposals in the order the scheduler made them.
    AssignmentMap accepted() const;

private:
    struct Row {
        QString title;
        QString reason;
        size_t order = 0;  // place in m_proposals
        bool selected = true;
    };
    const QString& slotOf(const Row& row) const { return m_proposals[row.order].first; }

    std::vector<std::pair<QString, EmployeeModel>> m_proposals;  // the scheduler's order
    std::vector<Row> m_rows;
};
