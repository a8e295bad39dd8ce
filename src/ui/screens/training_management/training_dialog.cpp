/*
 * Creates or edits a training: a name, a date range, a location and a set of attending staff shown
 * as removable chips. The dialog keeps the dates and staff ids in members. setDates and
 * setAttending change them, mark the dialog modified and redraw the button text or the chips.
 * Staff names come from one fetch at construction, and the chip area shows a loading indicator
 * until that fetch arrives. write builds a fresh TrainingModel from the fields and uses saveEdited
 * when a record was read, otherwise saveTraining.
 */
#include "ui/screens/training_management/training_dialog.h"

#include "models/date_range.h"
#include "models/date_text.h"
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/date_button.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/staff_list_widget.h"
#include "ui/widgets/when_done.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Chips are laid out three to a grid row.
constexpr int chipsPerRow = 3;

QString nameOf(const QList<EmployeeModel>& staff, const QString& id) {
    for (const auto& employee : staff)
        if (employee.id == id) return employee.name;
    // An id with no matching fetched employee is shown as Unknown.
    return QStringLiteral("Unknown");
}
}  // namespace

TrainingDialog::TrainingDialog(DataService& data, const std::optional<TrainingModel>& training, QWidget* parent)
    : RecordDialog(training ? QStringLiteral("Edit Training") : QStringLiteral("New Training"), QStringLiteral("Save"),
                   500, parent),
      m_data(data) {
    if (training) {
        m_id = training->id;
        // The record as read is kept for saveEdited, which receives it next to the edited copy.
        m_asRead = training;
        m_start = training->date;
        m_end = training->endDate;
        m_staffIds = training->assignedStaffIds;
    } else {
        // A new training starts at the start of today and has no end date, so it covers a single
        // day.
        m_start = QDate::currentDate().startOfDay();
    }

    m_name = new QLineEdit(training ? training->name : QString(), this);
    m_nameField = new FormField(QStringLiteral("Training Name"), m_name, {}, this);
    formLayout()->addWidget(m_nameField);

    // The date button gets its text from showDates, which is called once all fields exist.
    m_dates = outlinedDateButton(QStringLiteral("date_range"), this);
    connect(m_dates, &QPushButton::clicked, this, &TrainingDialog::chooseDates);
    formLayout()->addWidget(new FormField(QStringLiteral("Date Range"), m_dates, {}, this));

    m_location = new QLineEdit(training ? training->location : QString(), this);
    formLayout()->addWidget(new FormField(QStringLiteral("Location"), m_location, {}, this));

    auto* assignLabel = new QLabel(QStringLiteral("Assign Staff"), this);
    assignLabel->setTextFormat(Qt::PlainText);
    QFont bold = assignLabel->font();
    bold.setBold(true);
    assignLabel->setFont(bold);
    formLayout()->addWidget(assignLabel);

    // Page 0 is the loading indicator and page 1 holds the chips and the Add Staff button; the
    // switch to page 1 happens only when the staff fetch succeeds.
    m_staffArea = new QStackedWidget(this);
    m_staffArea->addWidget(new LoadingIndicator(24, m_staffArea));
    auto* chipsHost = new QWidget(m_staffArea);
    auto* chipsColumn = new QVBoxLayout(chipsHost);
    chipsColumn->setContentsMargins(0, 0, 0, 0);
    m_chips = new QGridLayout;
    m_chips->setSpacing(6);
    chipsColumn->addLayout(m_chips);
    m_addStaff = iconButton(QStringLiteral("person_add"), QStringLiteral("Add Staff"), chipsHost);
    m_addStaff->setIcon(MaterialIcon::icon(QStringLiteral("person_add"), QColor(0xFF2196F3)));
    connect(m_addStaff, &QToolButton::clicked, this, &TrainingDialog::chooseStaff);
    chipsColumn->addWidget(m_addStaff, 0, Qt::AlignLeft);
    m_staffArea->addWidget(chipsHost);
    formLayout()->addWidget(m_staffArea);

    watchForChanges(m_name);
    watchForChanges(m_location);
    showDates();
    whenDone(
        m_data.fetchEmployees(), this,
        [this](const QList<EmployeeModel>& staff) {
            // Names are resolved against this list, so the chips are built only now.
            m_staff = staff;
            m_staffLoaded = true;
            showChips();
            m_staffArea->setCurrentIndex(1);
        },
        [](const QString&) {});
}

void TrainingDialog::showDates() {
    // A range shows the start as day and short month and the end with its year; a single day shows
    // the full month name and year.
    const QString text = m_end ? dateText(m_start.date(), QStringLiteral("dd MMM")) + QStringLiteral(" - ") +
                                     dateText(m_end->date(), QStringLiteral("dd MMM yyyy"))
                               : dateText(m_start.date(), QStringLiteral("dd MMMM yyyy"));
    m_dates->setText(text);
}

void TrainingDialog::chooseDates() {
    const QDate today = QDate::currentDate();
    const DateRange current{m_start.date(), m_end ? m_end->date() : m_start.date()};
    // The picker is bounded to 365 days before through 730 days after today, passed through
    // spanIncluding with the current start and end.
    const DateRange span =
        spanIncluding(spanIncluding({today.addDays(-365), today.addDays(730)}, current.start), current.end);
    if (const auto range = DateRangePickerDialog::pick(this, current, span.start, span.end, QStringLiteral("Date Range")))
        setDates(range->start, range->end.isValid() ? range->end : range->start);
}

void TrainingDialog::setDates(const QDate& first, const QDate& last) {
    m_start = first.startOfDay();
    // An end equal to the start is stored as no end date, so single days keep the one-date form.
    m_end = last == first ? OptionalDate() : OptionalDate(last.startOfDay());
    markModified();
    showDates();
}

void TrainingDialog::setAttending(const QStringList& ids) {
    m_staffIds = ids;
    markModified();
    showChips();
}

void TrainingDialog::showChips() {
    // Removes every chip, deleting both the widget and its layout item, before the chips are built
    // again.
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_staffIds.size(); ++i) {
        const QString id = m_staffIds[i];
        const QString name = nameOf(m_staff, id);
        auto* chip = new QPushButton(MaterialIcon::icon(QStringLiteral("close")), name, this);
        chip->setProperty("role", "chip");
        // Right-to-left puts the close icon after the name.
        chip->setLayoutDirection(Qt::RightToLeft);
        chip->setToolTip(plainToolTip(QStringLiteral("Remove %1").arg(name)));
        chip->setAccessibleName(QStringLiteral("Remove %1").arg(name));
        chip->setAccessibleDescription(chip->accessibleName());  // not the escaped tooltip
        // The chip captures its position. Removal copies the ids without that position, and
        // setAttending rebuilds every chip, so each captured position stays current.
        connect(chip, &QPushButton::clicked, this, [this, i] {
            QStringList rest = m_staffIds;
            rest.removeAt(i);
            setAttending(rest);
        });
        // Row and column come from the position: the fifth chip (i = 4) lands in row 1, column 1.
        m_chips->addWidget(chip, i / chipsPerRow, i % chipsPerRow);
    }
}

void TrainingDialog::chooseStaff() {
    QDialog picker(this);
    picker.setWindowTitle(QStringLiteral("Staff List"));
    auto* layout = new QVBoxLayout(&picker);
    // The picker edits a local copy, updated through onSelectionChanged. The copy outlives the
    // picker, so the reference capture stays valid.
    QStringList selection = m_staffIds;
    StaffListOptions options;
    options.title = QStringLiteral("Staff List");
    options.selectionMode = true;
    options.initialSelectedIds = selection;
    options.onSelectionChanged = [&selection](const QStringList& ids) { selection = ids; };
    auto* list = new StaffListWidget(m_data, options, &picker);
    list->setFixedSize(500, 500);
    layout->addWidget(list);
    auto* done = new QPushButton(QStringLiteral("Done"), &picker);
    done->setProperty("role", "filledButton");
    connect(done, &QPushButton::clicked, &picker, &QDialog::accept);
    layout->addWidget(done, 0, Qt::AlignRight);
    // Only Done applies the selection; closing the picker any other way leaves the staff as they
    // were.
    if (picker.exec() == QDialog::Accepted) setAttending(selection);
}

bool TrainingDialog::validate() {
    // Only an empty name is refused; a name of spaces passes.
    m_nameField->setMessage(m_name->text().isEmpty() ? QStringLiteral("Enter a training name") : QString());
    return !m_name->text().isEmpty();
}

QFuture<void> TrainingDialog::write() {
    // Built from scratch each time: m_id is set only when editing, and every field comes from the
    // dialog, not from m_asRead.
    TrainingModel training;
    training.id = m_id;
    training.name = m_name->text();
    training.date = m_start;
    training.endDate = m_end;
    training.location = m_location->text();
    training.assignedStaffIds = m_staffIds;
    // An edit goes through saveEdited with the record as read; a new training is stored by
    // saveTraining.
    if (m_asRead) return GuardedSaves::saveEdited(m_data, training, *m_asRead);
    return m_data.saveTraining(training);
}
