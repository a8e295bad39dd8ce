/*
 * Builds single-date and date-range picker dialogs from shared helpers: a muted caption over a
 * large heading, typed day-first date fields, a calendar limited to first..last, and a Cancel/OK
 * row. In the single picker the calendar's selection is the result; the typed field pushes its
 * date into the calendar, and the calendar's selectionChanged updates the heading and, with
 * signals blocked, the field. The range picker keeps m_range as its one source of truth: calendar
 * clicks and field edits both go through setRange, which rewrites the fields, heading, OK state
 * and tinted days. Each pick runs its dialog modally and returns nothing on cancel.
 */
#include "ui/widgets/date_picker.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Long heading dates use fixed English day and month names whatever the system locale is.
const QLocale english(QLocale::English, QLocale::UnitedStates);
// Typed dates read as the program writes them: day, month, year.
const QLocale typedDates(QLocale::English, QLocale::UnitedKingdom);
// Two-digit day and month and a four-digit year; the tooltip's DD/MM/YYYY hint describes this same
// format.
const QString typedFormat = QStringLiteral("dd/MM/yyyy");

QString longDate(const QDate& date) { return english.toString(date, QStringLiteral("ddd, d MMM yyyy")); }

// An invalid date falls back to today, and either one is pulled into first..last by qBound, so a
// date after last becomes last and one before first becomes first.
QDate clampDate(const QDate& date, const QDate& first, const QDate& last) {
    if (!date.isValid()) return qBound(first, QDate::currentDate(), last);
    return qBound(first, date, last);
}

QCalendarWidget* makeCalendar(const QDate& first, const QDate& last, QWidget* parent) {
    auto* calendar = new QCalendarWidget(parent);
    // The calendar's own typed entry uses its locale's short format.
    calendar->setLocale(typedDates);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Days outside first..last cannot be selected in the grid.
    calendar->setDateRange(first, last);
    calendar->setMinimumSize(320, 260);
    // Weekends read like any other day; month arrows are the icon font's chevrons.
    calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    calendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    // The object names are those QCalendarWidget gives its own navigation buttons; these are
    // looked up by name below.
    const struct {
        const char* objectName;
        const char* icon;
        const char* name;
    } arrows[] = {{"qt_calendar_prevmonth", "chevron_left", "Previous month"},
                  {"qt_calendar_nextmonth", "chevron_right", "Next month"}};
    for (const auto& arrow : arrows) {
        // A name that is not found leaves that button untouched instead of failing.
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(arrow.objectName))) {
            button->setIcon(MaterialIcon::icon(QLatin1String(arrow.icon), QPalette::WindowText));
            button->setIconSize(QSize(24, 24));
            button->setToolTip(QLatin1String(arrow.name));
            button->setAccessibleName(QLatin1String(arrow.name));
        }
    }
    // Named for what they choose; each shows its month or year as its description.
    if (auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        month->setAccessibleName(QStringLiteral("Month"));
    if (auto* year = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
        year->setAccessibleName(QStringLiteral("Year"));
    if (auto* days = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(QStringLiteral("Days"));
    return calendar;
}

// A date edit moves on to the next part by itself once a part can take no
// more digits ("31", "5"); the "/" a person then types out of habit would move
// on a second time and put the month into the year. Such a "/" is eaten.
class TypedDateEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Worked case: typing "3" then "1" fills the day and the edit moves to the month by itself, so
    // the flag is set; the "/" that follows is swallowed and std::exchange clears the flag in the
    // same step, so only one separator is ever eaten.
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        const bool separator = text == QStringLiteral("/") || text == QStringLiteral(".") || text == QStringLiteral("-");
        if (separator && std::exchange(m_movedOnByItself, false)) {
            event->accept();
            return;
        }
        const int before = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        // Set only when a single digit moved the cursor to another section; every other key clears
        // it, so a "/" typed after an arrow key still moves on as usual.
        m_movedOnByItself = text.size() == 1 && text.front().isDigit() && currentSectionIndex() != before;
    }

private:
    bool m_movedOnByItself = false;
};

// A typed date, day first, within first..last.
QDateEdit* makeDateEdit(const QDate& first, const QDate& last, const QString& name, QWidget* parent) {
    auto* edit = new TypedDateEdit(parent);
    edit->setLocale(typedDates);
    edit->setDisplayFormat(typedFormat);
    edit->setDateRange(first, last);
    // No popup and no spin arrows: the dialog's own calendar serves as the visual picker.
    edit->setCalendarPopup(false);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAccessibleName(name);
    edit->setToolTip(QStringLiteral("%1 (%2)").arg(name, QStringLiteral("DD/MM/YYYY")));
    return edit;
}

// The title as a muted caption above a large heading that shows the choice.
QVBoxLayout* makeDialogLayout(QDialog* dialog, const QString& title, QLabel** heading) {
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    auto* caption = new QLabel(title, dialog);
    caption->setProperty("textStyle", "muted");
    layout->addWidget(caption);
    *heading = new QLabel(dialog);
    (*heading)->setProperty("textStyle", "titleLarge");
    layout->addWidget(*heading);
    return layout;
}

// "Cancel" then "OK" at the right, as text buttons.
QHBoxLayout* makeButtons(QDialog* dialog, QPushButton** save) {
    // Neither button is auto-default, so focus alone never makes one the Enter target;
    // DatePickerDialog makes OK the default itself.
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setProperty("role", "textButton");
    cancel->setAutoDefault(false);
    *save = new QPushButton(QStringLiteral("OK"), dialog);
    (*save)->setProperty("role", "textButton");
    (*save)->setAutoDefault(false);
    row->addWidget(cancel);
    row->addWidget(*save);
    // pick reads a result only after Accepted, so Cancel leaves the caller with nothing.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(*save, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}

}  // namespace

DatePickerDialog::DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last, const QString& title,
                                   QWidget* parent)
    : QDialog(parent) {
    auto* layout = makeDialogLayout(this, title, &m_heading);
    // The typed field gives keyboard users the same choice as the calendar.
    auto* fields = new QFormLayout;
    m_dateEdit = makeDateEdit(first, last, QStringLiteral("Date"), this);
    fields->addRow(QStringLiteral("Date"), m_dateEdit);
    layout->addLayout(fields);
    m_calendar = makeCalendar(first, last, this);
    // An invalid initial date opens on today, pulled into range like any other.
    m_calendar->setSelectedDate(clampDate(initial, first, last));
    layout->addWidget(m_calendar);
    QPushButton* ok = nullptr;
    layout->addLayout(makeButtons(this, &ok));
    // Enter in the typed field chooses the date.
    ok->setDefault(true);
    // The heading always follows the calendar. The field is rewritten only when it differs, and
    // the QSignalBlocker stops that write from feeding back into the calendar through dateChanged.
    auto showSelection = [this] {
        m_heading->setText(longDate(m_calendar->selectedDate()));
        // Not while the date being typed is the one chosen: the cursor would jump.
        if (m_dateEdit->date() == m_calendar->selectedDate()) return;
        const QSignalBlocker block(m_dateEdit);
        m_dateEdit->setDate(m_calendar->selectedDate());
    };
    // A typed date selects that day in the calendar, whose selectionChanged then refreshes the
    // heading; the edit shares first..last, so the date is always selectable.
    connect(m_dateEdit, &QDateEdit::dateChanged, m_calendar, &QCalendarWidget::setSelectedDate);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, showSelection);
    // Double-clicking a day or pressing Enter on it accepts at once.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    // Run once so the heading and the field show the starting date before any signal arrives.
    showSelection();
}

QDate DatePickerDialog::selectedDate() const { return m_calendar->selectedDate(); }

std::optional<QDate> DatePickerDialog::pick(QWidget* parent, const QDate& initial, const QDate& first,
                                            const QDate& last, const QString& title) {
    DatePickerDialog dialog(initial, first, last, title, parent);
    // On acceptance the result is the calendar's selection, which always lies within first..last.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedDate();
}

DateRangePickerDialog::DateRangePickerDialog(const std::optional<DateRange>& initial, const QDate& first,
                                             const QDate& last, const QString& title, QWidget* parent)
    : QDialog(parent), m_first(first), m_last(last) {
    auto* layout = makeDialogLayout(this, title, &m_heading);

    // The fields give keyboard users the same control as clicks on the calendar.
    auto* fields = new QFormLayout;
    m_startEdit = makeDateEdit(first, last, QStringLiteral("Start date"), this);
    m_endEdit = makeDateEdit(first, last, QStringLiteral("End date"), this);
    fields->addRow(QStringLiteral("Start date"), m_startEdit);
    fields->addRow(QStringLiteral("End date"), m_endEdit);
    layout->addLayout(fields);

    m_calendar = makeCalendar(first, last, this);
    layout->addWidget(m_calendar);
    layout->addLayout(makeButtons(this, &m_save));

    // Clicks on days go through chooseDate; moving the calendar's selection without clicking does
    // not change the range.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePickerDialog::chooseDate);
    // A typed start keeps the end while it is still on or after the start, and otherwise pulls the
    // end to the start: with day 5 to day 10, typing day 15 as the start gives day 15 to day 15.
    connect(m_startEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d == m_range.start) return;
        setRange({d, m_range.end.isValid() && m_range.end >= d ? m_range.end : d});
    });
    // The mirror case: an end typed before the start moves the start to that same day.
    connect(m_endEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d == m_range.end) return;
        setRange({m_range.start.isValid() && m_range.start <= d ? m_range.start : d, d});
    });

    // An initial range with both ends set is put in order with qMin/qMax and each end clamped, so
    // a start after its end is swapped. Anything else opens with no range and OK disabled.
    if (initial && initial->start.isValid() && initial->end.isValid()) {
        const QDate start = clampDate(qMin(initial->start, initial->end), first, last);
        const QDate end = clampDate(qMax(initial->start, initial->end), first, last);
        setRange({start, end});
    } else {
        setRange({});
    }
}

// Days outside first..last are ignored. A click starts a new open range when none is started, when
// the range is already complete, or when the day lies before the start; otherwise it closes the
// range. Clicks on day 12 then day 15 give 12 to 15, and a third click on day 3 starts again at 3
// with no end. Clicking the start day again gives a one-day range.
void DateRangePickerDialog::chooseDate(const QDate& date) {
    if (date < m_first || date > m_last) return;
    if (!m_range.start.isValid() || m_range.end.isValid() || date < m_range.start) setRange({date, {}});
    else setRange({m_range.start, date});
}

// Every change to the range passes through here. Both edits are rewritten with their signals
// blocked, so their dateChanged handlers do not call back in. With no start the fields show today
// clamped to the span, and with no end the end field repeats the start.
void DateRangePickerDialog::setRange(const DateRange& range) {
    m_range = range;
    const QSignalBlocker blockStart(m_startEdit);
    const QSignalBlocker blockEnd(m_endEdit);
    m_startEdit->setDate(range.start.isValid() ? range.start : clampDate({}, m_first, m_last));
    m_endEdit->setDate(range.end.isValid() ? range.end : m_startEdit->date());
    // The calendar's selection follows the end, or the start while the range is open; with no
    // start it is left where it was.
    if (range.start.isValid()) m_calendar->setSelectedDate(range.end.isValid() ? range.end : range.start);
    if (!range.start.isValid()) m_heading->setText(QStringLiteral("Start date – End date"));
    else if (!range.end.isValid()) m_heading->setText(QStringLiteral("%1 – End date").arg(longDate(range.start)));
    else m_heading->setText(QStringLiteral("%1 – %2").arg(longDate(range.start), longDate(range.end)));
    // OK is enabled only for a complete range.
    m_save->setEnabled(range.start.isValid() && range.end.isValid());
    highlight();
}

// m_highlighted remembers the span tinted last time, so only those days are reset to the default
// format; without it the old tints would stay. Then the two ends (one day when the range is open
// or one day long) get the primary colours in bold, and the days between get the secondary
// container colours. Both loops walk day by day, so their cost grows with the length of the span.
void DateRangePickerDialog::highlight() {
    // Clear the old span, then tint the days of the new one.
    if (m_highlighted.start.isValid()) {
        const QDate end = m_highlighted.end.isValid() ? m_highlighted.end : m_highlighted.start;
        for (QDate d = m_highlighted.start; d <= end; d = d.addDays(1)) m_calendar->setDateTextFormat(d, {});
    }
    // Stored before the early return, so a cleared range also forgets the old span.
    m_highlighted = m_range;
    if (!m_range.start.isValid()) return;
    const ColorScheme& s = AppTheme::current();
    QTextCharFormat inside;
    inside.setBackground(QColor::fromRgb(s.secondaryContainer));
    inside.setForeground(QColor::fromRgb(s.onSecondaryContainer));
    QTextCharFormat ends;
    ends.setBackground(QColor::fromRgb(s.primary));
    ends.setForeground(QColor::fromRgb(s.onPrimary));
    ends.setFontWeight(QFont::Bold);
    const QDate end = m_range.end.isValid() ? m_range.end : m_range.start;
    for (QDate d = m_range.start; d <= end; d = d.addDays(1))
        m_calendar->setDateTextFormat(d, d == m_range.start || d == end ? ends : inside);
}

std::optional<DateRange> DateRangePickerDialog::pick(QWidget* parent, const std::optional<DateRange>& initial,
                                                     const QDate& first, const QDate& last, const QString& title) {
    DateRangePickerDialog dialog(initial, first, last, title, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const DateRange range = dialog.range();
    // OK is disabled until both ends are set, and this check also turns any other acceptance with
    // an open range into nothing.
    if (!range.start.isValid() || !range.end.isValid()) return std::nullopt;
    return range;
}
