#pragma once
// Fields of record dialogs: a labelled field with its help line and message,
// decimal and whole-number inputs that read "." whatever the locale, and a
// drop-down that keeps a stored value its list does not offer.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>

class QLabel;

// A finite decimal number written with "." ("37.5", " 40 "); none for
// anything else, "nan", "inf" and "1e999" included.
std::optional<double> parseDecimal(const QString& text);
// At least one digit after the point: 37.5, 40.0.
QString decimalText(double value);
// A whole number from min to max; none otherwise ("1.5", "-1", "").
std::optional<qint64> parseWholeNumber(const QString& text, qint64 min, qint64 max);

// An icon at the field's leading edge, named for screen readers; pressing it
// puts the cursor in the field.
void addLeadingIcon(QLineEdit* field, const QString& icon, const QString& name);

// A search box: its placeholder, its accessible name, a search icon and a
// clear button named "Clear search".
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    SearchField(const QString& placeholder, const QString& accessibleName, QWidget* parent = nullptr);
};

// A label over its editor, an optional help line, and a message ("Required")
// in the error colour under it while one is set. The editor's accessible
// name is the label.
class FormField : public QWidget {
    Q_OBJECT
public:
    FormField(const QString& label, QWidget* editor, const QString& help = {}, QWidget* parent = nullptr);
    QWidget* editor() const { return m_editor; }
    void setMessage(const QString& message);
    QString message() const;

private:
    QWidget* m_editor;
    QLabel* m_message;
};

// Decimal input; value() is the typed number or the fall-back.
class DecimalField : public QLineEdit {
    Q_OBJECT
public:
    explicit DecimalField(double fallback, QWidget* parent = nullptr);
    void setValue(double value);
    double value() const;

private:
    double m_fallback;
};

// Whole-number input from min to max; value() is none for anything else.
class WholeNumberField : public QLineEdit {
    Q_OBJECT
public:
    WholeNumberField(qint64 min, qint64 max, QWidget* parent = nullptr);
    void setValue(qint64 value);
    std::optional<qint64> value() const;

private:
    qint64 m_min, m_max;
};

// A drop-down of values with labels. Selecting a value the list does not
// offer adds it as an extra entry (labelled with the value itself), so a
// stored value survives a save in which the drop-down was not touched.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    struct Choice {
        QString label;
        QString value;
    };

    explicit ChoiceBox(QWidget* parent = nullptr);
    // Replaces the entries and selects `selected` (adding it when missing);
    // with no selection given, nothing is selected.
    void setChoices(const QList<Choice>& choices, const std::optional<QString>& selected = std::nullopt);
    void setChoices(const QStringList& values, const std::optional<QString>& selected = std::nullopt);
    void setValue(const QString& value);
    // The selected value; none when nothing is selected.
    std::optional<QString> value() const;
};

// A read-only date shown in `format` ("dd/MM/yyyy"), or nothing; pressing it
// is the caller's cue to open a date picker.
class DateField : public QPushButton {
    Q_OBJECT
public:
    explicit DateField(const QString& iconName, const QString& format = QStringLiteral("dd/MM/yyyy"),
                       QWidget* parent = nullptr);
    void setDate(const std::optional<QDate>& date);
    std::optional<QDate> date() const { return m_date; }

private:
    QString m_format;
    std::optional<QDate> m_date;
};
