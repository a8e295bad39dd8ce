/*
 * Lists every staff member as a card with a checkbox for the general team leader flag, and stores
 * a change at once. A checkbox toggle (through setData and flagRequested) and a card activation
 * both end in setFlag, which writes an edited copy of the employee. The model never changes its
 * rows itself: the employee stream replaces them. After a failed write, showStored makes the view
 * read the stored flag again before the error is shown. A RecordFilterProxy between model and view
 * supplies the order chosen in the sort control.
 */
#include "ui/screens/team_leaders/general_team_leaders_tab.h"

#include "services/data/data_service.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/sort_choice.h"
#include "ui/widgets/when_done.h"

#include <QVBoxLayout>

QVariant GeneralTeamLeaderModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const EmployeeModel& staff = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return staff.name;
    case Qt::AccessibleTextRole:
        // Reads out name, role and the flag in words, so the row's state is conveyed without the
        // checkbox.
        return QStringLiteral("%1, %2, %3")
            .arg(staff.name, staff.role,
                 staff.isGeneralTeamLeader ? QStringLiteral("General Team Leader")
                                           : QStringLiteral("not a General Team Leader"));
    case IdRole:
        return staff.id;
    case CardRole::Lines:
        return QStringList{staff.role};
    case CardRole::AvatarText:
        return initialOf(staff.name);
    case CardRole::AvatarColor:
        // colorValue holds the avatar colour as a packed ARGB value.
        return QColor::fromRgba(QRgb(staff.colorValue));
    case Qt::CheckStateRole:
        return staff.isGeneralTeamLeader ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags GeneralTeamLeaderModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = RecordListModel<EmployeeModel>::flags(index);
    // Only valid indexes are made checkable; the box's state comes from CheckStateRole in data.
    if (index.isValid()) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool GeneralTeamLeaderModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Anything other than a check state change on a valid row is refused.
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    const EmployeeModel& staff = record(index.row());
    const bool wanted = value.toInt() == Qt::Checked;
    // The record is left untouched and no dataChanged is emitted, so data keeps returning the
    // stored flag until the stream delivers the update. A value equal to the stored flag requests
    // nothing.
    if (wanted != staff.isGeneralTeamLeader) emit flagRequested(staff, wanted);
    return true;
}

void GeneralTeamLeaderModel::showStored(const QString& id) {
    // Emits dataChanged for the check state of each row holding that id, so views repaint from the
    // unchanged record.
    for (int row = 0; row < rowCount(); ++row)
        if (record(row).id == id) emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

GeneralTeamLeadersTab::GeneralTeamLeadersTab(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    m_model = new GeneralTeamLeaderModel(this);
    m_order = new RecordFilterProxy(this);
    m_order->setSourceModel(m_model);
    m_sort = new SortChoice(QStringLiteral("sort/general_team_leaders"), QStringLiteral("Sort staff by"), m_order, this);
    m_sort->setContentsMargins(16, 0, 16, 4);
    layout->addWidget(m_sort, 0, Qt::AlignRight);
    m_view = new CardListView(this);
    // The view shows the proxy, so its indexes are proxy indexes and must be mapped back before
    // records are read.
    m_view->setModel(m_order);
    m_view->setTrailing(CardListView::Trailing::checkbox);
    m_view->setAccessibleName(QStringLiteral("General Team Leaders"));
    connect(m_view, &CardListView::cardActivated, this, [this](const QModelIndex& index) {
        // The proxy index is mapped to a source row; activating a card flips the stored flag, the
        // same as ticking its box.
        const EmployeeModel& staff = m_model->record(m_order->mapToSource(index).row());
        setFlag(staff, !staff.isGeneralTeamLeader);
    });
    connect(m_model, &GeneralTeamLeaderModel::flagRequested, this, &GeneralTeamLeadersTab::setFlag);
    auto* empty = new EmptyState(QStringLiteral("people"), QStringLiteral("No staff yet"), {}, this);
    // Receives both the source model and the proxy the view shows.
    m_area = new RecordListArea(m_model, m_order, m_view, empty, this);
    layout->addWidget(m_area);
    // The employee stream fills and refreshes the model; rows change only through it.
    m_model->subscribe([&data](QObject* context, StreamCallback<EmployeeModel> onEvent) {
        return data.streamEmployees(context, std::move(onEvent));
    });
}

void GeneralTeamLeadersTab::setFlag(const EmployeeModel& staff, bool isGeneralTeamLeader) {
    EmployeeChanges edit;
    edit.isGeneralTeamLeader = isGeneralTeamLeader;
    // The change set carries only the flag, so the copy differs from the record as read in that
    // field alone.
    const EmployeeModel updated = staff.copyWith(edit);
    whenDone(
        m_data.updateEmployee(updated.id, updated), this, [] {},
        [this, id = staff.id](const QString& error) {
            // Repaints the row from the stored record so it shows the flag that was actually kept.
            m_model->showStored(id);
            MessageBar::showError(this, error);
        });
}
