#pragma once
// The main window's content: the sidebar (organisation header, the screens
// in sections, the light/dark switch) and the selected screen beside it.
// Each screen is built afresh whenever another one was shown before it or a
// navigation request asks for it; tapping the shown screen's item keeps it.
#include "ui/layout/app_screen.h"
#include "ui/layout/screen_factory.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class DataService;
class OrganizationHeader;
class SidebarItem;
class ThemeService;
class UpdateService;
class QToolButton;
class QVBoxLayout;

class MainLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 260;

    static inline const QString checkForUpdatesText = QStringLiteral("Check for updates…");

    // builder makes the screens; tests give their own.
    MainLayout(DataService& data, ThemeService& theme, UpdateService& updates, ScreenBuilder builder = buildScreen,
               QWidget* parent = nullptr);

    AppScreen selectedScreen() const { return m_selected; }
    const std::optional<QString>& employeeSearchQuery() const { return m_employeeSearchQuery; }
    const std::optional<QString>& clientSearchQuery() const { return m_clientSearchQuery; }
    const std::optional<QString>& importantDatesClientId() const { return m_importantDatesClientId; }
    QWidget* currentScreen() const { return m_screen; }

    // A tap on the item of screen: selects it, the query texts keep their
    // values; the screen already shown stays as it is.
    void select(AppScreen screen);
    // The dashboard's navigation request: selects its screen and sets all
    // three texts to the request's values.
    void handleDashboardNavigate(const NavigationRequest& request);
    // Asks the shown screen, when it is a LeaveGuard, whether it may go.
    bool confirmLeaveCurrentScreen();
    // The interactive update check: the update framework tells what it found;
    // a check that could not be made is shown here.
    void checkForUpdates();
    // "Data location": the store of the next start, remembered once it answers.
    void chooseDataLocation();

    SidebarItem* itemFor(AppScreen screen) const { return m_items.value(screen); }
    SidebarItem* themeSwitch() const { return m_themeSwitch; }
    OrganizationHeader* header() const { return m_header; }
    // The small menu beside the organisation header.
    QToolButton* sidebarMenu() const { return m_sidebarMenu; }

private:
    QWidget* buildSidebar();
    QToolButton* buildSidebarMenu();
    QWidget* buildNavigation();
    // No modal dialog is open and the shown screen agrees to go.
    bool mayReplaceScreen();
    void rebuildContent();
    void updateThemeSwitch();

    ScreenBuilder m_builder;
    DataService& m_data;
    ThemeService& m_theme;
    UpdateService& m_updates;
    AppScreen m_selected = AppScreen::dashboard;
    std::optional<QString> m_employeeSearchQuery;
    std::optional<QString> m_clientSearchQuery;
    std::optional<QString> m_importantDatesClientId;

    OrganizationHeader* m_header = nullptr;
    QToolButton* m_sidebarMenu = nullptr;
    QMap<AppScreen, SidebarItem*> m_items;
    SidebarItem* m_themeSwitch = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<QWidget> m_screen;
};
