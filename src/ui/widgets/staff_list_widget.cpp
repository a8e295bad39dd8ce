/*
 * Shows the staff stream as cards in two modes. In browse mode, activating a row pushes a detail
 * page. In selection mode, each row has a checkbox and the model keeps a list of chosen ids.
 * StaffListModel turns each EmployeeModel into card roles, and it alone owns the selection. Ticks
 * from the view's checkbox (setData) and row activation both go through toggleSelection, which
 * refreshes the row and emits selectionChanged; the widget passes that on to the
 * onSelectionChanged callback. Search runs through a RecordFilterProxy. The view sees only proxy
 * indexes, so the widget maps each one back to a source row before reading the record.
 */
#include "ui/widgets/staff_list_widget.h"

#include "services/data/data_service.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/sort_choice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

StaffListModel::StaffListModel(std::function<CardSubtitle(const EmployeeModel&)> subtitleBuilder, bool selectionMode,
                               QStringList selectedIds, QObject* parent)
    : RecordListModel<EmployeeModel>(parent), m_subtitle(std::move(subtitleBuilder)), m_selectionMode(selectionMode),
      m_selectedIds(std::move(selectedIds)) {}

QVariant StaffListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const EmployeeModel& staff = record(index.row());
    // With no subtitle builder, the line under the name is the staff member's role in the default
    // colour, not bold.
    const CardSubtitle subtitle = m_subtitle ? m_subtitle(staff) : CardSubtitle{staff.role, {}, false};
    switch (role) {
    case Qt::DisplayRole:
        return staff.name;
    case Qt::AccessibleTextRole:
        // Screen readers hear the name and subtitle together, for example "Ann Lee, Nurse".
        return QStringLiteral("%1, %2").arg(staff.name, subtitle.text);
    case IdRole:
        return staff.id;
    case RoleRole:
        return staff.role;
    case CardRole::Lines:
        return QStringList{subtitle.text};
    case CardRole::FirstLineColor:
        return subtitle.color;
    case CardRole::FirstLineBold:
        return subtitle.bold;
    case CardRole::AvatarText:
        return initialOf(staff.name);
    case CardRole::AvatarColor:
        // colorValue is read as an ARGB value, so its alpha byte is kept.
        return QColor::fromRgba(QRgb(staff.colorValue));
    case CardRole::Highlighted:
        // Highlighting follows the id list in both modes, so ids passed in at construction are
        // highlighted even in browse mode.
        return m_selectedIds.contains(staff.id);
    case Qt::CheckStateRole:
        // Without selection mode no check state is returned, so the view draws no checkbox.
        if (!m_selectionMode) return {};
        return m_selectedIds.contains(staff.id) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags StaffListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = RecordListModel<EmployeeModel>::flags(index);
    if (m_selectionMode && index.isValid()) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool StaffListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_selectionMode || role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const QString id = record(index.row()).id;
    // Toggling only when the requested state differs keeps a repeated "checked" from unchecking
    // the row. The call still returns true when nothing changed.
    if ((value.toInt() == Qt::Checked) != m_selectedIds.contains(id)) toggleSelection(id);
    return true;
}

void StaffListModel::toggleSelection(const QString& id) {
    // removeOne returns false when the id is absent, so the same call both deselects and selects.
    // Appending keeps ids in the order they were chosen, for example "a" then "c" gives ["a",
    // "c"].
    if (!m_selectedIds.removeOne(id)) m_selectedIds.append(id);
    for (int row = 0; row < rowCount(); ++row) {
        if (record(row).id != id) continue;
        // Only the first row with this id is refreshed, and only its highlight and check roles,
        // instead of the whole model.
        emit dataChanged(index(row), index(row), {CardRole::Highlighted, Qt::CheckStateRole});
        break;
    }
    // The full list is emitted, not just the changed id, so listeners can replace their copy.
    emit selectionChanged(m_selectedIds);
}

StaffListWidget::StaffListWidget(DataService& data, StaffListOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    // The model, the proxy and the other children are parented to the widget, which ties their
    // lifetimes to it.
    m_model = new StaffListModel(m_options.subtitleBuilder, m_options.selectionMode, m_options.initialSelectedIds, this);
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    // Search text is matched against the name and the role, so typing a job title finds everyone
    // who holds it.
    m_proxy->setSearchRoles({Qt::DisplayRole, StaffListModel::RoleRole});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Selection mode has no app bar, because the surrounding dialog or form supplies the heading.
    if (!m_options.selectionMode) layout->addWidget(new AppBar(m_options.title, false, this));

    m_search = new SearchField(QStringLiteral("Search staff..."), QStringLiteral("Search staff"), this);
    auto* searchStrip = new QWidget(this);
    auto* searchRow = new QHBoxLayout(searchStrip);
    // In a dialog the search field sits straight under the heading above it.
    if (m_options.selectionMode) searchRow->setContentsMargins(0, 0, 0, 8);
    else searchRow->setContentsMargins(16, 8, 16, 8);
    searchRow->setSpacing(16);
    searchRow->addWidget(m_search, 1);
    if (!m_options.selectionMode && !m_options.sortKey.isEmpty()) {
        m_sort = new SortChoice(m_options.sortKey, QStringLiteral("Sort staff by"), m_proxy, searchStrip);
        searchRow->addWidget(m_sort);
    } else {
        // Without a sort choice nothing else sets the proxy's order, so name order is fixed here.
        m_proxy->setOrder(RecordOrder::name);
    }
    layout->addWidget(searchStrip);

    m_view = new CardListView(this);
    m_view->setModel(m_proxy);
    m_view->setAccessibleName(m_options.selectionMode ? QStringLiteral("Staff List") : m_options.title);
    m_view->setTrailing(m_options.selectionMode ? CardListView::Trailing::checkbox : CardListView::Trailing::chevron);
    auto* empty = new EmptyState(QStringLiteral("people"), QStringLiteral("No staff found"), QString(), this);
    m_area = new RecordListArea(m_model, m_proxy, m_view, empty, this);
    layout->addWidget(m_area, 1);

    connect(m_search, &QLineEdit::textChanged, m_proxy, &RecordFilterProxy::setSearchText);
    connect(m_view, &CardListView::cardActivated, this, &StaffListWidget::activate);
    connect(m_model, &StaffListModel::selectionChanged, this, [this](const QStringList& ids) {
        if (m_options.onSelectionChanged) m_options.onSelectionChanged(ids);
    });
    // The model is handed a function that opens the employee stream; the model supplies the
    // context object and the event handler.
    m_model->subscribe([&data](QObject* context, StreamCallback<EmployeeModel> onEvent) {
        return data.streamEmployees(context, std::move(onEvent));
    });
}

void StaffListWidget::activate(const QModelIndex& index) {
    // The view's index belongs to the proxy, so it is mapped back before reading the record.
    const EmployeeModel& staff = m_model->record(m_proxy->mapToSource(index).row());
    if (m_options.selectionMode) {
        m_model->toggleSelection(staff.id);
        return;
    }
    if (!m_options.detailBuilder) return;
    // Nothing opens when no enclosing PageStack is found.
    if (PageStack* stack = PageStack::of(this)) stack->push(m_options.detailBuilder(staff));
}
