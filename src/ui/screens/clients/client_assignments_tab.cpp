/*
 * Lists clients as cards showing name, location and team leader, and lets the user pick a leader
 * from a drop-down laid over the card's leader box. ClientAssignmentsModel holds the clients
 * together with a staff list and an id-to-name map, and answers its roles from both;
 * LeaderDelegate paints the cards and supplies the drop-down. A pick does not change the model:
 * setData emits leaderChosen, and the tab writes the updated client through DataService. The staff
 * stream is opened first, and the client stream only after the first successful staff event.
 */
#include "ui/screens/clients/client_assignments_tab.h"

#include "services/data/data_service.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/sort_choice.h"
#include "ui/widgets/when_done.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Fixed card height returned by sizeHint for every row, which is what lets the view assume uniform
// item sizes.
constexpr int rowHeight = 72;
constexpr int boxWidth = 250;

// Used both to paint the box and to place the editor, so the drop-down covers exactly the painted
// box; a row at x 0–599, y 100–171 gives right() 599 and centre y 135, so the box starts at x 333,
// y 117.
QRect boxRect(const QRect& row) {
    return QRect(row.right() - boxWidth - 16, row.center().y() - 18, boxWidth, 36);
}

// Paints a client's card with its team leader box; the box becomes a
// drop-down of "None" and every staff member while edited.
class LeaderDelegate : public QStyledItemDelegate {
public:
    // m_model is the source model, not the proxy the view shows; it is used only to read the staff
    // list.
    LeaderDelegate(ClientAssignmentsModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {400, rowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ColorScheme& scheme = AppTheme::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(8, 4, -8, -4);
        QPainterPath shape;
        // The half-pixel inset puts the one-pixel border on pixel centres so antialiasing keeps it
        // crisp.
        shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter->fillPath(shape, QColor::fromRgba(scheme.surfaceContainerLow));
        const bool focused = option.state & QStyle::State_HasFocus;
        // A focused card gets a two-pixel border in the primary colour; any other card gets one
        // pixel in outlineVariant.
        painter->setPen(QPen(QColor::fromRgba(focused ? scheme.primary : scheme.outlineVariant), focused ? 2 : 1));
        painter->drawPath(shape);

        const QRect box = boxRect(option.rect);
        QFont name = option.font;
        name.setPixelSize(16);
        name.setBold(true);
        // The text column starts 16 px inside the card and ends 160 px before the box, leaving
        // room for the "Team Leader: " caption drawn in the 120 px just left of the box.
        const QRect text(card.left() + 16, card.top(), box.left() - card.left() - 160, card.height());
        painter->setFont(name);
        painter->setPen(QColor::fromRgba(scheme.onSurface));
        // The bold name is elided to the column width and sits in the card's top half; the
        // location goes in the bottom half.
        painter->drawText(text.adjusted(0, 8, 0, -card.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setFont(option.font);
        painter->setPen(QColor::fromRgba(scheme.onSurfaceVariant));
        painter->drawText(text.adjusted(0, card.height() / 2, 0, -8), Qt::AlignLeft | Qt::AlignTop,
                          index.data(ClientAssignmentsModel::LocationRole).toString());
        painter->setPen(QColor::fromRgba(scheme.onSurface));
        painter->drawText(QRect(box.left() - 120, box.top(), 116, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("Team Leader: "));
        painter->setPen(QColor::fromRgba(scheme.outline));
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setPen(QColor::fromRgba(scheme.onSurface));
        painter->drawText(box.adjusted(12, 0, -32, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(ClientAssignmentsModel::LeaderNameRole).toString());
        // A drop-down arrow drawn at the box's right edge, so the painted box looks like the
        // editor that replaces it.
        painter->drawText(box.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("▾"));
        painter->restore();
    }

    // Offers "None", carrying an empty id, first, then the staff sorted by NameOrder.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* box = new ChoiceBox(parent);
        box->setAccessibleName(QStringLiteral("Team Leader"));
        box->setPlaceholderText(QStringLiteral("Select Team Leader"));
        QList<ChoiceBox::Choice> people;
        people.reserve(m_model->staff().size());
        for (const EmployeeModel& staff : m_model->staff()) people.append({staff.name, staff.id});
        NameOrder::sort(people, [](const ChoiceBox::Choice& person) { return person.label; });
        box->setChoices(QList<ChoiceBox::Choice>{{QStringLiteral("None"), QString()}} + people);
        // findData gives -1 when no choice holds the id, and max turns that into 0, so a missing
        // or unknown leader opens on "None".
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toString())));
        // One pick commits and closes at once. The const_cast is needed because createEditor is
        // const while commitData and closeEditor are non-const signals.
        connect(box, &QComboBox::activated, this, [this, box] {
            auto* self = const_cast<LeaderDelegate*>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const auto* box = static_cast<ChoiceBox*>(editor);
        // With no current entry (index -1), nothing is written.
        if (box->currentIndex() >= 0) model->setData(index, box->currentData(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(boxRect(option.rect));
    }

private:
    ClientAssignmentsModel* m_model;
};

}  // namespace

// Swaps in the new staff list and rebuilds the id-to-name map. Every row's leader name and edit
// value depend on that map, so all rows are marked changed for those two roles.
void ClientAssignmentsModel::setStaff(const QList<EmployeeModel>& staff) {
    m_staff = staff;
    m_names.clear();
    m_names.reserve(staff.size());
    for (const EmployeeModel& e : staff) m_names.insert(e.id, e.name);
    // Skipped on an empty model, where index(0) would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {LeaderNameRole, Qt::EditRole});
}

QVariant ClientAssignmentsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ServiceUserModel& client = record(index.row());
    // A client with no leader id is looked up under an empty string.
    const QString leaderId = client.team_leader_id.value_or(QString());
    // A leader who is no longer among the staff reads as "None".
    const bool known = m_names.contains(leaderId);
    switch (role) {
    case Qt::DisplayRole:
        return client.name;
    case LocationRole:
        return client.location;
    case LeaderNameRole:
        return known ? m_names.value(leaderId) : QStringLiteral("None");
    case Qt::EditRole:
        // The delegate preselects from this id; an unknown leader becomes empty, so the editor
        // shows "None".
        return known ? leaderId : QString();
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2, Team Leader: %3")
            .arg(client.name, client.location, known ? m_names.value(leaderId) : QStringLiteral("None"));
    case IdRole:
        return client.id;
    default:
        return {};
    }
}

Qt::ItemFlags ClientAssignmentsModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = RecordListModel<ServiceUserModel>::flags(index);
    // Valid rows are made editable so the view's edit triggers can open the delegate's drop-down.
    return index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

// Always returns false, since the model is never changed here. When the chosen id differs from the
// current edit value, leaderChosen is emitted with the row's record; choosing the value already
// shown emits nothing.
bool ClientAssignmentsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    const QString chosen = value.toString();
    if (chosen == data(index, Qt::EditRole).toString()) return false;
    emit leaderChosen(record(index.row()), chosen);
    return false;
}

ClientAssignmentsTab::ClientAssignmentsTab(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    m_model = new ClientAssignmentsModel(this);
    // The view reads the clients through this proxy, never straight from m_model.
    m_order = new RecordFilterProxy(this);
    m_order->setSourceModel(m_model);
    m_sort = new SortChoice(QStringLiteral("sort/client_assignments"), QStringLiteral("Sort clients by"), m_order, this);
    m_sort->setContentsMargins(16, 0, 16, 4);
    m_view = new QListView;
    m_view->setModel(m_order);
    // The delegate gets the source model only for the staff list; the data it paints and writes
    // reaches it through proxy indexes.
    m_view->setItemDelegate(new LeaderDelegate(m_model, m_view));
    // A change of current row also opens the editor, so moving through the list with the keyboard
    // opens each row's drop-down.
    m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged |
                            QAbstractItemView::EditKeyPressed);
    m_view->setUniformItemSizes(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setAccessibleName(QStringLiteral("Client Assignments"));
    // A transparent viewport lets the painted cards sit on the parent's background.
    m_view->viewport()->setAutoFillBackground(false);
    m_area = new RecordListArea(m_model, m_order, m_view,
                                new EmptyState(QStringLiteral("person_pin"), QStringLiteral("No Service Users found."), {}));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(m_sort, 0, Qt::AlignRight);
    layout->addWidget(m_area);
    connect(m_model, &ClientAssignmentsModel::leaderChosen, this, &ClientAssignmentsTab::chooseLeader);

    // The clients are watched once the staff have arrived, so rows never show a leader's id.
    m_staffStream = data.streamEmployees(this, [this, &data](const Result<QList<EmployeeModel>>& event) {
        // A staff error goes to the model and returns before the flag is set, so the client stream
        // is not opened until a later staff event succeeds.
        if (!event.ok()) return m_model->setError(event.error());
        m_model->setStaff(event.value());
        // Later staff events only refresh the names; the clients are subscribed to once.
        if (m_watchingClients) return;
        m_watchingClients = true;
        // subscribe is handed a factory, so the model opens the client stream itself with its own
        // context and callback.
        m_model->subscribe([&data](QObject* context, StreamCallback<ServiceUserModel> onEvent) {
                return data.streamServiceUsers(context, std::move(onEvent));
            });
    });
}

void ClientAssignmentsTab::chooseLeader(const ServiceUserModel& client, const QString& staffId) {
    ServiceUserModel changed = client;
    // An empty id clears the leader (nullopt); the copy keeps every other field of the client.
    changed.team_leader_id = staffId.isEmpty() ? std::nullopt : std::optional(staffId);
    // Nothing happens here on success, and a failure shows its error in a message bar on this tab.
    whenDone(m_data.updateServiceUser(client.id, changed), this, [] {},
             [this](const QString& error) { MessageBar::showError(this, error); });
}
