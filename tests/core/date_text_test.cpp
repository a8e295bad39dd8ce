// Dates shown to the manager keep English month and weekday names as they
// stand, whatever the desktop's language.
#include "models/date_text.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    QDate date;
    const char* format;
    const char* expected;
};

TEST(DateText, EnglishNamesAsTheyStandWhateverTheDesktopLanguage) {
    const DateCase cases[] = {
        {QDate(2025, 9, 30), "dd MMM yyyy", "30 Sep 2025"},
        {QDate(2025, 6, 2), "dd MMM yyyy", "02 Jun 2025"},
        {QDate(2025, 7, 14), "dd MMM", "14 Jul"},
        {QDate(2025, 9, 30), "ddd, dd MMM", "Tue, 30 Sep"},
        {QDate(2025, 9, 30), "dddd, dd MMMM yyyy", "Tuesday, 30 September 2025"},
        {QDate(2026, 1, 6), "ddd dd MMM yyyy", "Tue 06 Jan 2026"},
    };
    // Captures the default locale in force before the loop, so it can be restored once the cases
    // have run.
    const QLocale before;
    // The three locales spell their month and weekday names differently, so a result that followed
    // the desktop would differ between them.
    for (const QLocale& desktop : {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German),
                                   QLocale(QLocale::French)}) {
        // The default locale is process-wide, so every later line of this test runs under the
        // locale set here.
        QLocale::setDefault(desktop);
        // Each case is checked under each locale: six cases times three locales gives eighteen
        // checks.
        for (const DateCase& c : cases)
            EXPECT_EQ(dateText(c.date, QString::fromLatin1(c.format)), QString::fromLatin1(c.expected))
                << c.expected << " under " << desktop.name().toStdString();
    }
    // Restored after the loop so later tests in the same process start from the original default
    // locale.
    QLocale::setDefault(before);
}

TEST(DateText, MomentsKeepTheirTimeOfDay) {
    // A QDateTime built without a time spec is local time, so 14:05 is written back as written,
    // whatever the zone.
    const QDateTime moment(QDate(2025, 9, 30), QTime(14, 5));
    EXPECT_EQ(dateText(moment, QStringLiteral("ddd dd MMM yyyy, HH:mm")), QStringLiteral("Tue 30 Sep 2025, 14:05"));
}

}  // namespace
