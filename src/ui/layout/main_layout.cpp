/*
 * Lays out the sidebar and a content area side by side and shows in the content area the screen
 * built by m_builder for m_selected. Sidebar taps call select() and screens' navigation requests
 * call handleDashboardNavigate(). Both first check mayReplaceScreen(), then set the selection and
 * call rebuildContent(), which updates the checked sidebar item, schedules the old screen for
 * deletion and builds the new one with a ScreenContext carrying the stored query texts. The
 * sidebar menu offers the update check and the data location dialog, and the theme switch follows
 * ThemeService's mode.
 */
#include "ui/layout/main_layout.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/platform/store_preference.h"
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"
#include "ui/layout/data_location_dialog.h"
#include "ui/layout/leave_guard.h"
#include "ui/layout/organization_header.h"
#include "ui/layout/sidebar_item.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct NavEntry {
    AppScreen screen;
    const char* icon;
};

struct NavSection {
    const char* heading;
    QList<NavEntry> entries;
};

// Sections and their entries in the order the sidebar shows them; each icon string is a Material
// icon name.
const QList<NavSection>& navigation() {
    static const QList<NavSection> sections = {
        {"OVERVIEW", {{AppScreen::dashboard, "dashboard"}}},
        {"SCHEDULING",
         {{AppScreen::rota, "calendar_month"},
          {AppScreen::customRotaView, "dashboard_customize"},
          {AppScreen::shiftAvailability, "event_available"}}},
        {"PEOPLE",
         {{AppScreen::employees, "people"},
          {AppScreen::clients, "accessible"},
          {AppScreen::teamLeaders, "badge"},
          {AppScreen::groups, "group_work"}}},
        {"MANAGEMENT",
         {{AppScreen::holidays, "beach_access"},
          {AppScreen::contracts, "assignment"},
          {AppScreen::training, "school"},
          {AppScreen::compliance, "verified_user"},
          {AppScreen::importantDates, "event_note"}}},
        {"SYSTEM",
         {{AppScreen::services, "location_on"},
          {AppScreen::bulkUpload, "cloud_upload"},
          {AppScreen::priorities, "low_priority"},
          {AppScreen::orgProfile, "business"}}},
    };
    return sections;
}

QFrame* divider(QFrame::Shape shape) {
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setLineWidth(1);
    return line;
}

QLabel* sectionHeading(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("sidebarSection"));
    QFont font = label->font();
    // The size is 11 × 0.75, giving 8.25 points; the other labels in these files scale their sizes
    // the same way.
    font.setPointSizeF(11 * 0.75);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    label->setProperty("textStyle", QStringLiteral("hint"));
    label->setContentsMargins(24, 8, 24, 8);
    return label;
}

}  // namespace

MainLayout::MainLayout(DataService& data, ThemeService& theme, UpdateService& updates, ScreenBuilder builder,
                       QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)), m_data(data), m_theme(theme), m_updates(updates) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // buildSidebar creates m_themeSwitch, which updateThemeSwitch needs below.
    row->addWidget(buildSidebar());
    row->addWidget(divider(QFrame::VLine));

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setBackgroundRole(QPalette::Window);
    m_content->setAutoFillBackground(true);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the content all the width left beside the fixed-width sidebar and the
    // divider.
    row->addWidget(m_content, 1);

    connect(&m_theme, &ThemeService::modeChanged, this, &MainLayout::updateThemeSwitch);
    // Called once because modeChanged reports only later changes; rebuildContent then shows the
    // dashboard, the initial value of m_selected.
    updateThemeSwitch();
    rebuildContent();
}

QWidget* MainLayout::buildSidebar() {
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(sidebarWidth);
    sidebar->setProperty("role", QStringLiteral("sidebar"));
    sidebar->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new OrganizationHeader(m_data);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 8, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(buildSidebarMenu(), 0, Qt::AlignVCenter);
    column->addLayout(headerRow);
    column->addWidget(divider(QFrame::HLine));
    column->addWidget(buildNavigation(), 1);
    column->addWidget(divider(QFrame::HLine));

    m_themeSwitch = new SidebarItem(QString(), QString(), SidebarItem::Kind::themeSwitch);
    m_themeSwitch->setObjectName(QStringLiteral("themeSwitch"));
    // The switch only asks the service to toggle; its icon and text change when modeChanged comes
    // back through updateThemeSwitch.
    connect(m_themeSwitch, &SidebarItem::clicked, this, [this] { m_theme.toggle(); });
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(12, 8, 12, 0);
    switchRow->addWidget(m_themeSwitch);
    column->addLayout(switchRow);
    column->addSpacing(8);
    return sidebar;
}

QToolButton* MainLayout::buildSidebarMenu() {
    m_sidebarMenu = new QToolButton;
    m_sidebarMenu->setObjectName(QStringLiteral("sidebarMenu"));
    m_sidebarMenu->setIcon(MaterialIcon::icon(QStringLiteral("more_vert")));
    m_sidebarMenu->setIconSize(QSize(20, 20));
    m_sidebarMenu->setAutoRaise(true);
    m_sidebarMenu->setToolTip(QStringLiteral("More"));
    m_sidebarMenu->setAccessibleName(m_sidebarMenu->toolTip());
    m_sidebarMenu->setPopupMode(QToolButton::InstantPopup);
    // The three dots say it opens a menu; no arrow beside them.
    m_sidebarMenu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* menu = new QMenu(m_sidebarMenu);
    menu->addAction(checkForUpdatesText, this, &MainLayout::checkForUpdates);
    // Opened once the activation has returned: a screen reader's press is
    // answered before the dialog's own loop starts.
    menu->addAction(QStringLiteral("Data location"), this,
                    [this] { QTimer::singleShot(0, this, &MainLayout::chooseDataLocation); });
    m_sidebarMenu->setMenu(menu);
    return m_sidebarMenu;
}

QWidget* MainLayout::buildNavigation() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("navigation"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    bool first = true;
    for (const NavSection& section : navigation()) {
        // Every section after the first gets 16 pixels of space above its heading.
        if (!first) column->addSpacing(16);
        first = false;
        column->addWidget(sectionHeading(QString::fromLatin1(section.heading)));
        auto* items = new QVBoxLayout;
        items->setContentsMargins(12, 0, 12, 0);
        items->setSpacing(2);
        for (const NavEntry& entry : section.entries) {
            auto* item = new SidebarItem(QString::fromLatin1(entry.icon), screenLabel(entry.screen),
                                         SidebarItem::Kind::navigation);
            const AppScreen screen = entry.screen;
            // Each item hands its own screen to select(), and its pointer is kept in m_items so
            // rebuildContent can check the selected one.
            connect(item, &SidebarItem::clicked, this, [this, screen] { select(screen); });
            m_items.insert(screen, item);
            items->addWidget(item);
        }
        column->addLayout(items);
    }
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    // Both backgrounds stay unfilled so the sidebar's styled background shows through the scroll
    // area.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

bool MainLayout::confirmLeaveCurrentScreen() {
    // m_screen is a QPointer, so it is null when no screen is shown or the screen was deleted; a
    // screen that is not a LeaveGuard may always go.
    auto* guard = dynamic_cast<LeaveGuard*>(m_screen.data());
    return !guard || guard->confirmLeave();
}

void MainLayout::chooseDataLocation() {
    DataLocationDialog dialog(StorePreference::saved(), this);
    // Only an accepted dialog, which has already saved the new location, leads to the restart
    // notice; Cancel or closing the dialog ends here.
    if (dialog.exec() != QDialog::Accepted) return;
    QMessageBox::information(this, QStringLiteral("Data location"),
                             QStringLiteral("Cobalune will use the new data location when it is started again."));
}

void MainLayout::checkForUpdates() {
    // The continuation runs in this widget's context. waitForFinished rethrows a failed check, and
    // a successful one shows nothing here.
    m_updates.checkForUpdates().then(this, [this](QFuture<void> check) {
        try {
            check.waitForFinished();
        } catch (...) {
            QString error = errorMessage(std::current_exception());
            // A trailing full stop is dropped because the message adds its own, so "Timed out."
            // becomes "Couldn't check for updates: Timed out."
            if (error.endsWith(u'.')) error.chop(1);
            MessageBar::show(this, QStringLiteral("Couldn't check for updates: %1.").arg(error), MessageKind::error);
        }
    });
}

bool MainLayout::mayReplaceScreen() {
    // A modal dialog of the shown screen runs its own event loop, which would
    // delete the screen under it; a screen reader can ask to navigate meanwhile.
    if (QApplication::activeModalWidget()) return false;
    return confirmLeaveCurrentScreen();
}

void MainLayout::select(AppScreen screen) {
    // The shown screen stays selected, so its own state lives on.
    if (screen == m_selected && m_screen) return;
    if (!mayReplaceScreen()) return;
    m_selected = screen;
    rebuildContent();
}

void MainLayout::handleDashboardNavigate(const NavigationRequest& request) {
    if (!mayReplaceScreen()) return;
    // Unlike select(), all three query texts are overwritten, so one the request leaves unset
    // clears the stored value, and the screen is rebuilt even when it is the one already shown.
    m_selected = request.screen;
    m_employeeSearchQuery = request.employeeSearchQuery;
    m_clientSearchQuery = request.clientSearchQuery;
    m_importantDatesClientId = request.importantDatesClientId;
    rebuildContent();
}

void MainLayout::rebuildContent() {
    // The selection can come from a request as well as a tap, so the checked item is set here from
    // m_selected rather than by the tapped item.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) it.value()->setChecked(it.key() == m_selected);

    // The old screen may be the one asking to navigate, so it goes after
    // its call returns.
    if (m_screen) {
        // Taking it out of the layout and hiding it now keeps the old and new screens from showing
        // together until the deferred deletion runs.
        m_contentLayout->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    ScreenContext context{.data = m_data,
                          .navigate = [this](const NavigationRequest& request) { handleDashboardNavigate(request); }};
    context.employeeSearchQuery = m_employeeSearchQuery;
    context.clientSearchQuery = m_clientSearchQuery;
    context.importantDatesClientId = m_importantDatesClientId;
    m_screen = m_builder(m_selected, context);
    // When the builder gives no widget for the selected screen, the dashboard is built instead
    // with the same context.
    if (!m_screen) m_screen = m_builder(AppScreen::dashboard, context);
    m_contentLayout->addWidget(m_screen);
}

void MainLayout::updateThemeSwitch() {
    // The switch offers the other mode: in dark mode it shows the light_mode icon and "Light
    // Mode".
    const bool dark = m_theme.isDark();
    m_themeSwitch->setIconName(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    const QString label = dark ? QStringLiteral("Light Mode") : QStringLiteral("Dark Mode");
    m_themeSwitch->setText(label);
    m_themeSwitch->setAccessibleName(label);
}
