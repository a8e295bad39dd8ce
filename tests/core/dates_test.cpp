// dateFromJson / dateToJson. Expected values are built with QDateTime in code,
// so the cases hold in any local time zone.
#include "models/app_error.h"
#include "models/models.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <ctime>

namespace {

// Builds a local-time value, the kind dateFromJson gives for text without a zone suffix; any part
// not passed defaults to zero.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Builds a UTC value, the kind dateFromJson gives for text ending in Z or an offset; offsets are
// folded into the UTC instant, so "13:45:30+02:00" becomes 11:45:30 UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

struct ParseCase {
    const char* text;
    QDateTime expected;
};

TEST(DateFromJson, ReadsTheIsoGrammar) {
    // Offsets subtract from the written time, so "23:30-01:00" becomes 00:30 UTC on the next day.
    // Roll-over counts past the month's end: 2023 has 28 days in February, so the 30th is two days
    // on, 2 March, while leap-year 2024 gives 1 March.
    const ParseCase cases[] = {
        {"2024-03-05", local(2024, 3, 5)},
        {"20240305", local(2024, 3, 5)},
        {"2024-03-05T13", local(2024, 3, 5, 13)},
        {"2024-03-05T13:45", local(2024, 3, 5, 13, 45)},
        {"2024-03-05 13:45:30", local(2024, 3, 5, 13, 45, 30)},
        {"2024-03-05T1345", local(2024, 3, 5, 13, 45)},
        {"20240305T134530", local(2024, 3, 5, 13, 45, 30)},
        {"2024-03-05T13:45:30.5", local(2024, 3, 5, 13, 45, 30, 500)},
        {"2024-03-05T13:45:30,25", local(2024, 3, 5, 13, 45, 30, 250)},
        {"2024-03-05T13:45:30.000", local(2024, 3, 5, 13, 45, 30)},
        // Finer than milliseconds is cut off, not rounded.
        {"2024-03-05T13:45:30.123999", local(2024, 3, 5, 13, 45, 30, 123)},
        {"2024-03-05T13:45:30Z", utc(2024, 3, 5, 13, 45, 30)},
        {"2024-03-05T13:45:30.250Z", utc(2024, 3, 5, 13, 45, 30, 250)},
        {"2024-03-05T13:45:30+02:00", utc(2024, 3, 5, 11, 45, 30)},
        {"2024-03-05T13:45+0530", utc(2024, 3, 5, 8, 15)},
        {"2024-03-05T01-03", utc(2024, 3, 5, 4)},
        {"2024-03-05T23:30-01:00", utc(2024, 3, 6, 0, 30)},
        // Out-of-range parts roll over into the next unit.
        {"2024-02-30", local(2024, 3, 1)},
        {"2023-02-30", local(2023, 3, 2)},
        {"2024-03-05T24:00", local(2024, 3, 6)},
        {"2024-03-05T10:60", local(2024, 3, 5, 11)},
        {"2024-03-05T10:30:60", local(2024, 3, 5, 10, 31)},
        {"2024-13-01", local(2025, 1, 1)},
        {"2024-00-10", local(2023, 12, 10)},
        {"2024-03-00", local(2024, 2, 29)},
        {"2024-12-31T23:59:59.999Z", utc(2024, 12, 31, 23, 59, 59, 999)},
        // The expanded year form written for years beyond 9999.
        {"+012024-03-05", local(12024, 3, 5)},
    };
    // QDateTime equality compares instants only, so the time spec is checked separately below;
    // otherwise a UTC result would pass for a local one when the test runs in a UTC zone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OptionalDate read = dateFromJson(Json(c.text));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
        EXPECT_EQ(read->timeSpec(), c.expected.timeSpec());
    }
}

// Each text is refused as a whole: a date with a zone but no time, spaces around the text, a bare
// five-digit year without the "+" of the expanded form, and partial times or fractions.
TEST(DateFromJson, TextOutsideTheGrammarGivesNone) {
    const char* cases[] = {
        "", "2024", "2024-03", "2024-3-5", "24-03-05", "2024-03-05T", "2024-03-05T1", "2024-03-05T10:",
        "2024-03-05T10:30:", "2024-03-05T10:30.5", "2024-03-05T10:30:00.", "2024-03-05T10:30:00+",
        "2024-03-05T10:30:00+1", "2024-03-05Z", "2024-03-05T10:30:00 Z", "2024-03-05 x", " 2024-03-05",
        "2024-03-05 ", "05/03/2024", "hello", "2024-03-05T10:30:00Z+01", "12024-03-05",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(dateFromJson(Json(text)).has_value());
    }
}

TEST(DateFromJson, ValuesOtherThanTextAndWholeNumbersGiveNone) {
    // "0.0" is a float in the Json value even though it is whole, so it is refused like "1.5".
    const char* cases[] = {"null", "1.5", "0.0", "true", "false", "[]", "[\"2024-03-05\"]", "{}"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(dateFromJson(Json::parse(text)).has_value());
    }
}

TEST(DateFromJson, WholeNumbersAreMillisecondsGivenAsLocalTime) {
    const QDateTime midday = local(2024, 7, 1, 12, 30, 15, 42);
    // The cases are a local midday, the epoch itself, one day before the epoch, and
    // 8'640'000'000'000'000, the largest count accepted; one more is refused in the next test.
    for (const qint64 ms : {midday.toMSecsSinceEpoch(), qint64(0), qint64(-86'400'000), qint64(8'640'000'000'000'000)}) {
        SCOPED_TRACE(ms);
        const OptionalDate read = dateFromJson(Json(ms));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->toMSecsSinceEpoch(), ms);
        EXPECT_EQ(read->timeSpec(), Qt::LocalTime);
    }
    // Comparing with midday itself, not just its millisecond count, shows that the read gives back
    // the same local date and time.
    EXPECT_EQ(*dateFromJson(Json(midday.toMSecsSinceEpoch())), midday);
}

TEST(DateFromJson, NumberTooLargeToBeADateIsAnError) {
    // Both signs just past the limit are refused, as is the largest unsigned 64-bit value. The
    // message repeats the number as the text wrote it.
    for (const char* text : {"8640000000000001", "-8640000000000001", "18446744073709551615"}) {
        SCOPED_TRACE(text);
        try {
            dateFromJson(Json::parse(text));
            // Reached only if no error was thrown; an exception of any other type escapes the try
            // and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const RecordFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("%1 is too large to be a date").arg(QLatin1String(text)));
        }
    }
}

// Runs a test in a zone whose clocks skip 01:00-02:00 on 31 March 2024.
class InZoneWithDaylightSaving : public ::testing::Test {
protected:
    // Remembers whether TZ was set and to what, then sets it; tzset makes the C library reread TZ
    // so local-time conversions use the new zone.
    void SetUp() override {
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
        qputenv("TZ", "Europe/London");
        tzset();
    }
    // Puts TZ back as it was, or removes it if it was unset, so later tests run in the runner's
    // own zone.
    void TearDown() override {
        if (m_hadZone)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    QByteArray m_zone;
};

TEST_F(InZoneWithDaylightSaving, SkippedLocalTimeMovesForwardInsteadOfBecomingInvalid) {
    // In this zone, 01:30 on 31 March does not exist locally, because the clocks jump from 01:00
    // to 02:00.
    const OptionalDate read = dateFromJson(Json("2024-03-31T01:30:00.000"));
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->isValid());
    // The read moves forward one hour to 02:30 summer time, which is 01:30 UTC.
    EXPECT_EQ(*read, QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC));
    // Writing it back gives the local text 02:30, so text for a skipped time does not survive a
    // round trip unchanged.
    EXPECT_EQ(dateToJson(read), Json("2024-03-31T02:30:00.000"));
    // The repeated hour in autumn reads as written.
    EXPECT_EQ(dateToJson(dateFromJson(Json("2024-10-27T01:30:00.000"))), Json("2024-10-27T01:30:00.000"));
}

struct WriteCase {
    QDateTime date;
    const char* text;
};

TEST(DateToJson, WritesIsoTextWithZoneSuffixOnlyForUtc) {
    const WriteCase cases[] = {
        {local(2024, 3, 5), "2024-03-05T00:00:00.000"},
        {local(2024, 3, 5, 13, 45, 30, 7), "2024-03-05T13:45:30.007"},
        {utc(2024, 3, 5, 13, 45, 30, 999), "2024-03-05T13:45:30.999Z"},
        // A fixed offset is written as its UTC instant.
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::OffsetFromUTC, 3600), "2024-03-05T09:00:00.000Z"},
        {local(5, 1, 2), "0005-01-02T00:00:00.000"},
        {local(12024, 3, 5), "+012024-03-05T00:00:00.000"},
        // QDate has no year 0: its year -1 is ISO year 0000.
        {local(-1, 6, 1), "0000-06-01T00:00:00.000"},
        {local(-2, 6, 1), "-000001-06-01T00:00:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dateToJson(c.date), Json(c.text));
    }
}

TEST(DateToJson, NoneAndInvalidDatesAreNull) {
    EXPECT_TRUE(dateToJson(std::nullopt).is_null());
    // A default-constructed QDateTime is invalid, and it is written as null just like an absent
    // date.
    EXPECT_TRUE(dateToJson(QDateTime()).is_null());
}

TEST(DateRoundTrip, WrittenTextReadsBackAsTheSameDate) {
    const QDateTime cases[] = {
        local(2024, 3, 5), local(2024, 10, 27, 12, 0, 0, 1), utc(2024, 3, 31, 1, 30), utc(1969, 12, 31, 23, 59, 59, 999),
        local(12024, 3, 5), local(-1, 6, 1), local(-2, 6, 1),
    };
    for (const QDateTime& date : cases) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        const OptionalDate back = dateFromJson(dateToJson(date));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, date);
        // The spec check makes local values read back as local and UTC values as UTC, not merely
        // as the same instant.
        EXPECT_EQ(back->timeSpec(), date.timeSpec());
    }
}

}  // namespace
