/*
 * Builds the root window. It installs input and dialog helpers for the whole application, restores
 * the saved placement, and puts a SplashGate in the centre. The gate's factory creates the
 * MainLayout once boot and splash are done, and adds an OutsideChangeWatch when the store is a
 * ConcurrentStore. The theme is applied at once and again on each mode change. Closing asks the
 * layout first, then saves the placement.
 */
#include "app/cobalune_app.h"

#include "services/data/data_service.h"
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"
#include "services/store/concurrent_store.h"
#include "services/store/outside_change_watch.h"
#include "ui/layout/main_layout.h"
#include "ui/layout/window_placement.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/assistive_controls.h"
#include "ui/widgets/dialog_scrim.h"
#include "ui/widgets/enter_activation.h"

#include <QApplication>
#include <QCloseEvent>

CobaluneApp::CobaluneApp(SplashGate::BootFunction boot, QWidget* parent) : QMainWindow(parent) {
    installAssistiveControls();
    installEnterActivation(*qApp);
    installDialogScrim(*qApp);
    setWindowTitle(title);
    setWindowIcon(AppIcon::windowIcon());
    WindowPlacement::restore(this);
    m_gate = new SplashGate(std::move(boot), [this] {
        auto* layout = new MainLayout(DataService::instance(), ThemeService::instance(), UpdateService::instance());
        // dynamic_cast gives null for any other store type, so the watch exists only over a
        // ConcurrentStore and filters this window's events.
        if (auto* shared = dynamic_cast<ConcurrentStore*>(&DataService::instance().store()))
            installEventFilter(new OutsideChangeWatch(*shared, layout));
        return layout;
    });
    setCentralWidget(m_gate);
    connect(&ThemeService::instance(), &ThemeService::modeChanged, this, &CobaluneApp::applyTheme);
    applyTheme();
}

void CobaluneApp::bringToFront() {
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
}

void CobaluneApp::closeEvent(QCloseEvent* event) {
    // This is null while the splash or failure screen shows, so the window then closes without
    // asking anything.
    auto* layout = findChild<MainLayout*>();
    if (layout && !layout->confirmLeaveCurrentScreen()) {
        event->ignore();
        return;
    }
    WindowPlacement::remember(this);
    QMainWindow::closeEvent(event);
}

void CobaluneApp::applyTheme() { ::applyTheme(*qApp, ThemeService::instance().mode()); }
