#pragma once
// The one reusable list of staff members, live from the staff change stream
// and searchable by name or role. Browse mode is a page with a title whose
// rows open a page the caller builds; selection mode sits in a dialog or
// form, each row with a checkbox, and reports the selected identifiers (in
// the order chosen) after every change. Rows are in name order; a browse list
// with a sort key offers the other orders too and remembers the choice.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QColor>
#include <QWidget>
#include <functional>

class CardListView;
class DataService;
class QLineEdit;
class RecordFilterProxy;
class RecordListArea;
class SortChoice;

// The line under a staff member's name.
struct CardSubtitle {
    QString text{};
    QColor color{};  // none: the muted text colour
    bool bold = false;
};

struct StaffListOptions {
    QString title{};
    QString sortKey{};  // the preference keeping a browse list's order ("sort/holidays")
    std::function<QWidget*(const EmployeeModel&)> detailBuilder{};
    std::function<CardSubtitle(const EmployeeModel&)> subtitleBuilder{};
    bool selectionMode = false;
    QStringList initialSelectedIds{};
    std::function<void(const QStringList&)> onSelectionChanged{};
};

class StaffListModel : public RecordListModel<EmployeeModel> {
    Q_OBJECT
public:
    static constexpr int RoleRole = Qt::UserRole + 101;

    StaffListModel(std::function<CardSubtitle(const EmployeeModel&)> subtitleBuilder, bool selectionMode,
                   QStringList selectedIds, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const QStringList& selectedIds() const { return m_selectedIds; }
    // Removes the identifier when selected, appends it otherwise.
    void toggleSelection(const QString& id);

signals:
    void selectionChanged(const QStringList& ids);

private:
    std::function<CardSubtitle(const EmployeeModel&)> m_subtitle;
    bool m_selectionMode;
    QStringList m_selectedIds;
};

class StaffListWidget : public QWidget {
    Q_OBJECT
public:
    StaffListWidget(DataService& data, StaffListOptions options, QWidget* parent = nullptr);

    StaffListModel* model() const { return m_model; }
    RecordFilterProxy* proxy() const { return m_proxy; }
    CardListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }
    QLineEdit* searchField() const { return m_search; }
    SortChoice* sortChoice() const { return m_sort; }
    QStringList selectedIds() const { return m_model->selectedIds(); }

private:
    void activate(const QModelIndex& index);

    StaffListOptions m_options;
    StaffListModel* m_model;
    RecordFilterProxy* m_proxy;
    CardListView* m_view;
    RecordListArea* m_area;
    QLineEdit* m_search;
    SortChoice* m_sort = nullptr;
};
