#include "ui/widgets/date_picker.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {
const QDate first(2026, 3, 1);
const QDate last(2026, 6, 30);
}  // namespace

TEST(DatePickerDialog, KeepsTheChoiceBetweenFirstAndLast) {
    const struct {
        QDate initial;
        QDate expected;
    } cases[] = {
        {QDate(2026, 4, 15), QDate(2026, 4, 15)},
        {QDate(2026, 1, 10), first},
        {QDate(2027, 1, 10), last},
    };
    for (const auto& c : cases) {
        DatePickerDialog dialog(c.initial, first, last);
        EXPECT_EQ(dialog.selectedDate(), c.expected) << c.initial.toString(Qt::ISODate).toStdString();
        dialog.calendar()->setSelectedDate(QDate(2026, 7, 2));
        EXPECT_LE(dialog.selectedDate(), last);
        dialog.calendar()->setSelectedDate(QDate(2026, 2, 2));
        EXPECT_GE(dialog.selectedDate(), first);
    }
}

TEST(DateRangePickerDialog, TwoClicksMakeARangeAndAnEarlierClickStartsAgain) {
    DateRangePickerDialog dialog(std::nullopt, first, last);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());

    dialog.chooseDate(QDate(2026, 4, 10));
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 10), QDate()}));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());

    dialog.chooseDate(QDate(2026, 4, 5));  // before the start: a new start
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 5), QDate()}));

    dialog.chooseDate(QDate(2026, 4, 20));
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 5), QDate(2026, 4, 20)}));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    EXPECT_TRUE(dialog.calendar()->dateTextFormat(QDate(2026, 4, 12)).background().style() != Qt::NoBrush);

    dialog.chooseDate(QDate(2026, 5, 1));  // a full range exists: start again
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate()}));
    EXPECT_EQ(dialog.calendar()->dateTextFormat(QDate(2026, 4, 12)).background().style(), Qt::NoBrush)
        << "the old span is no longer tinted";

    dialog.chooseDate(QDate(2026, 5, 1));  // the same day twice: a one-day range
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate(2026, 5, 1)}));

    dialog.chooseDate(QDate(2026, 8, 1));  // outside the selectable span: ignored
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate(2026, 5, 1)}));
}

TEST(DateRangePickerDialog, InitialRangeIsOrderedAndPulledIntoTheSpan) {
    DateRangePickerDialog dialog(DateRange{QDate(2026, 8, 1), QDate(2026, 5, 10)}, first, last);
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 10), last}));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}
