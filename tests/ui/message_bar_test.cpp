/*
 * Tests the transient message bar inside a plain 800×600 window. It covers where the bar sits and
 * what colour it takes for each kind, how a new bar replaces an old one, and how a bar deletes
 * itself after its duration. It also covers the action button, resizing, a floating action button
 * moving aside, and a theme change while the bar shows. Bars are made through the static show
 * helpers, which attach the bar to the window even when given a nested widget.
 */
#include "ui/widgets/message_bar.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/floating_action_button.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

class MessageBarTest : public ::testing::Test {
protected:
    // The window is shown before each test because isVisible() and grab() need a shown parent;
    // m_child is owned and deleted by m_window.
    void SetUp() override {
        m_window.resize(800, 600);
        m_child = new QWidget(&m_window);
        m_window.show();
    }
    QWidget m_window;
    QWidget* m_child = nullptr;
};

TEST_F(MessageBarTest, ShowsAtTheBottomOfTheWindowInTheColourOfItsKind) {
    const struct {
        MessageKind kind;
        QColor expected;
        const char* name;
    } cases[] = {
        {MessageKind::success, QColor(0xFF388E3C), "success"},
        {MessageKind::notice, QColor(0xFFEF6C00), "notice"},
        {MessageKind::error, QColor(0xFFD32F2F), "error"},
        {MessageKind::normal, QColor::fromRgb(AppTheme::current().inverseSurface), "normal"},
    };
    for (const auto& c : cases) {
        // Shown from a widget deep inside: the bar belongs to the window.
        MessageBar* bar = MessageBar::show(m_child, QStringLiteral("Saved"), c.kind);
        ASSERT_EQ(bar->parentWidget(), &m_window) << c.name;
        EXPECT_TRUE(bar->isVisible()) << c.name;
        EXPECT_EQ(bar->text(), QStringLiteral("Saved"));
        // bottom() is inclusive, so a 16-pixel margin in a 600-high window puts the last row at
        // 600 - 16 - 1 = 583.
        EXPECT_EQ(bar->geometry().bottom(), m_window.height() - 16 - 1) << c.name;
        EXPECT_EQ(bar->geometry().center().x(), m_window.rect().center().x()) << c.name;
        const QImage shot = bar->grab().toImage();
        // Samples six pixels in from the right edge at mid-height, where the bar's background is
        // expected rather than text; rgb() ignores alpha.
        EXPECT_EQ(shot.pixelColor(shot.width() - 6, shot.height() / 2).rgb(), c.expected.rgb()) << c.name;
    }
}

TEST_F(MessageBarTest, HidesAfterItsDurationAndANewMessageReplacesTheOld) {
    QPointer<MessageBar> first = MessageBar::show(&m_window, QStringLiteral("First"), MessageKind::notice, 60000);
    QPointer<MessageBar> second = MessageBar::show(&m_window, QStringLiteral("Second"), MessageKind::success, 30);
    // Flushes deferred deletions so the replaced first bar is really destroyed and its QPointer
    // reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(MessageBar::current(m_child), second.data());
    // With a 30 ms duration the bar removes itself; qWaitFor spins the event loop for up to 5000
    // ms until the guard goes null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    EXPECT_EQ(MessageBar::current(m_child), nullptr);
}

TEST_F(MessageBarTest, ActionRunsOnceAndClosesTheBar) {
    int undone = 0;
    QPointer<MessageBar> bar = MessageBar::show(&m_window, QStringLiteral("Shift removed"), MessageKind::notice, 60000,
                                                MessageAction{QStringLiteral("Undo"), [&] { ++undone; }});
    ASSERT_NE(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Undo"));
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    // The click closes the bar through a deferred delete, which only happens once posted
    // DeferredDelete events are sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.isNull());
}

TEST_F(MessageBarTest, ErrorWordingAndFollowsWindowResize) {
    MessageBar* bar = MessageBar::showError(m_child, QStringLiteral("disk full"));
    EXPECT_EQ(bar->text(), QStringLiteral("Error: disk full"));
    EXPECT_EQ(bar->kind(), MessageKind::error);
    m_window.resize(400, 300);
    // After shrinking, the bar keeps its 16-pixel margins: bottom at 300 - 16 - 1 = 283 and width
    // 400 - 2 × 16 = 368.
    EXPECT_EQ(bar->geometry().bottom(), 300 - 16 - 1);
    EXPECT_EQ(bar->width(), 400 - 32);
}

TEST_F(MessageBarTest, FloatingActionButtonStepsAsideWhileTheBarShows) {
    auto* fab = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("Add staff"), m_child);
    // Filling the window with m_child makes the button's resting place the window's bottom-right
    // corner less a 16-pixel margin.
    m_child->setGeometry(m_window.rect());
    const QRect resting = fab->geometry();
    EXPECT_EQ(resting.bottom(), m_window.height() - 16 - 1);
    EXPECT_EQ(resting.right(), m_window.width() - 16 - 1);

    MessageBar* bar = MessageBar::show(m_child, QStringLiteral("Saved"), MessageKind::success, 60000);
    // While the bar shows, the button sits wholly above it; after dismiss() it returns to exactly
    // its resting rect.
    EXPECT_LT(fab->geometry().bottom(), bar->geometry().top());
    bar->dismiss();
    EXPECT_EQ(fab->geometry(), resting);
}

TEST_F(MessageBarTest, NeutralBarFollowsAThemeChangeWhileShowing) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // Starting from light makes the switch to dark a real change; the last line restores light for
    // later tests sharing the application.
    applyTheme(app, ThemeMode::light);
    MessageBar* bar = MessageBar::show(m_child, QStringLiteral("Draft copied from last week"));
    applyTheme(app, ThemeMode::dark);
    const ColorScheme& dark = AppTheme::scheme(ThemeMode::dark);
    const QImage shot = bar->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 6, shot.height() / 2).rgb(), dark.inverseSurface);
    // The text is drawn in the dark scheme's colour for text on the inverse surface.
    int textPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width() / 2; ++x) textPixels += shot.pixel(x, y) == dark.inverseOnSurface;
    EXPECT_GT(textPixels, 10);
    applyTheme(app, ThemeMode::light);
}
