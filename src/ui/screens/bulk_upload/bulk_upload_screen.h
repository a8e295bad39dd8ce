#pragma once
// Whole-database operations: the bulk upload template, workbook imports,
// backup export and restore, and deleting all staff or all clients. The work
// is the services'; the screen asks, shows progress and reports. Long work
// runs off the UI thread, so the window keeps painting.
#include "services/backup/backup_format.h"
#include "ui/layout/app_screen.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class BackupService;
class ExcelService;
class QProgressBar;
class QPushButton;

class BulkUploadScreen : public QWidget {
    Q_OBJECT
public:
    // The questions the screen asks, replaceable so tests answer them.
    struct Prompts {
        // A file to open with the given filter; "" when cancelled.
        std::function<QString(const QString& title, const QString& filter)> openFile;
        // A file to save, proposing a path; "" when cancelled.
        std::function<QString(const QString& title, const QString& proposed, const QString& filter)> saveFile;
        // "Confirm Bulk Delete" with its message; true for "Delete All".
        std::function<bool(const QString& message)> confirmDelete;
        // The restore confirmation; true for "Replace my data".
        std::function<bool(const BackupInfo& info)> confirmRestore;
        // Opens a written file with the desktop's default program.
        std::function<void(const QString& path)> openExternally;
    };

    explicit BulkUploadScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~BulkUploadScreen() override;

    Prompts& prompts() { return m_prompts; }
    bool isBusy() const { return m_busy; }
    QProgressBar* progressBar() const { return m_progress; }
    // The action button with that label ("Import Staff", "Export Backup", ...).
    QPushButton* button(const QString& label) const;
    const QList<QPushButton*>& buttons() const { return m_buttons; }

    void generateTemplate();
    void importWorkbook();
    void importStaff();
    void importClients();
    void exportBackup();
    void restoreBackup();
    void deleteAllStaff();
    void deleteAllClients();

private:
    QWidget* buildBody();
    QPushButton* actionCard(QWidget* row, const QString& icon, const QString& title, const QString& description,
                            const QString& buttonLabel, QRgb colour);
    void setBusy(bool busy);
    BackupService& backups();
    void deleteAll(bool staff);

    DataService& m_data;
    Prompts m_prompts;
    std::unique_ptr<ExcelService> m_excel;
    std::unique_ptr<BackupService> m_backups;
    bool m_busy = false;
    QProgressBar* m_progress = nullptr;
    QList<QPushButton*> m_buttons;
};
