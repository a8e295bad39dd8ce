/*
 * Dialog that edits a shift pattern's name, start and end. Save checks the fields in order, shows
 * the first problem in a red label and moves focus to that field. Otherwise it gives a new pattern
 * an identifier and accepts. pattern() then assembles the result from the fields as typed,
 * untrimmed, with the fixed colour.
 */
#include "ui/screens/rota/shift_pattern_dialog.h"

#include "ui/theme/app_theme.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// True only for a non-empty run of ASCII 0 to 9; any other character, including other scripts'
// digits, fails.
bool isDigits(QStringView text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !text.isEmpty();
}

QLineEdit* field(const QString& label, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAccessibleName(label);
    return edit;
}

}  // namespace

// The colon must sit at index 1 or 2, and the size check demands exactly two characters after it.
// "8:30" (colon 1, size 4) and "08:30" pass. "08:5" fails because colon 2 needs size 5. "123:00"
// fails on the colon position.
QString ShiftPatternDialog::timeProblem(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QStringView hours = QStringView(text).left(colon);
    const QStringView minutes = QStringView(text).mid(colon + 1);
    if (colon < 1 || colon > 2 || text.size() != colon + 3 || !isDigits(hours) || !isDigits(minutes))
        return QStringLiteral("Enter times as HH:MM");
    if (hours.toInt() > 23) return QStringLiteral("Hours run from 00 to 23");
    if (minutes.toInt() > 59) return QStringLiteral("Minutes run from 00 to 59");
    return {};
}

ShiftPatternDialog::ShiftPatternDialog(const std::optional<ShiftPattern>& pattern, QWidget* parent)
    : QDialog(parent), m_id(pattern ? pattern->id : QString()),
      m_name(field(QStringLiteral("Name (e.g. AM, PM, Night)"), pattern ? pattern->name : QString(), this)),
      m_start(field(QStringLiteral("Start (HH:MM)"), pattern ? pattern->startTime : QStringLiteral("08:00"), this)),
      m_end(field(QStringLiteral("End (HH:MM)"), pattern ? pattern->endTime : QStringLiteral("20:00"), this)),
      m_error(new QLabel(this)) {
    setWindowTitle(pattern ? QStringLiteral("Edit Shift Pattern") : QStringLiteral("Add Shift"));
    m_name->setPlaceholderText(QStringLiteral("Short code preferred"));

    auto* layout = new QGridLayout(this);
    // Each label reuses its field's accessible name and sits one grid row above the field. Name
    // spans both columns in rows 0 and 1; start and end share rows 2 and 3 side by side.
    const auto addField = [&](QLineEdit* edit, int row, int column, int span) {
        auto* label = new QLabel(edit->accessibleName(), this);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(edit);
        layout->addWidget(label, row, column, 1, span);
        layout->addWidget(edit, row + 1, column, 1, span);
    };
    addField(m_name, 0, 0, 2);
    addField(m_start, 2, 0, 1);
    addField(m_end, 2, 1, 1);

    m_error->setTextFormat(Qt::PlainText);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, QColor::fromRgb(AppTheme::current().error));
    m_error->setPalette(errorPalette);
    // Hidden until save finds a problem; errorText reports an empty string while it is hidden.
    m_error->hide();
    layout->addWidget(m_error, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    for (QPushButton* button : {cancel, m_save}) {
        button->setAccessibleName(button->text());
        buttons->addWidget(button);
    }
    m_save->setDefault(true);
    m_save->setProperty("role", "filledButton");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &ShiftPatternDialog::save);
    layout->addLayout(buttons, 5, 0, 1, 2);
    setMinimumWidth(360);
}

QString ShiftPatternDialog::errorText() const { return !m_error->isHidden() ? m_error->text() : QString(); }

void ShiftPatternDialog::save() {
    // The first problem, in the order of the fields, with its field.
    QString problem;
    QLineEdit* field = nullptr;
    if (m_name->text().trimmed().isEmpty()) {
        problem = QStringLiteral("Enter a name");
        field = m_name;
    } else if (problem = timeProblem(m_start->text()); !problem.isEmpty()) {
        field = m_start;
    } else if (problem = timeProblem(m_end->text()); !problem.isEmpty()) {
        field = m_end;
    }
    if (field) {
        m_error->setText(problem);
        m_error->show();
        field->setFocus();
        return;
    }
    // Only a new pattern gets an identifier, the milliseconds since the epoch at the moment Save
    // passes; an edited pattern keeps the one it came with.
    if (m_id.isEmpty()) m_id = QString::number(QDateTime::currentMSecsSinceEpoch());
    accept();
}

ShiftPattern ShiftPatternDialog::pattern() const {
    ShiftPattern p;
    p.id = m_id;
    p.name = m_name->text();
    p.startTime = m_start->text();
    p.endTime = m_end->text();
    p.colorValue = patternColor;
    return p;
}
