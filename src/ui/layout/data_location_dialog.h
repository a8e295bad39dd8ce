#pragma once
// "Data location": where the desktop program keeps its documents from its
// next start, this computer's data file or a database server. A server
// address is tried before it is saved; the choice is remembered in the
// preferences (without a password) and takes effect when the program starts
// again.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DataLocationDialog : public QDialog {
    Q_OBJECT
public:
    explicit DataLocationDialog(const QString& saved, QWidget* parent = nullptr);

    // The location chosen: empty for the data file.
    QString location() const;

private:
    void testConnection();
    void save();
    // Tries the location; on success runs done, otherwise shows why.
    void tryLocation(const std::function<void()>& done);
    void showStatus(const QString& text);
    void updateEnabled();

    QRadioButton* m_local;
    QRadioButton* m_server;
    QLineEdit* m_address;
    QLabel* m_status;
    QPushButton* m_test;
    QPushButton* m_save;
    bool m_trying = false;
};
