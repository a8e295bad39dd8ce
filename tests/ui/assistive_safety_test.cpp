// Driving the whole window as a screen reader does: any control can be
// pressed at any time, also while a modal dialog is open, and each press must
// be answered before what it opens runs. Presses go through the controls'
// accessibility actions, as assistive technology sends them.
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"
#include "support/dialog_answer.h"
#include "support/rota_test_support.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"
#include "ui/layout/main_layout.h"
#include "ui/layout/sidebar_item.h"
#include "ui/screens/employees/employee_dialog.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/candidate_picker_dialog.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_screen.h"
#include "ui/screens/rota/scheduler_warnings_dialog.h"
#include "ui/widgets/assistive_controls.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/page_stack.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

class QuietUpdates : public UpdateFramework {
public:
    void setFeedUrl(const QUrl&) override {}
    void setScheduledCheckInterval(int) override {}
    QFuture<void> checkNow(CheckMode) override { return QtFuture::makeReadyFuture(); }
};

// Sends an accessibility action to the control and reports whether a modal
// dialog was open while the call ran (the screen reader would still be waiting).
bool pressAnswersAtOnce(QWidget* control, const QString& action = QAccessibleActionInterface::pressAction()) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!iface || !iface->actionInterface()) {
        ADD_FAILURE() << "no actions on " << control->accessibleName().toStdString();
        return false;
    }
    bool modalDuringCall = false;
    // Were the dialog to run inside the call, this ends it so the test goes on.
    QTimer watchdog;
    watchdog.setInterval(300);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalDuringCall = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    });
    watchdog.start();
    iface->actionInterface()->doAction(action);
    return !modalDuringCall && !QApplication::activeModalWidget();
}

void press(QWidget* control) {
    QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

class AssistiveSafetyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    AssistiveSafetyTest() {
        installAssistiveControls();
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("s2", "Ben"));
        w.putClient(RotaWorld::client("c1", "Cara", 1, 1));
        layout = std::make_unique<MainLayout>(w.data, theme, updates);
        layout->resize(1366, 768);
        layout->show();
    }
    ~AssistiveSafetyTest() override {
        if (RotaScreen* rota = rotaScreen()) rota->document()->undoStack()->setClean();
    }

    RotaScreen* rotaScreen() const {
        auto* stack = qobject_cast<PageStack*>(layout->currentScreen());
        return stack ? qobject_cast<RotaScreen*>(stack->widget(0)) : nullptr;
    }
    RotaScreen* openRota() {
        layout->select(AppScreen::rota);
        RotaScreen* rota = rotaScreen();
        EXPECT_NE(rota, nullptr);
        EXPECT_TRUE(spinUntil([&] { return rota->document()->isReady() && !rota->document()->isLoading(); }));
        return rota;
    }
    QString firstMorningSlot(RotaScreen* rota) {
        return RotaWorld::slot("c1", rota->document()->visibleDates().first(), "am");
    }
    SidebarItem* item(AppScreen screen) const { return layout->itemFor(screen); }

    RotaWorld w;
    ThemeService theme;
    UpdateService updates{std::make_shared<QuietUpdates>(),
                          QUrl(QStringLiteral("https://updates.example/downloads/cobalune/appcast.xml"))};
    std::unique_ptr<MainLayout> layout;
};

// A sidebar entry pressed while a screen's modal dialog runs would delete the
// screen, and the dialog with it, from inside the dialog's own event loop.
TEST_F(AssistiveSafetyTest, ASidebarEntryPressedUnderTheCandidatePickerLeavesTheRotaAndItsPickerIntact) {
    RotaScreen* rota = openRota();
    ASSERT_NE(rota, nullptr);
    const QString slot = firstMorningSlot(rota);
    bool pickerStayed = false;
    auto seen = onNextDialog<CandidatePickerDialog>([&](CandidatePickerDialog* picker) {
        press(item(AppScreen::dashboard));
        spinFor(150);
        pickerStayed = picker->isVisible() && rotaScreen() == rota;
        picker->reject();
    });
    rota->showCandidatePicker(slot);
    EXPECT_EQ(*seen, 1);
    EXPECT_TRUE(pickerStayed);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::rota);
    EXPECT_EQ(rotaScreen(), rota);

    // Once the picker is closed the same press goes through.
    press(item(AppScreen::dashboard));
    EXPECT_TRUE(spinUntil([&] { return layout->selectedScreen() == AppScreen::dashboard; }));
}

TEST_F(AssistiveSafetyTest, ASidebarEntryPressedUnderTheStaffEditDialogLeavesBoth) {
    layout->select(AppScreen::employees);
    auto* stack = qobject_cast<PageStack*>(layout->currentScreen());
    ASSERT_NE(stack, nullptr);
    auto* staff = qobject_cast<EmployeesScreen*>(stack->widget(0));
    ASSERT_NE(staff, nullptr);
    ASSERT_TRUE(spinUntil([&] { return staff->model()->rowCount() == 2; }));
    bool dialogStayed = false;
    auto seen = onNextDialog<EmployeeDialog>([&](EmployeeDialog* dialog) {
        press(item(AppScreen::clients));
        spinFor(150);
        dialogStayed = dialog->isVisible() && dialog->nameField()->text() == "Ann";
        dialog->reject();
    });
    staff->openDialog(staff->model()->record(0));
    EXPECT_EQ(*seen, 1);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::employees);
    EXPECT_EQ(layout->currentScreen(), stack);
}

TEST_F(AssistiveSafetyTest, ASidebarEntryPressedUnderTheUnfilledSlotsReportAfterACancelledAutoFillLeavesBoth) {
    // Three places a morning for two people: some stay empty and are reported.
    w.putClient(RotaWorld::client("c3", "Eve", 3, 0));
    RotaScreen* rota = openRota();
    ASSERT_NE(rota, nullptr);
    auto preview = onNextDialog<AutoFillPreviewDialog>([](AutoFillPreviewDialog* dialog) { dialog->reject(); });
    bool reportStayed = false;
    auto report = std::make_shared<int>(0);
    QTimer::singleShot(0, [&] {
        report = onNextDialog<SchedulerWarningsDialog>([&](SchedulerWarningsDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Some Slots Could Not Be Filled");
            press(item(AppScreen::shiftAvailability));
            spinFor(150);
            reportStayed = dialog->isVisible() && rotaScreen() == rota;
            dialog->reject();
        });
    });
    press(rota->autoFillButton());
    ASSERT_TRUE(spinUntil([&] { return *preview == 1 && *report == 1; }));
    EXPECT_TRUE(reportStayed);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::rota);
    EXPECT_TRUE(rota->document()->undoStack()->isClean());
}

// The custom view's print button pressed again while the print dialog (or its
// "overwrite?" question) is up would open a second dialog over the first.
TEST_F(AssistiveSafetyTest, AButtonBehindAnOpenModalDialogIsNotPressed) {
    layout->select(AppScreen::customRotaView);
    auto* print = childNamed<QToolButton>(layout->currentScreen(), QStringLiteral("Print this view as PDF"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(spinUntil([&] { return print->isEnabled(); }));
    int clicks = 0;
    QObject::connect(print, &QToolButton::clicked, [&] { ++clicks; });
    bool asked = false;
    QTimer::singleShot(0, [&] {
        asked = true;
        press(print);
        spinFor(150);
        EXPECT_EQ(clicks, 0);
        qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
    });
    ConfirmDialog::ask(layout.get(), QStringLiteral("Replace file?"), QStringLiteral("It already exists."),
                       QStringLiteral("Replace"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(clicks, 0);
    press(print);
    EXPECT_TRUE(spinUntil([&] { return clicks == 1; }));
}

// Each of these opens a dialog or a question; the press is answered first.
TEST_F(AssistiveSafetyTest, PressesThatOpenADialogAreAnsweredBeforeItOpens) {
    ServiceUserModel cara = RotaWorld::client("c1", "Cara", 1, 1);
    ImportantDateModel birthday;
    birthday.id = QStringLiteral("d1");
    birthday.date = QDateTime(QDate(2026, 12, 20), QTime());
    birthday.type = QStringLiteral("Birthday");
    cara.importantDates = {birthday};
    w.putClient(cara);
    struct Case {
        NavigationRequest open;
        QString control;
    };
    const QList<Case> cases = {
        {{.screen = AppScreen::orgProfile}, QStringLiteral("Add Director")},
        {{.screen = AppScreen::importantDates, .importantDatesClientId = QStringLiteral("c1")},
         QStringLiteral("Add Important Date")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        layout->handleDashboardNavigate(c.open);
        QToolButton* button = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            button = childNamed<QToolButton>(layout->currentScreen(), c.control);
            return button && button->isEnabled() && button->isVisible();
        }));
        EXPECT_TRUE(pressAnswersAtOnce(button));
        // The dialog runs its own loop once it opens; it is closed from inside that loop.
        bool opened = false;
        answerNextDialog([&](QDialog* dialog) {
            opened = true;
            dialog->reject();
        });
        EXPECT_TRUE(spinUntil([&] { return opened; }));
        spinFor(20);
    }
}

TEST_F(AssistiveSafetyTest, ASidebarEntryPressedWithUnsavedRotaChangesIsAnsweredBeforeTheQuestion) {
    RotaScreen* rota = openRota();
    ASSERT_NE(rota, nullptr);
    rota->document()->assign(firstMorningSlot(rota), "s1");
    EXPECT_TRUE(pressAnswersAtOnce(item(AppScreen::dashboard)));
    bool asked = false;
    answerNextDialog([&](QDialog* question) {
        asked = true;
        question->reject();
    });
    ASSERT_TRUE(spinUntil([&] { return asked; }));
    spinFor(20);
    EXPECT_EQ(layout->selectedScreen(), AppScreen::rota);
    EXPECT_FALSE(rota->document()->undoStack()->isClean());
}

}  // namespace
