// The main layout: selection, navigation requests and their query texts,
// the organisation header and the theme switch.
#include "services/data_service.h"
#include "services/theme_service.h"
#include "ui/layout/main_layout.h"
#include "ui/layout/organization_header.h"
#include "ui/layout/sidebar_item.h"
#include "ui/widgets/material_icon.h"
#include "ui_test_support.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A store that holds nothing and delivers change events only when the test says so.
class ScriptedStore : public LocalStore {
public:
    QFuture<DocList> getAll(const QString&) override { return QtFuture::makeReadyFuture(DocList{}); }
    QFuture<std::optional<StoredDoc>> getById(const QString&, const QString&) override {
        return QtFuture::makeReadyFuture(std::optional<StoredDoc>{});
    }
    QFuture<DocList> getIdRange(const QString&, const QString&, const QString&) override {
        return QtFuture::makeReadyFuture(DocList{});
    }
    QFuture<void> put(const QString&, const QString&, const Json&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> putAll(const QString&, const DocBatch&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> remove(const QString&, const QString&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> deleteAll(const QString&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> replaceAll(CollectionBatch) override { return QtFuture::makeReadyFuture(); }
    QFuture<QStringList> collections() override { return QtFuture::makeReadyFuture(QStringList{}); }

    std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                        std::function<void(const DocListEvent&)> onEvent) override {
        auto watcher = std::make_shared<Watcher>(Watcher{collection, context, std::move(onEvent)});
        m_watchers.push_back(watcher);
        return std::make_unique<Handle>(watcher);
    }

    // Delivers the collection's contents (or an error) to its live subscribers.
    void deliver(const QString& collection, const DocListEvent& event) {
        for (const auto& watcher : m_watchers)
            if (watcher->collection == collection && !watcher->cancelled && watcher->context) watcher->onEvent(event);
    }

private:
    struct Watcher {
        QString collection;
        QPointer<QObject> context;
        std::function<void(const DocListEvent&)> onEvent;
        bool cancelled = false;
    };
    struct Handle : Subscription {
        std::shared_ptr<Watcher> watcher;
        explicit Handle(std::shared_ptr<Watcher> w) : watcher(std::move(w)) {}
        ~Handle() override { cancel(); }
        void cancel() override { watcher->cancelled = true; }
    };
    std::vector<std::shared_ptr<Watcher>> m_watchers;
};

// What the layout asked the screen builder for.
struct BuiltScreen {
    AppScreen screen;
    ScreenContext context;
    QPointer<QWidget> widget;
};

class MainLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    MainLayoutTest() {
        DataService::configure(store);
        layout = std::make_unique<MainLayout>([this](AppScreen screen, const ScreenContext& context) -> QWidget* {
            auto* widget = new QLabel(screenLabel(screen));
            if (screen == AppScreen::dashboard) {
                // Like the dashboard: asks for another screen from inside itself.
                auto* ask = new QPushButton(QStringLiteral("Open staff"), widget);
                ask->setObjectName(QStringLiteral("askForStaff"));
                const NavigateHandler navigate = context.navigate;
                QObject::connect(ask, &QPushButton::clicked, [navigate] {
                    navigate({.screen = AppScreen::employees, .employeeSearchQuery = QStringLiteral("Ann")});
                });
            }
            built.push_back({screen, context, widget});
            return widget;
        });
        layout->resize(1100, 800);
        layout->show();
    }

    const BuiltScreen& last() const { return built.back(); }
    void tap(AppScreen screen) { QTest::mouseClick(layout->itemFor(screen), Qt::LeftButton); }
    void deliverOrganization(const Json& data) {
        store->deliver(Collections::settings, DocListEvent{DocList{StoredDoc{QStringLiteral("organization"), data}}, {}});
    }

    std::shared_ptr<ScriptedStore> store = std::make_shared<ScriptedStore>();
    std::vector<BuiltScreen> built;
    std::unique_ptr<MainLayout> layout;
};

TEST_F(MainLayoutTest, StartsOnTheDashboardWithItsItemHighlighted) {
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(last().screen, AppScreen::dashboard);
    EXPECT_EQ(layout->currentScreen(), last().widget);
    EXPECT_TRUE(layout->itemFor(AppScreen::dashboard)->isSelected());
    EXPECT_FALSE(layout->itemFor(AppScreen::rota)->isSelected());
    EXPECT_EQ(layout->findChild<QWidget*>(QStringLiteral("sidebar"))->width(), MainLayout::sidebarWidth);
}

TEST_F(MainLayoutTest, EveryScreenHasOneItemWithItsLabelAndAnIconTheFontHas) {
    const QStringList expected = {"Dashboard",  "Rota",     "Custom Rota", "Availability",    "Staff",
                                  "Clients",    "Team Leaders", "Groups",  "Holidays",        "Contracts",
                                  "Training",   "Compliance", "Important Dates", "Services", "Bulk Data",
                                  "Priorities", "Org Profile"};
    QStringList shown;
    for (const SidebarItem* item :
         layout->findChild<QWidget*>(QStringLiteral("navigation"))->findChildren<SidebarItem*>()) {
        shown << item->text();
        EXPECT_FALSE(MaterialIcon::glyph(item->iconName()).isEmpty()) << item->iconName().toStdString();
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(MaterialIcon::glyph(layout->themeSwitch()->iconName()).isEmpty());
}

TEST_F(MainLayoutTest, TappingAnItemBuildsItsScreenAfreshAndMovesTheHighlight) {
    tap(AppScreen::rota);
    EXPECT_EQ(last().screen, AppScreen::rota);
    EXPECT_TRUE(layout->itemFor(AppScreen::rota)->isSelected());
    EXPECT_FALSE(layout->itemFor(AppScreen::dashboard)->isSelected());
    QPointer<QWidget> first = last().widget;

    tap(AppScreen::rota);
    EXPECT_EQ(built.size(), 3u);
    EXPECT_NE(last().widget, first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(MainLayoutTest, OnlyANavigationRequestChangesTheQueries) {
    QTest::mouseClick(last().widget->findChild<QPushButton*>(QStringLiteral("askForStaff")), Qt::LeftButton);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::employees);
    EXPECT_EQ(last().screen, AppScreen::employees);
    EXPECT_EQ(last().context.employeeSearchQuery, QStringLiteral("Ann"));
    EXPECT_TRUE(layout->itemFor(AppScreen::employees)->isSelected());

    tap(AppScreen::clients);
    EXPECT_EQ(last().screen, AppScreen::clients);
    EXPECT_EQ(last().context.clientSearchQuery, std::nullopt);

    tap(AppScreen::employees);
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

    store->deliver(Collections::settings, DocListEvent{std::nullopt, QStringLiteral("disk I/O error")});
    EXPECT_EQ(header->shownName(), QStringLiteral("Loading..."));
    EXPECT_EQ(header->avatar()->content(), OrganizationAvatar::Content::businessIcon);
}

TEST_F(MainLayoutTest, NoStoredProfileShowsAnEmptyNameNotLoading) {
    store->deliver(Collections::settings, DocListEvent{DocList{}, {}});
    EXPECT_EQ(layout->header()->shownName(), QString());
}

TEST_F(MainLayoutTest, LogoFromItsFileOrTheBackgroundAloneWhenUnreadable) {
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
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
        const auto connection =
            QObject::connect(avatar, &OrganizationAvatar::logoSettled, [&] { settled = true; });
        deliverOrganization(Json{{"name", "Riverside Care"}, {"logoUrl", c.path.toStdString()}});
        ASSERT_TRUE(spinUntil([&] { return settled; }));
        QObject::disconnect(connection);
        EXPECT_EQ(avatar->content(), c.expected);
    }
}

TEST_F(MainLayoutTest, ThemeSwitchFollowsTheMode) {
    ThemeService& theme = ThemeService::instance();
    SidebarItem* themeSwitch = layout->themeSwitch();
    EXPECT_EQ(themeSwitch->text(), theme.isDark() ? QStringLiteral("Light Mode") : QStringLiteral("Dark Mode"));
    const bool wasDark = theme.isDark();
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    EXPECT_EQ(theme.isDark(), !wasDark);
    EXPECT_EQ(themeSwitch->text(), wasDark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode"));
    QTest::mouseClick(themeSwitch, Qt::LeftButton);
    EXPECT_EQ(theme.isDark(), wasDark);
}

}  // namespace
