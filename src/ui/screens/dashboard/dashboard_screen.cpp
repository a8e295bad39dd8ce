/*
 * Shows the dashboard: three count tiles and five DashboardCards on a scrolling page, stacked with
 * a full-screen loading view and an error view. reload runs from the constructor, the refresh
 * button, F5 and the error's retry. It fetches the base data, and each reply whose generation
 * number is no longer the newest is dropped. On success it fills the counts and four cards at
 * once, then starts a separate load for the unfilled-shifts card. That card shows its own loading
 * and error states and can retry alone. Activating any entry hands its NavigationRequest to the
 * navigate callback.
 */
#include "ui/screens/dashboard/dashboard_screen.h"

#include "ui/screens/dashboard/dashboard_card.h"
#include "ui/widgets/card.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/screen_bar.h"
#include "ui/widgets/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These index m_cards, which is filled in cardSpecs order, so both lists must keep the same order.
enum CardIndex { unfilledCard, endDatesCard, importantDatesCard, complianceCard, timeOffCard };

struct CardSpec {
    const char* icon;
    const char* title;
    const char* empty;
};

// Icon, title and empty text of each card, in CardIndex order.
constexpr CardSpec cardSpecs[] = {
    {"event_busy", "Unfilled Shifts (This Week)", "No unfilled shifts this week."},
    {"work_history", "Upcoming Contract/Service End Dates", "No contracts ending in the next 14 days."},
    {"event_note", "Upcoming Important Dates Needing Staff", "No unassigned important dates in the next 14 days."},
    {"verified_user", "Expiring Compliance Checks", "No compliance checks expiring in the next 30 days."},
    {"beach_access", "Pending Time Off Requests", "No pending time off requests."},
};

// A count tile: icon, the count in large bold figures, and its label.
QWidget* statTile(const QString& iconName, const QString& label, QLabel*& count) {
    // The count label goes back through the reference so the screen can update it; it reads "0"
    // until data arrives.
    auto* tile = new Card;
    tile->setAccessibleName(label);
    auto* icon = new IconLabel(iconName, QPalette::Highlight, 28);
    tile->contentLayout()->addWidget(icon);
    count = new QLabel(QStringLiteral("0"));
    count->setTextFormat(Qt::PlainText);
    QFont big = count->font();
    // The count is shown at 2.2 times the label's normal point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    count->setFont(big);
    tile->contentLayout()->addWidget(count);
    auto* caption = new QLabel(label);
    caption->setTextFormat(Qt::PlainText);
    caption->setProperty("textStyle", "muted");
    tile->contentLayout()->addWidget(caption);
    return tile;
}

}  // namespace

DashboardScreen::DashboardScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), m_data(context.data), m_navigate(context.navigate) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ScreenBar(QStringLiteral("Dashboard"));
    m_refresh = bar->addIconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"));
    connect(m_refresh, &QToolButton::clicked, this, &DashboardScreen::reload);
    column->addWidget(bar);

    m_stack = new QStackedWidget;
    m_loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* indicator = new LoadingIndicator(36);
    indicator->setAccessibleName(QStringLiteral("Loading"));
    loadingLayout->addWidget(indicator, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);
    m_error = new ErrorRetry;
    connect(m_error, &ErrorRetry::retryRequested, this, &DashboardScreen::reload);
    m_stack->addWidget(m_error);
    // The page is added last; the loading view is the first one shown.
    m_stack->addWidget(buildPage());
    column->addWidget(m_stack, 1);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 reloads from anywhere in the window that holds this screen.
    f5->setContext(Qt::WindowShortcut);
    connect(f5, &QShortcut::activated, this, &DashboardScreen::reload);
    // Loading starts as soon as the screen is built.
    reload();
}

QWidget* DashboardScreen::buildPage() {
    m_page = new QWidget;
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(16);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // This order fixes the m_counts indexes 0, 1 and 2 that showBase writes: staff, clients,
    // locations.
    const std::pair<const char*, const char*> tileSpecs[] = {
        {"people", "Active Staff"}, {"accessible", "Clients"}, {"location_on", "Locations"}};
    for (const auto& [icon, label] : tileSpecs) {
        QLabel* count = nullptr;
        tiles->addWidget(statTile(QString::fromLatin1(icon), QString::fromLatin1(label), count), 1);
        m_counts.append(count);
    }
    column->addLayout(tiles);

    for (const CardSpec& spec : cardSpecs) {
        auto* card = new DashboardCard(QString::fromLatin1(spec.icon), QString::fromUtf8(spec.title),
                                       QString::fromUtf8(spec.empty));
        connect(card, &DashboardCard::entryActivated, this, &DashboardScreen::openEntry);
        m_cards.append(card);
        column->addWidget(card);
    }
    // Only the unfilled-shifts card is ever given an error, so only its retry is connected; it
    // reloads just that card.
    connect(m_cards[unfilledCard], &DashboardCard::retryRequested, this, &DashboardScreen::loadUnfilledShifts);
    column->addStretch();

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, and with the horizontal bar off it never scrolls
    // sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_page);
    return m_scroll;
}

bool DashboardScreen::isLoading() const { return m_stack->currentWidget() == m_loading; }
QWidget* DashboardScreen::currentPage() const { return m_stack->currentWidget(); }
QWidget* DashboardScreen::dashboardPage() const { return m_scroll; }

void DashboardScreen::reload() {
    // Each call takes a new generation number. If two reloads run, giving 1 and 2, the reply for 1
    // finds m_baseLoad at 2 and is ignored.
    const int load = ++m_baseLoad;
    m_stack->setCurrentWidget(m_loading);
    // The continuation runs in this object's context; if the screen is destroyed first, the
    // continuation does not run.
    DashboardLoader::loadBase(m_data).then(this, [this, load](const Result<DashboardBase>& result) {
        if (load != m_baseLoad) return;
        if (!result.ok()) {
            m_error->setMessage(QStringLiteral("Failed to load dashboard: %1").arg(result.error()));
            m_stack->setCurrentWidget(m_error);
            return;
        }
        m_base = result.value();
        // Today is captured together with the base, so every card and the unfilled-shifts load use
        // the same date.
        m_today = QDate::currentDate();
        showBase();
        // This load must follow the base load because it reads m_base and m_today.
        loadUnfilledShifts();
    });
}

void DashboardScreen::showBase() {
    // Indexes follow the tile order in buildPage.
    m_counts[0]->setText(QString::number(m_base.activeStaffCount()));
    m_counts[1]->setText(QString::number(m_base.clients.size()));
    m_counts[2]->setText(QString::number(m_base.locationCount));
    m_cards[endDatesCard]->setEntries(DashboardEntries::serviceEndDates(m_base, m_today));
    m_cards[importantDatesCard]->setEntries(DashboardEntries::importantDatesNeedingStaff(m_base, m_today));
    m_cards[complianceCard]->setEntries(DashboardEntries::expiringCompliance(m_base, m_today));
    m_cards[timeOffCard]->setEntries(DashboardEntries::pendingTimeOff(m_base));
    // The page is shown only after every part is filled, so it never appears half updated.
    m_stack->setCurrentWidget(m_scroll);
}

void DashboardScreen::loadUnfilledShifts() {
    // The card has its own counter, separate from the base load's. Each reload that succeeds calls
    // this again, and the new number drops any earlier unfilled-shifts reply.
    const int load = ++m_unfilledLoad;
    m_cards[unfilledCard]->showLoading();
    DashboardLoader::loadUnfilledShifts(m_data, m_base, m_today)
        .then(this, [this, load](const Result<QList<UnfilledShift>>& result) {
            if (load != m_unfilledLoad) return;
            if (!result.ok()) {
                m_cards[unfilledCard]->showError(QStringLiteral("Failed to load unfilled shifts: %1").arg(result.error()));
                return;
            }
            m_cards[unfilledCard]->setEntries(DashboardEntries::unfilledShifts(result.value()));
        });
}

void DashboardScreen::openEntry(const DashboardEntry& entry) {
    // With no navigate callback, activating an entry does nothing.
    if (m_navigate) m_navigate(entry.request);
}
