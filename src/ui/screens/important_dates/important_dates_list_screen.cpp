/*
 * Edits one client's important dates. m_dates is a working copy shown through a date-sorted model,
 * and each add or delete writes the whole client at once through saveClient. While a save runs,
 * m_saving is set and the screen is disabled, and the add, delete and save-and-close paths return
 * early. A failed delete puts the removed date back, and Save & Close leaves the page only when
 * its save succeeds.
 */
#include "ui/screens/important_dates/important_dates_list_screen.h"

#include "services/data/data_service.h"
#include "ui/screens/important_dates/add_important_date_dialog.h"
#include "ui/screens/important_dates/important_date_list_model.h"
#include "ui/screens/important_dates/important_dates_help.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/when_done.h"

#include <QDateTime>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString assignStaff = QStringLiteral("Assign Staff");
const QString deleteAction = QStringLiteral("Delete");
}  // namespace

ImportantDatesManagerScreen::ImportantDatesManagerScreen(DataService& data, ServiceUserModel client, QWidget* parent)
    : QWidget(parent), m_data(data), m_client(std::move(client)), m_dates(m_client.importantDates) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("%1 - Important Dates").arg(m_client.name), true);
    // Back pops the page without a further save.
    connect(bar, &AppBar::backRequested, this, [this] {
        if (PageStack* stack = PageStack::of(this)) stack->pop();
    });
    bar->addAction(new HelpButton(importantDatesHelp()));
    m_saveClose = iconButton(QStringLiteral("save"), QStringLiteral("Save & Close"));
    connect(m_saveClose, &QToolButton::clicked, this, &ImportantDatesManagerScreen::saveAndClose);
    bar->addAction(m_saveClose);
    layout->addWidget(bar);

    m_model = new ImportantDateListModel(ImportantDateListModel::Style::page, this);
    m_view = new CardListView;
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Important Dates"));
    m_view->setCardActions({{assignStaff, QStringLiteral("person_add")}, {deleteAction, QStringLiteral("delete_outline"), true}});
    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        if (action == assignStaff)
            MessageBar::show(this, QStringLiteral("Staff assignment feature coming in Sprint 2.2"));
        else if (action == deleteAction)
            deleteAt(index.data(ImportantDateListModel::PositionRole).toInt());
    });
    m_empty = new EmptyState(QStringLiteral("event_busy"), QStringLiteral("No important dates added"),
                             QStringLiteral("Tap the button below to add an important date"));
    m_body = new QStackedWidget;
    m_body->addWidget(m_empty);
    m_body->addWidget(m_view);
    layout->addWidget(m_body, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("Add Date"), this);
    // The list leaves room at its end the size of the floating button.
    m_view->setEndRoom(add->footprint());
    connect(add, &QPushButton::clicked, this, &ImportantDatesManagerScreen::openAddDialog);
    showDates();
}

void ImportantDatesManagerScreen::showDates() {
    m_model->setDates(m_dates);
    // The empty state replaces the list whenever no dates remain, including after a delete.
    m_body->setCurrentWidget(m_dates.isEmpty() ? static_cast<QWidget*>(m_empty) : m_view);
}

void ImportantDatesManagerScreen::saveClient(std::function<void()> onSuccess,
                                              std::function<void(const QString&)> onFailure) {
    m_saving = true;
    setEnabled(false);
    // A copy of the client carrying the working dates is sent; m_client itself is left unchanged.
    ServiceUserModel client = m_client;
    client.importantDates = m_dates;
    // Both outcomes clear m_saving and re-enable the screen before the caller's callback runs, so
    // that callback may start another save.
    whenDone(
        m_data.updateServiceUser(client.id, client), this,
        [this, onSuccess] {
            m_saving = false;
            setEnabled(true);
            onSuccess();
        },
        [this, onFailure](const QString& error) {
            m_saving = false;
            setEnabled(true);
            onFailure(error);
        });
}

void ImportantDatesManagerScreen::openAddDialog() {
    if (m_saving) return;
    AddImportantDateDialog dialog(this);
    // A cancelled dialog, or one accepted without a range, adds nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.range()) return;
    const DateRange range = *dialog.range();
    ImportantDateModel date;
    // The id is "k" followed by the current milliseconds times 1000; at 5 ms it would read
    // "k5000".
    date.id = QStringLiteral("k%1").arg(QDateTime::currentMSecsSinceEpoch() * 1000);
    date.date = range.start.startOfDay();
    // A one-day pick leaves endDate unset, so the card shows no range line.
    if (range.end != range.start) date.endDate = range.end.startOfDay();
    // "Manual" is not one of the edit dialog's types and shows the generic icon in manager style.
    date.type = QStringLiteral("Manual");
    date.description = dialog.requirement();
    date.requirement = dialog.requirement();
    addDate(date);
}

void ImportantDatesManagerScreen::addDate(const ImportantDateModel& date) {
    m_dates.append(date);
    // The new date shows at once, before the save completes.
    showDates();
    saveClient([this] { MessageBar::show(this, QStringLiteral("Important date added"), MessageKind::success); },
               [this](const QString& error) {
                   MessageBar::show(this, QStringLiteral("Error saving: %1").arg(error), MessageKind::error);
               });
}

void ImportantDatesManagerScreen::deleteAt(int position) {
    // Out-of-range positions, and any call made during a save, are ignored before the confirmation
    // is asked.
    if (m_saving || position < 0 || position >= m_dates.size()) return;
    if (!ConfirmDialog::ask(this, QStringLiteral("Delete Important Date"),
                            QStringLiteral("Are you sure you want to delete this important date?"),
                            QStringLiteral("Delete"), true))
        return;
    const ImportantDateModel removed = m_dates.takeAt(position);
    showDates();
    saveClient([this] { MessageBar::show(this, QStringLiteral("Important date deleted"), MessageKind::success); },
               [this, position, removed](const QString& error) {
                   // The removed date goes back to its old position, capped at the list's end.
                   // Removing position 3 from a list that now holds 2 dates puts it back at 2.
                   m_dates.insert(std::min(position, int(m_dates.size())), removed);
                   showDates();
                   MessageBar::show(this, QStringLiteral("Error deleting: %1").arg(error), MessageKind::error);
               });
}

void ImportantDatesManagerScreen::saveAndClose() {
    if (m_saving) return;
    saveClient(
        [this] {
            MessageBar::show(this, QStringLiteral("Important dates saved successfully"), MessageKind::success);
            // The page is popped only after a successful save; on failure it stays open and shows
            // the error.
            if (PageStack* stack = PageStack::of(this)) stack->pop();
        },
        [this](const QString& error) {
            MessageBar::show(this, QStringLiteral("Error saving: %1").arg(error), MessageKind::error);
        });
}
