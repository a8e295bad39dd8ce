/*
 * Builds the form that adds or edits one staff member and turns it back into an EmployeeModel. The
 * constructor copies the stored dates, holidays and groups into working members, then builds five
 * sections from them. After that, the holiday list and the group chips are redrawn from those
 * members whenever they change. validate() checks the name and the three hour fields, and asks
 * about a repeated name only when adding. record() lays the form over the stored record with
 * copyWith, and write() sends it either as an edit or as a new employee.
 */
#include "ui/screens/employees/employee_dialog.h"

#include "models/group_names.h"
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/location_choice.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/same_name_question.h"
#include "ui/widgets/section_header.h"
#include "ui/widgets/weekly_hours.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QStringList roles{QStringLiteral("Carer"), QStringLiteral("Nurse"), QStringLiteral("Senior Carer")};
const QStringList statuses{QStringLiteral("Active"), QStringLiteral("Expired"), QStringLiteral("Notice Period"),
                           QStringLiteral("Suspended")};
// Given to the contract, minimum and maximum hour fields when they are built; an existing
// employee's stored hours then replace them through setValue.
constexpr double contractFallback = 37.5;
// A chip shows at most this much of a long client name; the whole name is its tooltip and accessible name.
constexpr int maxChipTextWidth = 220;
constexpr double minFallback = 20;
constexpr double maxFallback = 48;

QDateTime startOfDay(const QDate& date) { return date.startOfDay(); }

// Lays out two or three widgets side by side with equal stretch and top alignment; a null third
// widget is skipped, so row(a, b) gives two halves.
QWidget* row(QWidget* a, QWidget* b, QWidget* c = nullptr) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* w : {a, b, c})
        if (w) layout->addWidget(w, 1, Qt::AlignTop);
    return widget;
}

// setAutoDefault(false) keeps the button from becoming the dialog's default button when it has
// focus.
QPushButton* textButton(const QString& icon, const QString& label) {
    auto* button = new QPushButton(MaterialIcon::icon(icon, QPalette::Highlight), label);
    button->setProperty("role", "textButton");
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// The first string is the dialog title and the second the save button label; each depends on
// whether a record is being edited.
EmployeeDialog::EmployeeDialog(DataService& data, std::optional<EmployeeModel> existing, QStringList groups,
                               QWidget* parent)
    : RecordDialog(existing ? QStringLiteral("Edit Employee") : QStringLiteral("New Employee"),
                   existing ? QStringLiteral("Update Employee") : QStringLiteral("Save Employee"), 600, parent),
      m_data(data), m_existing(std::move(existing)), m_groupChoices(std::move(groups)) {
    resize(600, 720);
    // The dates, holidays and groups must be copied before the sections are built, because
    // personalSection, contractSection, holidaySection and groupSection read these members to draw
    // their first state.
    if (m_existing) {
        if (m_existing->dateOfBirth) m_dateOfBirth = m_existing->dateOfBirth->date();
        if (m_existing->serviceEndDate) m_serviceEnd = m_existing->serviceEndDate->date();
        m_holidays = m_existing->holidays;
        m_groups = m_existing->assignedGroups;
    } else {
        // A new employee starts in the "General" group.
        m_groups = {QStringLiteral("General")};
    }
    formLayout()->addWidget(personalSection());
    formLayout()->addWidget(jobSection());
    formLayout()->addWidget(contractSection());
    formLayout()->addWidget(holidaySection());
    formLayout()->addWidget(groupSection());
    formLayout()->addStretch();

    // Valid only here, after personalSection has created m_name.
    m_name->setFocus();
}

QWidget* EmployeeDialog::personalSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionHeader(QStringLiteral("Personal Info")));
    m_name = new QLineEdit(m_existing ? m_existing->name : QString());
    addLeadingIcon(m_name, QStringLiteral("person"), QStringLiteral("Full Name"));
    m_nameField = new FormField(QStringLiteral("Full Name"), m_name);
    m_birth = new DateField(QStringLiteral("cake"));
    m_birth->setDate(m_dateOfBirth);
    // The picker opens on the stored birth date, or on 1 January 1990 when there is none, and
    // allows dates from 1 January 1950 up to today; a cancelled pick changes nothing.
    connect(m_birth, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        if (auto date = DatePickerDialog::pick(this, m_dateOfBirth.value_or(QDate(1990, 1, 1)), QDate(1950, 1, 1),
                                               today))
            setDateOfBirth(*date);
    });
    layout->addWidget(row(m_nameField, new FormField(QStringLiteral("Date of Birth"), m_birth)));

    layout->addWidget(new SectionHeader(QStringLiteral("App Access (Staff Portal)")));
    m_username = new QLineEdit(m_existing ? m_existing->username : QString());
    addLeadingIcon(m_username, QStringLiteral("account_circle"), QStringLiteral("Username"));
    layout->addWidget(new FormField(QStringLiteral("Username"), m_username,
                                    QStringLiteral("Login for the staff portal (rota, availability, time off)")));
    watchForChanges(m_name);
    watchForChanges(m_username);
    return box;
}

QWidget* EmployeeDialog::jobSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionHeader(QStringLiteral("Job Details")));
    m_role = new ChoiceBox;
    // A new record starts as "Carer"; an existing one shows its stored role.
    m_role->setChoices(roles, m_existing ? m_existing->role : QStringLiteral("Carer"));
    // An existing employee passes its stored place; a new one passes nullopt along with
    // "Leicester".
    m_place = new LocationChoice(m_data, QStringLiteral("Place of Service (Deployment)"),
                                 m_existing ? std::optional(m_existing->placeOfService) : std::nullopt,
                                 QStringLiteral("Leicester"));
    auto* placeField = new FormField(QStringLiteral("Place of Service (Deployment)"), m_place);
    // The location choice is wired to markModified directly, unlike the line edits and choice
    // boxes, which go through watchForChanges.
    connect(m_place, &LocationChoice::edited, this, &RecordDialog::markModified);
    layout->addWidget(
        row(new FormField(QStringLiteral("Role"), m_role,
                          QStringLiteral("Matched against \"Nurse Only\"-style requirements on important dates")),
            placeField));

    m_contractHours = new DecimalField(contractFallback);
    m_minHours = new DecimalField(minFallback);
    m_maxHours = new DecimalField(maxFallback);
    if (m_existing) {
        m_contractHours->setValue(m_existing->contractHours);
        m_minHours->setValue(m_existing->minHours);
        m_maxHours->setValue(m_existing->maxHours);
    }
    m_hourFields = {new FormField(QStringLiteral("Contract Hrs"), m_contractHours,
                                  QStringLiteral("Paid weekly hours — the\nscheduler aims to hit this")),
                    new FormField(QStringLiteral("Min Hrs"), m_minHours,
                                  QStringLiteral("Guaranteed minimum —\nprioritised for extra shifts")),
                    new FormField(QStringLiteral("Max Hrs"), m_maxHours,
                                  QStringLiteral("Hard weekly ceiling —\nAuto-Fill never exceeds it"))};
    // The array order (contract, minimum, maximum) is also the order validate() checks them in, so
    // it decides which wrong field takes focus first.
    layout->addWidget(row(m_hourFields[0], m_hourFields[1], m_hourFields[2]));
    for (QWidget* field : {static_cast<QWidget*>(m_role), static_cast<QWidget*>(m_contractHours), static_cast<QWidget*>(m_minHours),
                           static_cast<QWidget*>(m_maxHours)})
        watchForChanges(field);
    return box;
}

QWidget* EmployeeDialog::contractSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionHeader(QStringLiteral("Contract Status & Service End")));
    m_status = new ChoiceBox;
    m_status->setChoices(statuses, m_existing ? m_existing->contractStatus : QStringLiteral("Active"));
    const ColorScheme& scheme = AppTheme::current();
    // Colours the first status in the list with a fixed colour and every other status with the
    // theme's error colour.
    for (int i = 0; i < m_status->count(); ++i)
        m_status->setItemData(i, i == 0 ? QColor(0x2E, 0x7D, 0x32) : QColor::fromRgba(scheme.error), Qt::ForegroundRole);
    watchForChanges(m_status);
    m_end = new DateField(QStringLiteral("date_range"));
    m_end->setDate(m_serviceEnd);
    connect(m_end, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        // Service end can be picked from one year before today to 1825 days after; with no stored
        // date the picker opens on today.
        if (auto date = DatePickerDialog::pick(this, m_serviceEnd.value_or(today), today.addDays(-365),
                                               today.addDays(1825)))
            setServiceEndDate(*date);
    });
    layout->addWidget(row(new FormField(QStringLiteral("Status"), m_status,
                                        QStringLiteral("Expired = blocked from\nall future shifts")),
                          new FormField(QStringLiteral("End of Service Date"), m_end)));
    return box;
}

QWidget* EmployeeDialog::holidaySection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* addDate = textButton(QStringLiteral("add"), QStringLiteral("Add Date"));
    auto* addRange = textButton(QStringLiteral("date_range"), QStringLiteral("Add Range"));
    auto* remove = iconButton(QStringLiteral("close"), QStringLiteral("Remove Holiday"));
    buttonRow->addWidget(addDate);
    buttonRow->addWidget(addRange);
    buttonRow->addWidget(remove);
    layout->addWidget(new SectionHeader(QStringLiteral("Holiday Entry"), buttons));
    m_holidayList = new QListWidget;
    m_holidayList->setFixedHeight(100);
    m_holidayList->setAccessibleName(QStringLiteral("Holidays"));
    m_noHolidays = new QLabel(QStringLiteral("No holidays added."));
    m_noHolidays->setProperty("textStyle", "hint");
    layout->addWidget(m_holidayList);
    layout->addWidget(m_noHolidays);
    showHolidays();

    connect(addDate, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        // One day between today and a year ahead; it is stored as a one-day span.
        if (auto date = DatePickerDialog::pick(this, today, today, today.addDays(365))) addHolidays(*date, *date);
    });
    connect(addRange, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        if (auto range = DateRangePickerDialog::pick(this, std::nullopt, today, today.addDays(365)))
            addHolidays(range->start, range->end.isValid() ? range->end : range->start);
    });
    // The list rows are filled from m_holidays in the same order, so the current row indexes
    // m_holidays directly; currentRow() is -1 when nothing is selected, and the bounds check turns
    // that into no action.
    auto removeSelected = [this] {
        const int row = m_holidayList->currentRow();
        if (row < 0 || row >= m_holidays.size()) return;
        m_holidays.removeAt(row);
        markModified();
        showHolidays();
    };
    connect(remove, &QToolButton::clicked, this, removeSelected);
    // Activating a row, for example by double-click or Enter, removes it just like the close
    // button.
    connect(m_holidayList, &QListWidget::itemActivated, this, removeSelected);
    return box;
}

QWidget* EmployeeDialog::groupSection() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionHeader(QStringLiteral("Groups")));
    auto* chips = new QWidget;
    // Chips wrap onto new lines, so many groups or a long client name never widen the dialog.
    m_chipRow = new FlowLayout(chips);
    layout->addWidget(chips);
    showGroups();
    return box;
}

// Rebuilds the whole list from m_holidays and shows either the list or the "No holidays added."
// hint, never both.
void EmployeeDialog::showHolidays() {
    m_holidayList->clear();
    for (const QDateTime& day : m_holidays)
        m_holidayList->addItem(day.date().toString(QStringLiteral("ddd, dd MMM yyyy")));
    m_holidayList->setVisible(!m_holidays.isEmpty());
    m_noHolidays->setVisible(m_holidays.isEmpty());
}

void EmployeeDialog::setClientNames(QHash<QString, QString> namesById) {
    m_clientNames = std::move(namesById);
    showGroups();
}

// Deletes every chip and the old add button before rebuilding; the old menu is a child of the old
// add button, so it goes with it.
void EmployeeDialog::showGroups() {
    while (QLayoutItem* item = m_chipRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& group : m_groups) {
        // A group entry may be a client identifier; GroupNames::shown maps it through
        // m_clientNames for display, while the raw entry stays in m_groups.
        const QString shown = GroupNames::shown(group, m_clientNames);
        auto* chip = new Chip(shown, QStringLiteral("close"));
        // The text is cut to 220 pixels with an ellipsis; the full name stays in the tooltip and
        // the accessible name.
        chip->setText(chip->fontMetrics().elidedText(shown, Qt::ElideRight, maxChipTextWidth));
        chip->setCheckable(false);
        chip->setLayoutDirection(Qt::RightToLeft);
        chip->setToolTip(plainToolTip(QStringLiteral("Remove %1").arg(shown)));
        chip->setAccessibleName(shown);
        chip->setAccessibleDescription(QStringLiteral("Remove %1").arg(shown));
        // The lambda captures the raw group entry, not the shown name, so removeGroup matches what
        // is stored.
        connect(chip, &QPushButton::clicked, this, [this, group] { removeGroup(group); });
        m_chipRow->addWidget(chip);
    }
    auto* add = iconButton(QStringLiteral("add_circle"), QStringLiteral("Add Group"));
    add->setIcon(MaterialIcon::icon(QStringLiteral("add_circle"), QColor(0x21, 0x96, 0xF3)));
    auto* menu = new QMenu(add);
    for (const QString& group : m_groupChoices)
        if (!m_groups.contains(group)) menu->addAction(group, this, [this, group] { addGroup(group); });
    add->setMenu(menu);
    add->setPopupMode(QToolButton::InstantPopup);
    // When every choice is already assigned the menu is empty, so the add button is disabled.
    add->setEnabled(!menu->isEmpty());
    m_chipRow->addWidget(add);
}

// Walks each day from first to last inclusive and skips days whose date is already held, whatever
// their time. For example, with 3 March held, adding 2–4 March appends 2 and 4 March at the start
// of the day, and the sort gives 2, 3, 4. If first is after last, nothing is added but the record
// is still marked modified.
void EmployeeDialog::addHolidays(const QDate& first, const QDate& last) {
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const bool held = std::any_of(m_holidays.cbegin(), m_holidays.cend(),
                                      [&](const QDateTime& holiday) { return holiday.date() == day; });
        if (!held) m_holidays.append(startOfDay(day));
    }
    std::stable_sort(m_holidays.begin(), m_holidays.end());
    markModified();
    showHolidays();
}

void EmployeeDialog::addGroup(const QString& group) {
    // Duplicates are ignored, so the chip list never shows a group twice.
    if (m_groups.contains(group)) return;
    m_groups.append(group);
    markModified();
    showGroups();
}

void EmployeeDialog::removeGroup(const QString& group) {
    // removeAll drops every copy of the entry; the dialog is marked modified even if none was
    // present.
    m_groups.removeAll(group);
    markModified();
    showGroups();
}

void EmployeeDialog::setDateOfBirth(const QDate& date) {
    m_dateOfBirth = date;
    m_birth->setDate(date);
    markModified();
}

void EmployeeDialog::setServiceEndDate(const QDate& date) {
    m_serviceEnd = date;
    m_end->setDate(date);
    markModified();
}

QString EmployeeDialog::savedName() const { return m_name->text(); }

bool EmployeeDialog::validate() {
    // The name only has to be non-blank after trimming; the saved text is not trimmed.
    const bool named = !m_name->text().trimmed().isEmpty();
    m_nameField->setMessage(named ? QString() : QStringLiteral("Required"));
    // Focus goes to the first invalid field: the name first, then the hour fields in contract,
    // minimum, maximum order. Every field's message is still refreshed, so all errors show
    // together.
    QWidget* firstWrong = named ? nullptr : m_name;
    for (FormField* field : m_hourFields) {
        auto* editor = static_cast<QLineEdit*>(field->editor());
        const bool valid = weeklyHours(editor->text()).has_value();
        field->setMessage(valid ? QString() : weeklyHoursMessage);
        if (!valid && !firstWrong) firstWrong = editor;
    }
    if (firstWrong) {
        firstWrong->setFocus();
        return false;
    }
    // Only a new record is checked against m_namesInUse; an edit that keeps or takes an existing
    // name is saved without asking.
    return !isNew() || addDespiteSameName(this, QStringLiteral("staff member"), m_name->text(), m_namesInUse);
}

EmployeeModel EmployeeDialog::record() const {
    // Only fields set on this EmployeeChanges are applied by copyWith, so fields the form does not
    // show keep their stored values.
    EmployeeChanges fields;
    fields.name = m_name->text();
    // Falls back to "Carer" when the choice box has no value.
    fields.role = m_role->value().value_or(QStringLiteral("Carer"));
    // validate() has refused hours that are not a number from 0 to 168.
    fields.contractHours = weeklyHours(m_contractHours->text()).value_or(0);
    fields.minHours = weeklyHours(m_minHours->text()).value_or(0);
    fields.maxHours = weeklyHours(m_maxHours->text()).value_or(0);
    fields.contractStatus = m_status->value().value_or(QStringLiteral("Active"));
    // With no end date, the clear flag is set instead, so copyWith removes any stored end date
    // rather than keeping it.
    if (m_serviceEnd) fields.serviceEndDate = startOfDay(*m_serviceEnd);
    else fields.clearServiceEndDate = true;
    // With no birth date, dateOfBirth is left unset in fields.
    if (m_dateOfBirth) {
        // An untouched date of birth keeps its stored time of day.
        const bool unchanged = m_existing && m_existing->dateOfBirth && m_existing->dateOfBirth->date() == *m_dateOfBirth;
        fields.dateOfBirth = unchanged ? *m_existing->dateOfBirth : startOfDay(*m_dateOfBirth);
    }
    // Like the date of birth, an unchanged service end date replaces the start-of-day value set
    // above with the stored one, time included.
    if (m_serviceEnd && m_existing && m_existing->serviceEndDate && m_existing->serviceEndDate->date() == *m_serviceEnd)
        fields.serviceEndDate = *m_existing->serviceEndDate;
    fields.placeOfService = m_place->value();
    fields.assignedGroups = m_groups;
    fields.holidays = m_holidays;
    fields.username = m_username->text();
    // An edit starts from the stored record; a new record starts from a default EmployeeModel.
    return (m_existing ? *m_existing : EmployeeModel{}).copyWith(fields);
}

QFuture<void> EmployeeDialog::write() {
    const EmployeeModel employee = record();
    // An edit goes through GuardedSaves::saveEdited along with the record as it was when the
    // dialog opened.
    if (m_existing) return GuardedSaves::saveEdited(m_data, employee, *m_existing);
    // A new record is added, and the identifier it resolves to is dropped so the result fits
    // QFuture<void>.
    return m_data.addEmployee(employee).then([](const QString&) {});
}
