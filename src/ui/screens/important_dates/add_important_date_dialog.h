#pragma once
// The client page's quick entry: a day or a span of days and the special
// requirement, which becomes both the date's description and requirement.
#include "models/date_range.h"
#include "ui/widgets/record_dialog.h"

#include <optional>

class DateField;
class FormField;
class QPlainTextEdit;

class AddImportantDateDialog : public RecordDialog {
    Q_OBJECT
public:
    explicit AddImportantDateDialog(QWidget* parent = nullptr);

    void setRange(const DateRange& range);
    std::optional<DateRange> range() const { return m_range; }
    QString requirement() const;
    QPlainTextEdit* requirementField() const { return m_requirement; }
    FormField* rangeField() const { return m_rangeField; }
    FormField* requirementFormField() const { return m_requirementField; }

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    std::optional<DateRange> m_range;
    DateField* m_rangeButton;
    FormField* m_rangeField;
    QPlainTextEdit* m_requirement;
    FormField* m_requirementField;
};
