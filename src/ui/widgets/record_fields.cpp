/*
 * Reads and writes numbers in the C locale, so "." is the decimal point whatever the user's
 * locale. It also builds the fields that record dialogs use. FormField wraps an editor with its
 * label and a message line in the theme's error colour. The decimal and whole-number edits read
 * their value() through the parsers here. ChoiceBox is keyed by item data rather than labels, and
 * DateField shows only a date it has been given.
 */
#include "ui/widgets/record_fields.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

std::optional<double> parseDecimal(const QString& text) {
    QLocale c = QLocale::c();
    // With group separators rejected, "1,000" fails rather than reading as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    // Non-finite results, such as an infinity, are refused along with text that does not parse.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

void addLeadingIcon(QLineEdit* field, const QString& icon, const QString& name) {
    QAction* action = field->addAction(MaterialIcon::icon(icon), QLineEdit::LeadingPosition);
    action->setText(name);
    // Pressing the icon only moves focus into the field; the action's text is the name a screen
    // reader reads.
    QObject::connect(action, &QAction::triggered, field, [field] { field->setFocus(); });
}

SearchField::SearchField(const QString& placeholder, const QString& accessibleName, QWidget* parent)
    : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setAccessibleName(accessibleName);
    // Must come before the lookup below, which finds the clear action Qt creates for it by its
    // internal object name; when it is not found, the button simply keeps no name.
    setClearButtonEnabled(true);
    // Qt's own clear button has no name of its own.
    if (auto* clear = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) clear->setText(QStringLiteral("Clear search"));
    addLeadingIcon(this, QStringLiteral("search"), QStringLiteral("Search"));
}

QString decimalText(double value) {
    // 'g' with 15 significant digits prints typed values such as 37.5 without float noise and
    // drops trailing zeros, so 40 prints as "40".
    QString text = QString::number(value, 'g', 15);
    // Example: 40 gives "40" and then "40.0"; 1e20 prints as "1e+20" and keeps its exponent
    // without ".0".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

std::optional<qint64> parseWholeNumber(const QString& text, qint64 min, qint64 max) {
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(text.trimmed(), &ok);
    // Range is checked after parsing: "-1" with min 0 gives none, and so does empty text, which
    // fails to parse.
    if (!ok || value < min || value > max) return std::nullopt;
    return value;
}

FormField::FormField(const QString& label, QWidget* editor, const QString& help, QWidget* parent)
    : QWidget(parent), m_editor(editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    // The buddy lets the label's shortcut move focus to the editor.
    title->setBuddy(editor);
    layout->addWidget(title);
    layout->addWidget(editor);
    // Replaces any accessible name the editor already had.
    editor->setAccessibleName(label);
    if (!help.isEmpty()) {
        auto* helpLine = new QLabel(help, this);
        helpLine->setTextFormat(Qt::PlainText);
        helpLine->setProperty("textStyle", "hint");
        helpLine->setWordWrap(true);
        layout->addWidget(helpLine);
    }
    // The message label always exists but stays hidden until a non-empty message is set.
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("fieldMessage"));
    m_message->hide();
    layout->addWidget(m_message);
}

void FormField::setMessage(const QString& message) {
    m_message->setText(message);
    m_message->setAccessibleName(message);
    // The colour is read from the current theme on each call, so a theme change shows from the
    // next message on.
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(AppTheme::current().error).name()));
    m_message->setVisible(!message.isEmpty());
}

// Reads empty while hidden, matching setMessage hiding the label for an empty message.
QString FormField::message() const { return m_message->isHidden() ? QString() : m_message->text(); }

DecimalField::DecimalField(double fallback, QWidget* parent) : QLineEdit(parent), m_fallback(fallback) {
    setValue(fallback);
}

void DecimalField::setValue(double value) { setText(decimalText(value)); }

// Text that does not parse, empty text included, gives the fall-back: "abc" with fall-back 40
// reads as 40.
double DecimalField::value() const { return parseDecimal(text()).value_or(m_fallback); }

WholeNumberField::WholeNumberField(qint64 min, qint64 max, QWidget* parent)
    : QLineEdit(parent), m_min(min), m_max(max) {}

void WholeNumberField::setValue(qint64 value) { setText(QString::number(value)); }

std::optional<qint64> WholeNumberField::value() const { return parseWholeNumber(text(), m_min, m_max); }

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {}

void ChoiceBox::setChoices(const QList<Choice>& choices, const std::optional<QString>& selected) {
    clear();
    // Each value is stored as item data; the label is only what is shown.
    for (const Choice& choice : choices) addItem(choice.label, choice.value);
    // addItem selects the first entry of an empty box, so the selection is cleared here and
    // nothing stays selected unless asked.
    setCurrentIndex(-1);
    if (selected) setValue(*selected);
}

void ChoiceBox::setChoices(const QStringList& values, const std::optional<QString>& selected) {
    QList<Choice> choices;
    for (const QString& value : values) choices.append({value, value});
    setChoices(choices, selected);
}

void ChoiceBox::setValue(const QString& value) {
    // Matches on the stored value, not on the label.
    int index = findData(value);
    if (index < 0) {
        // Example: a stored "Closed" that the list does not offer is appended as a last entry
        // labelled "Closed" and selected.
        addItem(value, value);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

std::optional<QString> ChoiceBox::value() const {
    // No selection, as after setChoices without one, reads as none.
    if (currentIndex() < 0) return std::nullopt;
    return currentData().toString();
}

DateField::DateField(const QString& iconName, const QString& format, QWidget* parent)
    : QPushButton(parent), m_format(format) {
    setIcon(MaterialIcon::icon(iconName));
    setProperty("role", "dateField");
    setCursor(Qt::PointingHandCursor);
}

void DateField::setDate(const std::optional<QDate>& date) {
    m_date = date;
    // No date clears the text. date() returns the stored optional, never a parse of the text.
    setText(date ? date->toString(m_format) : QString());
}
