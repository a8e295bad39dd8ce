#include "ui/layout/main_layout.h"

#include "services/data/data_service.h"
#include "services/platform/theme_service.h"
#include "ui/layout/leave_guard.h"
#include "ui/layout/organization_header.h"
#include "ui/layout/sidebar_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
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
    font.setPointSizeF(11 * 0.75);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    label->setProperty("textStyle", QStringLiteral("hint"));
    label->setContentsMargins(24, 8, 24, 8);
    return label;
}

}  // namespace

MainLayout::MainLayout(DataService& data, ThemeService& theme, ScreenBuilder builder, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)), m_data(data), m_theme(theme) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());
    row->addWidget(divider(QFrame::VLine));

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setBackgroundRole(QPalette::Window);
    m_content->setAutoFillBackground(true);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_content, 1);

    connect(&m_theme, &ThemeService::modeChanged, this, &MainLayout::updateThemeSwitch);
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
    column->addWidget(m_header);
    column->addWidget(divider(QFrame::HLine));
    column->addWidget(buildNavigation(), 1);
    column->addWidget(divider(QFrame::HLine));

    m_themeSwitch = new SidebarItem(QString(), QString(), SidebarItem::Kind::themeSwitch);
    m_themeSwitch->setObjectName(QStringLiteral("themeSwitch"));
    connect(m_themeSwitch, &SidebarItem::clicked, this, [this] { m_theme.toggle(); });
    auto* switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(12, 8, 12, 0);
    switchRow->addWidget(m_themeSwitch);
    column->addLayout(switchRow);
    column->addSpacing(8);
    return sidebar;
}

QWidget* MainLayout::buildNavigation() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("navigation"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);
    bool first = true;
    for (const NavSection& section : navigation()) {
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
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    return scroll;
}

bool MainLayout::confirmLeaveCurrentScreen() {
    auto* guard = dynamic_cast<LeaveGuard*>(m_screen.data());
    return !guard || guard->confirmLeave();
}

void MainLayout::select(AppScreen screen) {
    if (!confirmLeaveCurrentScreen()) return;
    m_selected = screen;
    rebuildContent();
}

void MainLayout::handleDashboardNavigate(const NavigationRequest& request) {
    if (!confirmLeaveCurrentScreen()) return;
    m_selected = request.screen;
    m_employeeSearchQuery = request.employeeSearchQuery;
    m_clientSearchQuery = request.clientSearchQuery;
    m_importantDatesClientId = request.importantDatesClientId;
    rebuildContent();
}

void MainLayout::rebuildContent() {
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) it.value()->setSelected(it.key() == m_selected);

    // The old screen may be the one asking to navigate, so it goes after
    // its call returns.
    if (m_screen) {
        m_contentLayout->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    ScreenContext context{.data = m_data};
    context.navigate = [this](const NavigationRequest& request) { handleDashboardNavigate(request); };
    context.employeeSearchQuery = m_employeeSearchQuery;
    context.clientSearchQuery = m_clientSearchQuery;
    context.importantDatesClientId = m_importantDatesClientId;
    m_screen = m_builder(m_selected, context);
    if (!m_screen) m_screen = m_builder(AppScreen::dashboard, context);
    m_contentLayout->addWidget(m_screen);
}

void MainLayout::updateThemeSwitch() {
    const bool dark = m_theme.isDark();
    m_themeSwitch->setIconName(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    const QString label = dark ? QStringLiteral("Light Mode") : QStringLiteral("Dark Mode");
    m_themeSwitch->setText(label);
    m_themeSwitch->setAccessibleName(label);
}
