// Calendar exports from a staff card's menu and from the custom rota view:
// the questions come as dialogs opened without blocking, the files land where
// the manager said, and a screen closed mid-question takes its dialog along.
#include "services/data/data_service.h"
#include "support/ical_reader.h"
#include "support/store_test_support.h"
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_page.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <algorithm>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class CalendarExportTest : public ::testing::Test {
protected:
    // Stores two staff and one client, then a live rota saved over a week either side of today.
    // Ann works AM today and on the next two days, and Bo works PM tomorrow.
    CalendarExportTest() {
        for (const QString& name : {QStringLiteral("Ann Lee"), QStringLiteral("Bo Tan")}) {
            EmployeeModel e;
            e.name = name;
            staffIds << await(data.addEmployee(e));
        }
        ServiceUserModel cara;
        cara.id = "cara";
        cara.name = "Cara";
        cara.address = "2 Mill Lane";
        await(data.addServiceUser(cara));
        // The store lists staff by identifier, which is random: find each by name.
        const QList<EmployeeModel> staff = await(data.fetchEmployees());
        const auto named = [&](const QString& name) {
            return *std::find_if(staff.begin(), staff.end(), [&](const EmployeeModel& e) { return e.name == name; });
        };
        AssignmentMap live;
        for (int i = 0; i < 3; ++i) live.set(slot(i, "am"), named("Ann Lee"));
        live.set(slot(1, "pm"), named("Bo Tan"));
        await(data.saveRotaRange(today.addDays(-7), today.addDays(7), live, false));
    }

    // Slot keys join the client id, the ISO date and the pattern with underscores, e.g.
    // cara_<yyyy-MM-dd>_am.
    QString slot(int dayOffset, const QString& pattern) const {
        return "cara_" + today.addDays(dayOffset).toString("yyyy-MM-dd") + "_" + pattern;
    }

    // The screens open their dialogs without blocking, so this spins until a visible dialog of
    // type D is a child of the screen. It returns null on timeout, otherwise the last visible one
    // found.
    template <class D>
    D* openDialogOf(QWidget* screen) {
        D* found = nullptr;
        spinUntil([&] {
            for (D* d : screen->findChildren<D*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }

    // Waits for a message bar to appear and returns its text, or an empty string if none appears.
    QString messageShown(QWidget* screen) {
        spinUntil([&] { return MessageBar::current(screen) != nullptr; });
        MessageBar* bar = MessageBar::current(screen);
        return bar ? bar->text() : QString();
    }

    // Returns an empty list when the file cannot be opened, so a missing export fails on the event
    // count.
    static std::vector<icaltest::Event> eventsIn(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return icaltest::read(file.readAll()).events;
    }

    TempStore t;
    DataService data{t.store, t.dir.path()};
    QStringList staffIds;
    QDate today = QDate::currentDate();
    // Separate temporary folder that receives the exported files.
    QTemporaryDir out;
};

// The staff card menu's entry chosen for the named person.
void exportFromCard(EmployeesScreen* screen, const QString& name) {
    const QList<EmployeeModel>& records = screen->model()->records();
    const auto it =
        std::find_if(records.begin(), records.end(), [&](const EmployeeModel& e) { return e.name == name; });
    ASSERT_NE(it, records.end());
    emit screen->page()->actionTriggered(QStringLiteral("Export calendar…"), int(it - records.begin()));
}

// The screen is created with new and given to the stack, and the test reaches it through the
// returned pointer.
std::unique_ptr<PageStack> openStaff(DataService& data, EmployeesScreen*& screen) {
    screen = new EmployeesScreen(data);
    auto stack = std::make_unique<PageStack>(screen);
    stack->resize(900, 700);
    stack->show();
    EmployeesScreen* s = screen;
    // Waits until the list has left its loading page, so the records the card menu acts on are
    // already in the model.
    EXPECT_TRUE(spinUntil([&] { return s->page()->area()->page() != RecordListArea::Page::loading; }));
    return stack;
}

}  // namespace

// Choosing tomorrow through a week ahead exports Ann's AM shifts on those days: tomorrow and the
// day after, but not today's.
TEST_F(CalendarExportTest, StaffCardMenuAsksForDaysThenAFileAndWritesThatPersonsShifts) {
    EmployeesScreen* screen = nullptr;
    auto stack = openStaff(data, screen);
    exportFromCard(screen, "Ann Lee");

    auto* picker = openDialogOf<DateRangePickerDialog>(screen);
    ASSERT_NE(picker, nullptr);
    picker->chooseDate(today.addDays(1));
    picker->chooseDate(today.addDays(7));
    QTest::mouseClick(picker->saveButton(), Qt::LeftButton);

    auto* files = openDialogOf<QFileDialog>(screen);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->accessibleName(), "Export calendar");
    ASSERT_FALSE(files->selectedFiles().isEmpty());
    // The file dialog proposes the person's name followed by " shifts.ics".
    EXPECT_EQ(QFileInfo(files->selectedFiles().first()).fileName(), "Ann Lee shifts.ics");
    const QString path = QDir(out.path()).filePath("ann.ics");
    files->selectFile(path);
    // accept is invoked through the meta-object system, closing the dialog as its Save button
    // would.
    QMetaObject::invokeMethod(files, "accept");

    EXPECT_EQ(messageShown(screen), "2 shifts written to " + QDir::toNativeSeparators(path));
    const std::vector<icaltest::Event> events = eventsIn(path);
    ASSERT_EQ(events.size(), 2u);  // the shift of today is before the range
    EXPECT_EQ(events[0].summary, "Cara — AM");
    EXPECT_EQ(events[0].location, "2 Mill Lane");
}

// Resetting the stack destroys the screen, and the QPointer turning null shows the open picker was
// destroyed along with it.
TEST_F(CalendarExportTest, ClosingTheScreenMidQuestionTakesTheDialogAlong) {
    EmployeesScreen* screen = nullptr;
    auto stack = openStaff(data, screen);
    exportFromCard(screen, "Ann Lee");
    QPointer<DateRangePickerDialog> picker = openDialogOf<DateRangePickerDialog>(screen);
    ASSERT_FALSE(picker.isNull());
    stack.reset();
    EXPECT_TRUE(picker.isNull());
}

// Each case exports one file per staff member in the rows left after filtering, into a chosen
// folder. The message counts the files, in singular or plural.
TEST_F(CalendarExportTest, CustomViewWritesOneFilePerStaffMemberOfTheFilteredRows) {
    struct Case {
        const char* what;
        QString staffFilter;  // empty: everyone
        QStringList files;
    };
    const std::vector<Case> cases = {
        {"everyone listed", {}, {"Ann Lee shifts.ics", "Bo Tan shifts.ics"}},
        {"the staff filter", "Bo Tan", {"Bo Tan shifts.ics"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomRotaViewScreen screen(ScreenContext{.data = data});
        screen.resize(900, 700);
        screen.show();
        ASSERT_TRUE(spinUntil([&] { return !screen.isLoading(); }));
        if (!c.staffFilter.isEmpty())
            screen.staffFilter()->setCurrentIndex(screen.staffFilter()->findText(c.staffFilter));
        EXPECT_EQ(screen.exportCalendarsButton()->accessibleName(), "Export calendars…");
        QTest::mouseClick(screen.exportCalendarsButton(), Qt::LeftButton);

        auto* folders = openDialogOf<QFileDialog>(&screen);
        ASSERT_NE(folders, nullptr);
        QTemporaryDir folder;
        // Selecting the temporary folder's path makes it the destination folder.
        folders->selectFile(folder.path());
        QMetaObject::invokeMethod(folders, "accept");

        // E.g. one file gives "1 calendar written to" the folder, and two give "2 calendars
        // written to" it.
        EXPECT_EQ(messageShown(&screen), QString::number(c.files.size()) +
                                             (c.files.size() == 1 ? " calendar" : " calendars") + " written to " +
                                             QDir::toNativeSeparators(folder.path()));
        // Files are listed sorted by name, so the expected lists are in alphabetical order.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), c.files);
    }
}
