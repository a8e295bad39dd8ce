// The main layout: selection, navigation requests and their query texts,
// the organisation header and the theme switch.
#include "services/data/data_service.h"
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"
#include "ui/layout/leave_guard.h"
#include "ui/layout/main_layout.h"
#include "ui/layout/organization_header.h"
#include "ui/layout/sidebar_item.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "support/fake_stores.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QImage>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// What the layout asked the screen builder for.
struct BuiltScreen {
    // The screen the layout asked the builder for.
    AppScreen screen;
    // The context passed to the builder, including the search queries and the navigate handler.
    ScreenContext context;
    // Goes null once the layout deletes the screen, which lets tests tell whether a screen was
    // replaced and destroyed.
    QPointer<QWidget> widget;
};

// An update framework whose interactive check ends as the test says.
class ScriptedUpdates : public UpdateFramework {
public:
    // Keeps the feed address so a test can check it arrived; the scheduled interval is ignored.
    void setFeedUrl(const QUrl& url) override { feedUrl = url; }
    void setScheduledCheckInterval(int) override {}
    // Records each mode asked for. It finishes at once when failure is empty and otherwise fails
    // with an AppError carrying that text.
    QFuture<void> checkNow(CheckMode mode) override {
        modes << mode;
        if (failure.isEmpty()) return QtFuture::makeReadyFuture();
        return QtFuture::makeExceptionalFuture<void>(AppError(failure));
    }
    QUrl feedUrl;
    QList<CheckMode> modes;
    QString failure;
};

class MainLayoutTest : public ::testing::Test {
protected:
    // Test mode keeps anything the layout writes under standard paths away from the user's real
    // folders.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    MainLayoutTest() {
        // The builder labels each screen with its screenLabel and records every build, so tests
        // count builds and inspect the last context.
        layout = std::make_unique<MainLayout>(data, theme, updates, [this](AppScreen screen, const ScreenContext& context) -> QWidget* {
            auto* widget = new QLabel(screenLabel(screen));
            if (screen == AppScreen::dashboard) {
                // Like the dashboard: asks for another screen from inside itself.
                auto* ask = new QPushButton(QStringLiteral("Open staff"), widget);
                ask->setObjectName(QStringLiteral("askForStaff"));
                // The handler is copied out of the context so the button keeps a working navigate
                // after this builder call returns.
                const NavigateHandler navigate = context.navigate;
                QObject::connect(ask, &QPushButton::clicked, [navigate] {
                    navigate({.screen = AppScreen::employees, .employeeSearchQuery = QStringLiteral("Ann")});
                });
            }
            built.push_back({screen, context, widget});
            return widget;
        });
        // A shown, fixed-size layout gives the geometry checks real sizes.
        layout->resize(1100, 800);
        layout->show();
    }

    const BuiltScreen& last() const { return built.back(); }
    // Clicks the sidebar item for the screen, as a user would.
    void tap(AppScreen screen) { QTest::mouseClick(layout->itemFor(screen), Qt::LeftButton); }
    // Makes the scripted store deliver a settings document with identifier "organization", as if
    // the store had sent it.
    void deliverOrganization(const Json& data) {
        store->deliver(Collections::settings, DocListEvent{DocList{StoredDoc{QStringLiteral("organization"), data}}, {}});
    }

    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
    DataService data{store};
    ThemeService theme;
    std::shared_ptr<ScriptedUpdates> framework = std::make_shared<ScriptedUpdates>();
    // The feed address given here is the one the update test later expects the framework to
    // receive.
    UpdateService updates{framework, QUrl(QStringLiteral("https://updates.example/downloads/cobalune/appcast.xml"))};
    std::vector<BuiltScreen> built;
    std::unique_ptr<MainLayout> layout;
};

TEST_F(MainLayoutTest, StartsOnTheDashboardWithItsItemHighlighted) {
    // A single build means the constructor built only the dashboard.
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(last().screen, AppScreen::dashboard);
    EXPECT_EQ(layout->currentScreen(), last().widget);
    EXPECT_TRUE(layout->itemFor(AppScreen::dashboard)->isChecked());
    EXPECT_FALSE(layout->itemFor(AppScreen::rota)->isChecked());
    EXPECT_EQ(layout->findChild<QWidget*>(QStringLiteral("sidebar"))->width(), MainLayout::sidebarWidth);
}

// A modal dialog's event loop would delete the screen (and the dialog with
// it) under itself; a screen reader can ask to navigate while one is open.
TEST_F(MainLayoutTest, NoScreenIsReplacedWhileAModalDialogIsOpen) {
    QPointer<QWidget> dashboard = layout->currentScreen();
    bool tried = false;
    // The timer fires inside ConfirmDialog's modal loop. A select and a navigation request are
    // made there, and after a short wait nothing may have been built and the dashboard must still
    // be current. Only then is the dialog rejected.
    QTimer::singleShot(0, [&] {
        tried = true;
        layout->select(AppScreen::rota);
        layout->handleDashboardNavigate({.screen = AppScreen::employees, .employeeSearchQuery = QStringLiteral("Ann")});
        QTest::qWait(20);
        EXPECT_EQ(built.size(), 1u);
        EXPECT_EQ(layout->currentScreen(), dashboard.data());
        qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
    });
    ConfirmDialog::ask(layout.get(), QStringLiteral("Delete?"), QStringLiteral("Really?"), QStringLiteral("Delete"));
    // Once the dialog closes, the selection and the employee query are unchanged, so the refused
    // requests were dropped, not queued. A select made afterwards works normally.
    EXPECT_TRUE(tried);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::dashboard);
    EXPECT_FALSE(layout->employeeSearchQuery().has_value());
    ASSERT_FALSE(dashboard.isNull());
    layout->select(AppScreen::rota);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::rota);
}

TEST_F(MainLayoutTest, EveryScreenHasOneItemWithItsLabelAndAnIconTheFontHas) {
    // Sidebar labels in the order they must appear.
    const QStringList expected = {"Dashboard",  "Rota",     "Custom Rota", "Availability",    "Staff",
                                  "Clients",    "Team Leaders", "Groups",  "Holidays",        "Contracts",
                                  "Training",   "Compliance", "Important Dates", "Services", "Bulk Data",
                                  "Priorities", "Org Profile"};
    QStringList shown;
    for (const SidebarItem* item :
         layout->findChild<QWidget*>(QStringLiteral("navigation"))->findChildren<SidebarItem*>()) {
        shown << item->text();
        // An empty glyph means the icon font has no icon under that name.
        EXPECT_FALSE(MaterialIcon::glyph(item->iconName()).isEmpty()) << item->iconName().toStdString();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(MaterialIcon::glyph(layout->themeSwitch()->iconName()).isEmpty());
}

TEST_F(MainLayoutTest, TappingAnotherItemBuildsItsScreenAfreshAndTappingTheShownOneKeepsIt) {
    tap(AppScreen::rota);
    EXPECT_EQ(last().screen, AppScreen::rota);
    EXPECT_TRUE(layout->itemFor(AppScreen::rota)->isChecked());
    EXPECT_FALSE(layout->itemFor(AppScreen::dashboard)->isChecked());
    QPointer<QWidget> first = last().widget;

    // The rota is still the selected screen: same widget, still checked.
    tap(AppScreen::rota);
    // Posted deletions are flushed so that a screen replaced by deleteLater would really be gone
    // and its QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(built.size(), 2u);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(layout->currentScreen(), first);
    EXPECT_TRUE(layout->itemFor(AppScreen::rota)->isChecked());

    // Leaving and coming back, or a navigation request, builds it afresh.
    tap(AppScreen::clients);
    tap(AppScreen::rota);
    // Counting builds: dashboard 1, rota 2, clients 3, rota again 4. The navigation request below
    // makes 5, since a request rebuilds even the screen already shown.
    EXPECT_EQ(built.size(), 4u);
    QPointer<QWidget> second = last().widget;
    layout->handleDashboardNavigate({.screen = AppScreen::rota});
    EXPECT_EQ(built.size(), 5u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(MainLayoutTest, AssistiveTechnologyHearsWhichScreenIsShownAndTheAvatarsName) {
    // Like the tabs of a tab bar: the shown screen's item is the selected one.
    const auto itemOf = [&](AppScreen screen) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(layout->itemFor(screen));
        EXPECT_EQ(item->role(), QAccessible::PageTab);
        EXPECT_EQ(item->text(QAccessible::Name), screenLabel(screen));
        EXPECT_TRUE(item->state().selectable);
        return item;
    };
    EXPECT_TRUE(itemOf(AppScreen::dashboard)->state().selected);
    EXPECT_FALSE(itemOf(AppScreen::compliance)->state().selected);
    tap(AppScreen::compliance);
    EXPECT_TRUE(itemOf(AppScreen::compliance)->state().selected);
    EXPECT_FALSE(itemOf(AppScreen::dashboard)->state().selected);

    // Its press action opens the screen, as a tap does, once the press is answered.
    QAccessibleActionInterface* rota = itemOf(AppScreen::rota)->actionInterface();
    ASSERT_NE(rota, nullptr);
    ASSERT_FALSE(rota->actionNames().isEmpty());
    EXPECT_EQ(rota->actionNames().first(), QAccessibleActionInterface::pressAction());
    // The press is handled later, not inside doAction: the selection still shows compliance
    // straight after and changes only once the event loop runs.
    rota->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(layout->selectedScreen(), AppScreen::compliance);
    EXPECT_TRUE(spinUntil([&] { return layout->selectedScreen() == AppScreen::rota; }));
    EXPECT_TRUE(itemOf(AppScreen::rota)->state().selected);
    EXPECT_FALSE(itemOf(AppScreen::compliance)->state().selected);
    // The theme switch is an action, not one of the screens.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(layout->themeSwitch())->role(), QAccessible::Button);

    QAccessibleInterface* avatar = QAccessible::queryAccessibleInterface(layout->header()->avatar());
    EXPECT_EQ(avatar->text(QAccessible::Name), QStringLiteral("Organisation logo"));
    deliverOrganization(Json{{"name", "Riverside Care"}});
    // The avatar's accessible name follows the organisation name and falls back to "Organisation
    // logo" when the name is empty.
    EXPECT_EQ(avatar->text(QAccessible::Name), QStringLiteral("Riverside Care"));
    deliverOrganization(Json{{"name", ""}});
    EXPECT_EQ(avatar->text(QAccessible::Name), QStringLiteral("Organisation logo"));
}

// A screen with unsaved work, answering the layout's question as told.
class GuardedScreen : public QLabel, public LeaveGuard {
public:
    explicit GuardedScreen(bool allow) : QLabel(QStringLiteral("guarded")), allow(allow) {}
    // Counts every time the layout asks and answers with the fixed allow value.
    bool confirmLeave() override {
        ++asked;
        return allow;
    }
    bool allow;
    int asked = 0;
};

TEST_F(MainLayoutTest, AGuardedScreenIsAskedBeforeItIsReplaced) {
    // Refused: the second select of the rota asks nothing, the switch to clients asks once, and
    // the navigation request asks again, so asked is 2 and the rota stays. Allowed: the switch to
    // clients asks once and replaces the rota, so the later request has no guarded screen to ask.
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "leaving allowed" : "leaving refused");
        auto* guarded = new GuardedScreen(allow);
        MainLayout guardedLayout(data, theme, updates, [&](AppScreen screen, const ScreenContext&) -> QWidget* {
            if (screen == AppScreen::rota) return guarded;
            return new QLabel(screenLabel(screen));
        });
        guardedLayout.select(AppScreen::rota);
        guardedLayout.select(AppScreen::rota);  // stays: nothing to ask
        guardedLayout.select(AppScreen::clients);
        guardedLayout.handleDashboardNavigate({.screen = AppScreen::employees});
        EXPECT_EQ(guarded->asked, allow ? 1 : 2);
        EXPECT_EQ(guardedLayout.selectedScreen(), allow ? AppScreen::employees : AppScreen::rota);
        EXPECT_EQ(guardedLayout.currentScreen() == guarded, !allow);
    }
}

TEST_F(MainLayoutTest, OnlyANavigationRequestChangesTheQueries) {
    // The dashboard's button sends a request for staff with the query "Ann".
    QTest::mouseClick(last().widget->findChild<QPushButton*>(QStringLiteral("askForStaff")), Qt::LeftButton);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::employees);
    EXPECT_EQ(last().screen, AppScreen::employees);
    EXPECT_EQ(last().context.employeeSearchQuery, QStringLiteral("Ann"));
    EXPECT_TRUE(layout->itemFor(AppScreen::employees)->isChecked());

    tap(AppScreen::clients);
    EXPECT_EQ(last().screen, AppScreen::clients);
    // Tapping an item passes no client query; only requests set queries.
    EXPECT_EQ(last().context.clientSearchQuery, std::nullopt);

    tap(AppScreen::employees);
    // Coming back by tap rebuilds staff with the query the earlier request left, "Ann".
    EXPECT_EQ(last().context.employeeSearchQuery, QStringLiteral("Ann"));
}

TEST_F(MainLayoutTest, ARequestSetsAllThreeQueriesAndClearsThoseNotGiven) {
    struct Case {
        const char* name;
        NavigationRequest request;
    };
    const Case cases[] = {
        {"clients with a search", {.screen = AppScreen::clients, .clientSearchQuery = QStringLiteral("Bob")}},
        {"a client's important dates",
         {.screen = AppScreen::importantDates, .importantDatesClientId = QStringLiteral("client-7")}},
        {"the rota without queries", {.screen = AppScreen::rota}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first sets all three queries to non-empty values. The request that follows
        // must then carry over only what it gives and leave the others unset, both in the built
        // context and in the layout.
        layout->handleDashboardNavigate(
            {.screen = AppScreen::employees, .employeeSearchQuery = QStringLiteral("Ann"),
             .clientSearchQuery = QStringLiteral("old"), .importantDatesClientId = QStringLiteral("old")});
        layout->handleDashboardNavigate(c.request);
        EXPECT_EQ(last().screen, c.request.screen);
        EXPECT_EQ(last().context.employeeSearchQuery, c.request.employeeSearchQuery);
        EXPECT_EQ(last().context.clientSearchQuery, c.request.clientSearchQuery);
        EXPECT_EQ(last().context.importantDatesClientId, c.request.importantDatesClientId);
        EXPECT_EQ(layout->employeeSearchQuery(), c.request.employeeSearchQuery);
        EXPECT_EQ(layout->clientSearchQuery(), c.request.clientSearchQuery);
        EXPECT_EQ(layout->importantDatesClientId(), c.request.importantDatesClientId);
    }
}

TEST_F(MainLayoutTest, HeaderShowsLoadingUntilTheFirstProfileThenItsName) {
    OrganizationHeader* header = layout->header();
    EXPECT_EQ(header->shownName(), QStringLiteral("Loading..."));
    deliverOrganization(Json{{"name", "Riverside Care"}});
    EXPECT_EQ(header->shownName(), QStringLiteral("Riverside Care"));
    EXPECT_EQ(header->avatar()->content(), OrganizationAvatar::Content::businessIcon);

    // A failed delivery puts the header back to "Loading..." while the avatar keeps the business
    // icon.
    store->deliver(Collections::settings, DocListEvent{std::nullopt, QStringLiteral("disk I/O error")});
    EXPECT_EQ(header->shownName(), QStringLiteral("Loading..."));
    EXPECT_EQ(header->avatar()->content(), OrganizationAvatar::Content::businessIcon);
}

TEST_F(MainLayoutTest, ALongOrganisationNameWrapsBesideTheMenuButtonBeforeItIsCut) {
    auto* name = layout->header()->findChild<QLabel*>(QStringLiteral("organizationName"));
    ASSERT_TRUE(name);
    // The label's height is expected in whole line spacings.
    const int line = name->fontMetrics().lineSpacing();
    const struct {
        const char* name;
        int lines;
    } cases[] = {{"Oak", 1}, {"Brightwater Care Services", 2}, {"Brightwater Community Care and Support Services", 2}};
    for (const auto& c : cases) {
        deliverOrganization(Json{{"name", c.name}});
        spinFor(20);
        // The layout gives the label the lines it needs, and never more than two.
        EXPECT_EQ(name->heightForWidth(name->width()), c.lines * line) << c.name;
        EXPECT_GE(name->height(), c.lines * line) << c.name;
        // The label's right edge, in layout coordinates, must not pass the left edge of the menu
        // button.
        EXPECT_LE(name->mapTo(layout.get(), QPoint(name->width(), 0)).x(),
                  layout->sidebarMenu()->mapTo(layout.get(), QPoint()).x())
            << c.name;
    }
}

TEST_F(MainLayoutTest, NoStoredProfileShowsAnEmptyNameNotLoading) {
    // An empty document list means no stored profile, which shows an empty name instead of
    // "Loading...".
    store->deliver(Collections::settings, DocListEvent{DocList{}, {}});
    EXPECT_EQ(layout->header()->shownName(), QString());
}

TEST_F(MainLayoutTest, LogoFromItsFileOrTheBackgroundAloneWhenUnreadable) {
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // A real 64×32 PNG loads as the logo. A ".jpg" file holding text and a missing path both leave
    // only the background.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    const QString notAnImage = dir.filePath(QStringLiteral("logo.jpg"));
    {
        QFile file(notAnImage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    struct Case {
        QString path;
        OrganizationAvatar::Content expected;
    };
    const Case cases[] = {
        {logo, OrganizationAvatar::Content::logo},
        {notAnImage, OrganizationAvatar::Content::backgroundOnly},
        {dir.filePath(QStringLiteral("missing.png")), OrganizationAvatar::Content::backgroundOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        OrganizationAvatar* avatar = layout->header()->avatar();
        bool settled = false;
        // The logo loads asynchronously, so each case waits for logoSettled. The connection is
        // removed at the end of the pass because it captures this pass's local flag.
        const auto connection =
            QObject::connect(avatar, &OrganizationAvatar::logoSettled, [&] { settled = true; });
        deliverOrganization(Json{{"name", "Riverside Care"}, {"logoUrl", c.path.toStdString()}});
        ASSERT_TRUE(spinUntil([&] { return settled; }));
        QObject::disconnect(connection);
        EXPECT_EQ(avatar->content(), c.expected);
    }
}

TEST_F(MainLayoutTest, CheckForUpdatesAsksInteractivelyAndShowsACheckThatFailed) {
    QMenu* menu = layout->sidebarMenu()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(layout->sidebarMenu()->accessibleName(), QStringLiteral("More"));
    QAction* check = nullptr;
    // The action is found by its menu text; a null result means the menu lacks it.
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Check for updates…")) check = action;
    ASSERT_NE(check, nullptr);

    // What the framework found it tells itself; the layout adds nothing.
    check->trigger();
    ASSERT_TRUE(spinUntil([&] { return framework->modes.size() == 1; }));
    EXPECT_EQ(framework->modes[0], UpdateFramework::CheckMode::interactive);
    EXPECT_EQ(framework->feedUrl, QUrl(QStringLiteral("https://updates.example/downloads/cobalune/appcast.xml")));
    // After a successful check the layout shows nothing, so no message bar may appear.
    spinFor(50);
    EXPECT_EQ(MessageBar::current(layout.get()), nullptr);

    // The message adds the prefix and a final full stop only where one is missing: "not found"
    // gains one, while the text already ending in "." is not doubled.
    const std::pair<QString, QString> failures[] = {
        {"Host updates.example not found", "Couldn't check for updates: Host updates.example not found."},
        {"No update feed address has been set.", "Couldn't check for updates: No update feed address has been set."},
    };
    for (const auto& [failure, expected] : failures) {
        framework->failure = failure;
        check->trigger();
        ASSERT_TRUE(spinUntil([&] { return MessageBar::current(layout.get()) != nullptr; }));
        MessageBar* bar = MessageBar::current(layout.get());
        EXPECT_EQ(bar->kind(), MessageKind::error);
        EXPECT_EQ(bar->text(), expected);
        // The bar is dismissed and its deletion flushed so that the next pass waits for a new bar,
        // not this one.
        bar->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainLayoutTest, ThemeSwitchFollowsTheMode) {
    SidebarItem* themeSwitch = layout->themeSwitch();
    // The switch is labelled with the mode it would turn on, so the starting text depends on the
    // current theme.
    EXPECT_EQ(themeSwitch->text(), theme.isDark() ? QStringLiteral("Light Mode") : QStringLiteral("Dark Mode"));
    const bool wasDark = theme.isDark();
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    EXPECT_EQ(theme.isDark(), !wasDark);
    EXPECT_EQ(themeSwitch->text(), wasDark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode"));
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    EXPECT_EQ(theme.isDark(), wasDark);
}

}  // namespace
