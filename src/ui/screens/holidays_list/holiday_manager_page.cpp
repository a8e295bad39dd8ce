/*
 * Manages one employee's booked holidays and pending time-off requests on a page pushed onto a
 * PageStack. Adding or removing a day builds a new list, shows it at once and writes the whole
 * employee record; on failure the record is reloaded from the store. Pending requests are fetched
 * separately and rebuilt as cards with approve and deny buttons. Every write or reload sets m_busy
 * through setBusy, and each handler that changes data returns early while it is set.
 */
#include "ui/screens/holidays_list/holiday_manager_page.h"

#include "models/date_text.h"
#include "services/data/data_service.h"
#include "services/data/holiday_days.h"
#include "ui/screens/holidays_list/deny_request_dialog.h"
#include "ui/screens/holidays_list/holiday_list_model.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/when_done.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The action key is shared by the card action list and the actionTriggered handler.
const QString removeHoliday = QStringLiteral("Remove");
const QColor green(0xFF4CAF50);
const QColor red(0xFFF44336);
const QColor amber(0xFFFFC107);

const HelpTopic holidaysHelp{
    QStringLiteral("Staff Holidays"),
    {{QStringLiteral("What this screen does"),
      QStringLiteral("Book holidays per employee and approve or deny their time-off requests. Staff on holiday are "
                     "blocked from the rota that day.")},
     {QStringLiteral("Time-off requests"),
      QStringLiteral("Requests submitted from the staff portal appear at the top. Approving one automatically adds "
                     "the days to the employee's holidays.")}}};

// The font is set in pixels on a copy of the label's own font, so the other font settings carry
// over.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setAccessibleName(text);
    return label;
}

// The same colour is used for the icon and, through the style sheet, for the text.
QPushButton* textButton(const QString& label, const QString& icon, const QColor& colour, QWidget* parent) {
    auto* button = new QPushButton(MaterialIcon::icon(icon, colour), label, parent);
    button->setProperty("role", "textButton");
    button->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return button;
}

// The pixmap uses the parent's device pixel ratio so it stays sharp on high-density screens, which
// means parent must not be null.
QWidget* requestBadge(QWidget* parent) {
    auto* badge = new QLabel(parent);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(MaterialIcon::pixmap(QStringLiteral("hourglass_empty"), QColor(0xFF5D4037), 22,
                                          parent->devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(amber.name()));
    return badge;
}

}  // namespace

HolidayManagerPage::HolidayManagerPage(DataService& data, const EmployeeModel& staff, QWidget* parent)
    : QWidget(parent), m_data(data), m_staff(staff) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("%1 - Holidays").arg(staff.name), true, this);
    bar->addAction(new HelpButton(holidaysHelp, bar));
    connect(bar, &AppBar::backRequested, this, [this] {
        // Back pops this page only when it sits in a PageStack; otherwise nothing happens.
        if (PageStack* stack = PageStack::of(this)) stack->pop();
    });
    layout->addWidget(bar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->setSpacing(8);
    m_requestSection = new QWidget(this);
    auto* requests = new QVBoxLayout(m_requestSection);
    requests->setContentsMargins(0, 0, 0, 0);
    requests->addWidget(heading(QStringLiteral("Pending Requests"), m_requestSection));
    m_requestList = new QVBoxLayout;
    requests->addLayout(m_requestList);
    auto* divider = new QFrame(m_requestSection);
    divider->setFrameShape(QFrame::HLine);
    requests->addWidget(divider);
    // The section stays hidden until rebuildRequests finds at least one pending request.
    m_requestSection->hide();
    body->addWidget(m_requestSection);

    auto* bookedHeader = new QHBoxLayout;
    bookedHeader->addWidget(heading(QStringLiteral("Booked Holidays"), this), 1);
    m_addRange = textButton(QStringLiteral("Add Range"), QStringLiteral("date_range"),
                            QColor::fromRgba(AppTheme::current().primary), this);
    connect(m_addRange, &QPushButton::clicked, this, &HolidayManagerPage::chooseRange);
    bookedHeader->addWidget(m_addRange);
    body->addLayout(bookedHeader);

    m_holidays = new HolidayListModel(this);
    // The list starts from the record this page was opened with, in stored order; only reloadStaff
    // sorts it.
    m_holidays->setHolidays(staff.holidays);
    m_holidayList = new CardListView(this);
    m_holidayList->setModel(m_holidays);
    m_holidayList->setAccessibleName(QStringLiteral("Booked Holidays"));
    m_holidayList->setCardActions({{removeHoliday, QStringLiteral("delete"), true}});
    connect(m_holidayList, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        // The date comes from the model's UserRole, so removal goes by day, not by row.
        if (action == removeHoliday) removeDay(index.data(Qt::UserRole).toDate());
    });
    auto* none = new QLabel(QStringLiteral("No holidays booked."), this);
    none->setTextFormat(Qt::PlainText);
    none->setAlignment(Qt::AlignCenter);
    none->setProperty("textStyle", "muted");
    none->setAccessibleName(none->text());
    m_bookedArea = new QStackedWidget(this);
    m_bookedArea->addWidget(none);
    m_bookedArea->addWidget(m_holidayList);
    body->addWidget(m_bookedArea, 1);
    layout->addLayout(body, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("Add Holiday"), this);
    // The list keeps room at its end for the floating button, so the last card is never covered.
    m_holidayList->setEndRoom(add->footprint());
    m_add = add;
    connect(m_add, &QPushButton::clicked, this, &HolidayManagerPage::chooseDay);

    // This sets the button states and chooses the list or the "No holidays" page before any data
    // is loaded.
    setBusy(false);
    loadRequests();
}

const QList<QDateTime>& HolidayManagerPage::holidays() const { return m_holidays->holidays(); }

// Request buttons are found by search rather than kept in fields, because the cards are rebuilt;
// rebuildRequests calls this again for new buttons. Page 1 is the list and page 0 the empty
// notice.
void HolidayManagerPage::setBusy(bool busy) {
    m_busy = busy;
    m_add->setEnabled(!busy);
    m_addRange->setEnabled(!busy);
    m_holidayList->setEnabled(!busy);
    for (auto* button : m_requestSection->findChildren<QPushButton*>()) button->setEnabled(!busy);
    m_bookedArea->setCurrentIndex(m_holidays->rowCount() > 0 ? 1 : 0);
}

void HolidayManagerPage::chooseDay() {
    const QDate today = QDate::currentDate();
    // Days can be picked from 30 days back to 730 days ahead, starting at today.
    if (const auto day = DatePickerDialog::pick(this, today, today.addDays(-30), today.addDays(730),
                                                QStringLiteral("Add Holiday")))
        addDays(*day, *day);
}

void HolidayManagerPage::chooseRange() {
    const QDate today = QDate::currentDate();
    if (const auto range = DateRangePickerDialog::pick(this, std::nullopt, today.addDays(-30), today.addDays(730),
                                                       QStringLiteral("Add Holidays")))
        addDays(range->start, range->end.isValid() ? range->end : range->start);
}

void HolidayManagerPage::addDays(const QDate& first, const QDate& last) {
    if (m_busy) return;
    // Example: with 3 days booked, adding a range that covers two of them plus one new day gives 4
    // entries, so the list is saved.
    const QList<QDateTime> next = withHolidayDays(holidays(), first, last);
    // Days already booked change nothing and store nothing.
    if (next.size() == holidays().size()) return;
    saveHolidays(next);
}

void HolidayManagerPage::removeDay(const QDate& day) {
    // A day that is not booked is ignored, so nothing is written.
    if (m_busy || !hasHolidayDay(holidays(), day)) return;
    saveHolidays(withoutHolidayDay(holidays(), day));
}

void HolidayManagerPage::saveHolidays(const QList<QDateTime>& next) {
    EmployeeChanges edit;
    edit.holidays = next;
    // copyWith keeps every other field of the held record and changes only the holidays.
    const EmployeeModel updated = m_staff.copyWith(edit);
    // The list shows the new days before the write finishes; the held record changes only on
    // success.
    m_holidays->setHolidays(next);
    setBusy(true);
    whenDone(
        m_data.updateEmployee(updated.id, updated), this,
        [this, updated] {
            m_staff = updated;
            setBusy(false);
        },
        [this](const QString& error) {
            MessageBar::showError(this, error);
            // On failure the shown list may hold unsaved days, so it is replaced from the store.
            reloadStaff();
        });
}

void HolidayManagerPage::reloadStaff() {
    setBusy(true);
    whenDone(
        m_data.fetchEmployeeById(m_staff.id), this,
        [this](const std::optional<EmployeeModel>& fresh) {
            // With no record to write to, m_busy is left set. The list falls back to the last held
            // days, and the booked page is chosen directly, since setBusy is not called.
            if (!fresh) {
                // Edits stay off: there is no record to write them to.
                m_holidays->setHolidays(m_staff.holidays);
                MessageBar::showError(this, QStringLiteral("This staff member no longer exists"));
                m_bookedArea->setCurrentIndex(m_holidays->rowCount() > 0 ? 1 : 0);
                return;
            }
            m_staff = *fresh;
            QList<QDateTime> sorted = fresh->holidays;
            // The days are sorted when loaded from the store, with equal entries keeping their
            // order.
            std::stable_sort(sorted.begin(), sorted.end());
            m_holidays->setHolidays(sorted);
            setBusy(false);
        },
        [this](const QString& error) { MessageBar::showError(this, error); });
}

// Only pending requests are kept. On failure the previous cards and m_pending stay as they were.
void HolidayManagerPage::loadRequests() {
    whenDone(
        m_data.fetchTimeOffRequests(m_staff.id), this,
        [this](const QList<TimeOffRequestModel>& requests) {
            m_pending.clear();
            for (const auto& request : requests)
                if (request.status == TimeOffRequestStatus::pending) m_pending.append(request);
            rebuildRequests();
        },
        [this](const QString& error) { MessageBar::showError(this, error); });
}

void HolidayManagerPage::rebuildRequests() {
    // Taking item 0 until none remain empties the layout, and deleting each item's widget removes
    // the old cards along with their buttons.
    while (QLayoutItem* item = m_requestList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const TimeOffRequestModel& request : m_pending) {
        auto* card = new Card(m_requestSection);
        // The title shows the start and end dates, and also serves as the accessible description
        // of both buttons.
        const QString title = QStringLiteral("%1 — %2").arg(dateText(request.startDate.date(), QStringLiteral("dd MMM yyyy")),
                                                            dateText(request.endDate.date(), QStringLiteral("dd MMM yyyy")));
        card->setAccessibleName(request.note.isEmpty() ? title : title + QStringLiteral(", ") + request.note);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(requestBadge(card));
        auto* texts = new QVBoxLayout;
        auto* titleLabel = new QLabel(title, card);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setProperty("textStyle", "titleMedium");
        texts->addWidget(titleLabel);
        if (!request.note.isEmpty()) {
            auto* note = new QLabel(request.note, card);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setProperty("textStyle", "muted");
            texts->addWidget(note);
        }
        row->addLayout(texts, 1);
        auto* approveButton = textButton(QStringLiteral("Approve"), QStringLiteral("check"), green, card);
        approveButton->setAccessibleDescription(title);
        // The request is captured by value, so the button still has it after m_pending is rebuilt.
        connect(approveButton, &QPushButton::clicked, this, [this, request] { approve(request); });
        auto* denyButton = textButton(QStringLiteral("Deny"), QStringLiteral("close"), red, card);
        denyButton->setAccessibleDescription(title);
        connect(denyButton, &QPushButton::clicked, this, [this, request] { deny(request); });
        row->addWidget(approveButton);
        row->addWidget(denyButton);
        card->contentLayout()->addLayout(row);
        m_requestList->addWidget(card);
    }
    // setBusy runs again so the new buttons take the current busy state and the booked page is
    // chosen again.
    m_requestSection->setVisible(!m_pending.isEmpty());
    setBusy(m_busy);
}

void HolidayManagerPage::approve(const TimeOffRequestModel& request) {
    if (m_busy) return;
    setBusy(true);
    // Approval and denial both go through the data service. Whether approval succeeds or fails,
    // requests and staff are reloaded, and reloadStaff clears the busy state once the record
    // arrives.
    auto afterwards = [this] {
        loadRequests();
        reloadStaff();
    };
    whenDone(
        m_data.approveTimeOffRequest(request), this,
        [this, afterwards] {
            MessageBar::show(this, QStringLiteral("Request approved."), MessageKind::success);
            afterwards();
        },
        [this, afterwards](const QString& error) {
            MessageBar::show(this, QStringLiteral("Failed to approve: ") + error, MessageKind::error);
            afterwards();
        });
}

void HolidayManagerPage::deny(const TimeOffRequestModel& request) {
    if (m_busy) return;
    // The reason is asked for before the busy state is set. Cancelling changes nothing, while an
    // empty reason still denies.
    const std::optional<QString> reason = DenyRequestDialog::ask(this);
    if (!reason) return;
    setBusy(true);
    whenDone(
        m_data.denyTimeOffRequest(request.id, *reason), this,
        [this] {
            // Denial leaves booked holidays as they are, so only the request list is reloaded.
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Request denied."), MessageKind::success);
            loadRequests();
        },
        [this](const QString& error) {
            setBusy(false);
            MessageBar::show(this, QStringLiteral("Failed to deny: ") + error, MessageKind::error);
        });
}
