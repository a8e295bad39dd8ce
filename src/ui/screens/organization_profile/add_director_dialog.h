#pragma once
// "Add Director": a name and a role, both required. Nothing is stored here;
// the director joins the profile being edited.
#include "models/organization_model.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class AddDirectorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddDirectorDialog(QWidget* parent = nullptr);
    DirectorModel director() const;
    QPushButton* addButton() const { return m_add; }

private:
    QLineEdit* m_name;
    QLineEdit* m_role;
    QPushButton* m_add;
};
