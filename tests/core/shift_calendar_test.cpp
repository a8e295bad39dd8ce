// A carer's live shifts as an iCalendar file, read back with libical as a
// calendar program reads it.
#include "services/calendar/shift_calendar.h"
#include "services/calendar/shift_calendar_export.h"
#include "support/engine_fixtures.h"
#include "support/ical_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives the employee a name equal to its id; the slot keys below refer to these ids.
EmployeeModel staff(const QString& id) {
    EmployeeModel e;
    e.id = id;
    e.name = id;
    return e;
}

ServiceUserModel client(const QString& id, const QString& name, const QString& address) {
    ServiceUserModel c;
    c.id = id;
    c.name = name;
    c.address = address;
    return c;
}

// Both clock changes in this zone fall inside kYear, which gives the shorter and longer nights
// tested below.
const QTimeZone kLondon("Europe/London");
// Only slots dated within 2025 are exported, so the 2024 slot never appears.
const DateRange kYear{QDate(2025, 1, 1), QDate(2025, 12, 31)};
// A fixed export time passed to every export. One test moves it to show the uids do not depend on
// it.
const QDateTime kStamp(QDate(2025, 1, 2), QTime(9, 30), QTimeZone::utc());

class ShiftCalendarTest : public ::testing::Test {
protected:
    // ann has an appointment on 6 January that should appear in that day's event description.
    // maryam's name and address are Arabic text, which must survive the round trip.
    ShiftCalendarTest() {
        ServiceUserModel ann = client("ann", "Ann Lee", "1 High Street, Leicester");
        ImportantDateModel visit;
        visit.date = QDateTime(QDate(2025, 1, 6), QTime(0, 0));
        visit.type = "Appointment";
        visit.description = "Dentist at 10:00";
        ann.importantDates = {visit};
        clients = {ann, client("maryam", "مريم الحسن", "شارع الملك ١٢")};
        // The night pattern crosses midnight, and the "odd" pattern's times cannot be read.
        patterns = {fixture::pattern("am", "08:00", "14:00", "AM Shift"), fixture::pattern("night", "20:00", "08:00", "Night"),
                    fixture::pattern("odd", "late", "early", "Sleep-in")};
        // s1 holds six slots in 2025, one of them using the undefined pattern "gone", plus one
        // slot dated 2024 outside the range. s2 holds the second position of the 6 January shift,
        // and the 10 January slot is empty.
        live = AssignmentMap{
            {"ann_2025-10-25_night", staff("s1")}, {"ann_2025-01-06_am", staff("s1")},
            {"ann_2025-01-06_am_1", staff("s2")},  {"maryam_2025-01-07_night", staff("s1")},
            {"ann_2025-03-29_night", staff("s1")}, {"ann_2025-01-08_odd", staff("s1")},
            {"ann_2025-01-09_gone", staff("s1")},  {"ann_2024-12-31_am", staff("s1")},
            {"ann_2025-01-10_am", std::nullopt},
        };
    }

    // Builds the calendar for one staff member and reads it back with libical. It also checks that
    // the reported event count matches what was parsed.
    icaltest::Calendar exported(const QString& staffId, const QTimeZone& zone = kLondon,
                                const QDateTime& stamp = kStamp) const {
        const ShiftCalendar calendar = shiftCalendar(staffId, {live, clients, patterns}, kYear, zone, stamp);
        icaltest::Calendar read = icaltest::read(calendar.text);
        EXPECT_EQ(calendar.events, int(read.events.size()));
        return read;
    }

    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    AssignmentMap live;
};

}  // namespace

TEST_F(ShiftCalendarTest, EachShiftOfTheRangeIsOneEventInLocalTimeWithItsRealLength) {
    struct Case {
        const char* what;
        QString summary, location, start, end;
        qint64 hours;
    };
    // Cases are listed in start order, which is the order the events are expected in regardless of
    // client or map order.
    const std::vector<Case> cases = {
        {"a day shift", "Ann Lee — AM Shift", "1 High Street, Leicester", "20250106T080000", "20250106T140000", 6},
        {"an overnight shift ends the next day", "مريم الحسن — Night", "شارع الملك ١٢", "20250107T200000",
         "20250108T080000", 12},
        {"pattern with no clock times is the whole day", "Ann Lee — Sleep-in", "1 High Street, Leicester", "20250108",
         "20250109", 24},
        {"a pattern gone is named by its identifier", "Ann Lee — gone", "1 High Street, Leicester", "20250109",
         "20250110", 24},
        {"the night the clocks go forward is an hour shorter", "Ann Lee — Night", "1 High Street, Leicester",
         "20250329T200000", "20250330T080000", 11},
        {"the night the clocks go back is an hour longer", "Ann Lee — Night", "1 High Street, Leicester",
         "20251025T200000", "20251026T080000", 13},
    };
    const icaltest::Calendar calendar = exported("s1");
    ASSERT_TRUE(calendar.parsed);
    EXPECT_EQ(calendar.zones, QStringList{"Europe/London"});
    ASSERT_EQ(calendar.events.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const icaltest::Event& e = calendar.events[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e.summary, c.summary);
        EXPECT_EQ(e.location, c.location);
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.end, c.end);
        // All-day events carry no time zone, and timed ones name Europe/London.
        EXPECT_EQ(e.tzid, e.allDay ? QString() : QStringLiteral("Europe/London"));
        // Length is measured across the clock change, so London's spring and autumn nights last 11
        // and 13 hours.
        EXPECT_EQ(e.seconds, c.hours * 3600);
    }
}

TEST_F(ShiftCalendarTest, DescriptionGivesTheTimesAndTheClientsNotesOfThatDay) {
    const icaltest::Calendar calendar = exported("s1");
    ASSERT_EQ(calendar.events.size(), 6u);
    // The client's important-date notes for the shift's date are added after the times.
    EXPECT_EQ(calendar.events[0].description, "AM Shift, 08:00–14:00\nAppointment: Dentist at 10:00");
    EXPECT_EQ(calendar.events[1].description, "Night, 20:00–08:00 (ends the next day)");
    EXPECT_EQ(calendar.events[2].description, "Sleep-in, times not set");
}

TEST_F(ShiftCalendarTest, UidsStayAcrossExportsAndDifferPerSlotAndPerson) {
    const icaltest::Calendar first = exported("s1");
    // The same export thirty days later must give every event the same uid.
    const icaltest::Calendar later = exported("s1", kLondon, kStamp.addDays(30));
    ASSERT_EQ(first.events.size(), later.events.size());
    QSet<QString> uids;
    for (size_t i = 0; i < first.events.size(); ++i) {
        EXPECT_EQ(first.events[i].uid, later.events[i].uid);
        uids.insert(first.events[i].uid);
    }
    // No two events share a uid.
    EXPECT_EQ(uids.size(), qsizetype(first.events.size()));

    // The same slot held by someone else afterwards is another person's event.
    live.set("ann_2025-01-06_am", staff("s2"));
    const icaltest::Calendar other = exported("s2");
    // s2 now holds the 6 January shift and its second position, giving two events. Neither reuses
    // the uid s1 had for that slot.
    ASSERT_EQ(other.events.size(), 2u);
    EXPECT_FALSE(uids.contains(other.events[0].uid));
    EXPECT_NE(other.events[0].uid, other.events[1].uid);
}

TEST_F(ShiftCalendarTest, AZoneLibicalDoesNotKnowIsWrittenInUtc) {
    // A fixed UTC+1 offset has no zone name libical knows. Times are therefore converted to UTC
    // with no zone embedded, so 08:00 becomes 07:00Z.
    const icaltest::Calendar calendar = exported("s2", QTimeZone(3600));
    ASSERT_EQ(calendar.events.size(), 1u);
    EXPECT_TRUE(calendar.zones.isEmpty());
    EXPECT_EQ(calendar.events[0].start, "20250106T070000Z");
    EXPECT_EQ(calendar.events[0].end, "20250106T130000Z");
}

TEST(ShiftCalendarFiles, FileNamesHoldNoCharacterAFileSystemRefuses) {
    EXPECT_EQ(ShiftCalendarExport::fileNameFor("Ann Lee"), "Ann Lee shifts.ics");
    // Slashes, colons, asterisks and question marks become hyphens, and " shifts.ics" is appended.
    EXPECT_EQ(ShiftCalendarExport::fileNameFor("A/B: C*?"), "A-B- C-- shifts.ics");
    // The first of the leading dots becomes a hyphen, so the name no longer starts with a dot.
    EXPECT_EQ(ShiftCalendarExport::fileNameFor("..hidden"), "-.hidden shifts.ics");
}

TEST(ShiftCalendarFiles, EachStaffMemberGetsAFileEvenWhenNamesMeet) {
    CustomRotaData held;
    EmployeeModel a = staff("a"), b = staff("b");
    // Two staff members share a name; a holds one shift and b holds two.
    a.name = b.name = "Sam Cole";
    held.staff = {a, b};
    held.clients = {client("c", "Cara", "")};
    held.patterns = {fixture::pattern("am", "08:00", "14:00", "AM")};
    held.assignments = std::make_shared<const AssignmentMap>(
        AssignmentMap{{"c_2025-01-06_am", a}, {"c_2025-01-06_am_1", b}, {"c_2025-01-07_am", b}});
    QTemporaryDir folder;
    const QStringList written = await(ShiftCalendarExport::exportEach(held, {"a", "b"}, kYear, folder.path()));
    const QDir dir(folder.path());
    // The second file with the same name gets " (2)". Paths come back in the order the ids were
    // asked for.
    EXPECT_EQ(written, (QStringList{dir.filePath("Sam Cole shifts.ics"), dir.filePath("Sam Cole shifts (2).ics")}));
    std::vector<size_t> counts;
    for (const QString& path : written) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        counts.push_back(icaltest::read(file.readAll()).events.size());
    }
    // Each file holds only its own person's shifts.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2}));
}

TEST(ShiftCalendarFiles, AFileThatCannotBeWrittenSaysWhich) {
    QTemporaryDir folder;
    // The folder "missing" does not exist, so the write fails.
    const QString path = QDir(folder.path()).filePath("missing/out.ics");
    try {
        ShiftCalendarExport::write(path, "BEGIN:VCALENDAR");
        FAIL() << "no error";
    } catch (const AppError& error) {
        // The error message begins with the path that could not be written.
        EXPECT_TRUE(error.message().startsWith("Could not write " + path)) << error.message().toStdString();
    }
}
