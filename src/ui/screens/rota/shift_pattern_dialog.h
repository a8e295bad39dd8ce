#pragma once
// Adds or edits a shift pattern: name, start and end. Save checks that both
// times read as H:MM or HH:MM and keeps the dialog open otherwise; the screen
// stores what pattern() gives.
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

    // Hours 0-23 and minutes 0-59, as "H:MM" or "HH:MM".
    static bool isTimeText(const QString& text);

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
