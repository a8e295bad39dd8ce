#pragma once
// Adds or edits a shift pattern: name, start and end. Save checks that there
// is a name and that both times read as H:MM or HH:MM with hours 00-23 and
// minutes 00-59; otherwise it says what is wrong and keeps the dialog open.
// The screen stores what pattern() gives.
#include "models/models.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class ShiftPatternDialog : public QDialog {
    Q_OBJECT
public:
    // No pattern: "Add Shift"; a pattern: "Edit Shift Pattern", keeping its identifier.
    explicit ShiftPatternDialog(const std::optional<ShiftPattern>& pattern = std::nullopt, QWidget* parent = nullptr);

    // The pattern as typed, in the colour every pattern saved here gets.
    ShiftPattern pattern() const;

    // What is wrong with a typed time ("Enter times as HH:MM", "Hours run from
    // 00 to 23", "Minutes run from 00 to 59"); empty for "H:MM" or "HH:MM" in range.
    static QString timeProblem(const QString& text);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* startField() const { return m_start; }
    QLineEdit* endField() const { return m_end; }
    QPushButton* saveButton() const { return m_save; }
    QString errorText() const;

    static constexpr qint64 patternColor = 0xFFE0F2F1;

private:
    void save();

    QString m_id;
    QLineEdit* m_name;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QLabel* m_error;
    QPushButton* m_save;
};
