#pragma once
// Date and date-range picker dialogs. Only dates from `first` to `last` can
// be chosen; the initial choice is pulled into that span.
#include "models/date_range.h"

#include <QDate>
#include <QDialog>
#include <optional>

class QCalendarWidget;
class QDateEdit;
class QLabel;
class QPushButton;

class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last,
                     const QString& title = QStringLiteral("Select date"), QWidget* parent = nullptr);

    // The chosen date, or none when the dialog was cancelled or dismissed.
    static std::optional<QDate> pick(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last,
                                     const QString& title = QStringLiteral("Select date"));

    QDate selectedDate() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    QDateEdit* dateEdit() const { return m_dateEdit; }

private:
    QCalendarWidget* m_calendar;
    QDateEdit* m_dateEdit;
    QLabel* m_heading;
};

class DateRangePickerDialog : public QDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(const std::optional<DateRange>& initial, const QDate& first, const QDate& last,
                          const QString& title = QStringLiteral("Select range"), QWidget* parent = nullptr);

    static std::optional<DateRange> pick(QWidget* parent, const std::optional<DateRange>& initial, const QDate& first,
                                         const QDate& last, const QString& title = QStringLiteral("Select range"));

    // The range as chosen so far; the end is null until a second date is picked.
    DateRange range() const { return m_range; }
    // A click on the calendar: the first click starts a range, the second ends
    // it (or starts it again when it lies before the start).
    void chooseDate(const QDate& date);
    QCalendarWidget* calendar() const { return m_calendar; }
    QDateEdit* startEdit() const { return m_startEdit; }
    QDateEdit* endEdit() const { return m_endEdit; }
    QPushButton* saveButton() const { return m_save; }

private:
    void setRange(const DateRange& range);
    void highlight();

    QDate m_first, m_last;
    DateRange m_range;
    DateRange m_highlighted;
    QCalendarWidget* m_calendar;
    QDateEdit* m_startEdit;
    QDateEdit* m_endEdit;
    QLabel* m_heading;
    QPushButton* m_save;
};
