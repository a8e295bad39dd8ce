#pragma once
// The base of record dialogs: a scrolling form, "Cancel" and a named Save.
// Save validates, then runs the write and waits for it with Save, Cancel and
// the form disabled, so a second click can never write twice; the dialog
// closes only when the write succeeded and otherwise stays open with
// "Error: {error}". Edits of watched fields mark the dialog modified; Escape
// on a modified dialog asks before the changes are thrown away.
#include <QDialog>
#include <QFuture>

class QPushButton;
class QVBoxLayout;

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    RecordDialog(const QString& title, const QString& saveLabel, int width, QWidget* parent = nullptr);

    QVBoxLayout* formLayout() const { return m_form; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isSaving() const { return m_saving; }
    bool isModified() const { return m_modified; }

    // Editing the field (a line or text edit, combo box, check box) marks the dialog modified.
    void watchForChanges(QWidget* field);
    void markModified();
    // Runs the save as the Save button does.
    void save();

    void reject() override;

signals:
    // The write succeeded; the dialog is being accepted.
    void saved();
    void modifiedChanged(bool modified);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Shows the fields' messages; false stops the save.
    virtual bool validate() = 0;
    // Starts the write; a failure's message is shown as "Error: {error}".
    virtual QFuture<void> write() = 0;

private:
    void setSaving(bool saving);

    QString m_title;
    QVBoxLayout* m_form;
    QWidget* m_formHost;
    QPushButton* m_save;
    QPushButton* m_cancel;
    bool m_saving = false;
    bool m_modified = false;
};

// "{name} added successfully" or "{name} updated successfully", in green.
void showSavedMessage(QWidget* anyWidget, const QString& name, bool added);
