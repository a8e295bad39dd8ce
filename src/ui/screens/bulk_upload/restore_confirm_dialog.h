#pragma once
// "Replace all current data?": when the backup was made, by which version,
// and what it holds, collection by collection, before a restore replaces
// everything.
#include "services/backup/backup_format.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

class RestoreConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreConfirmDialog(const BackupInfo& info, QWidget* parent = nullptr);
    // True only for "Replace my data".
    static bool ask(QWidget* parent, const BackupInfo& info);

    // The heading line and one "  • {n} × {label}" line per collection.
    static QStringList summaryLines(const BackupInfo& info);
    // "staff" for employees, ...; the collection's own name when it has none.
    static QString collectionLabel(const QString& collection);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* replaceButton() const { return m_replace; }

private:
    QPushButton* m_cancel;
    QPushButton* m_replace;
};
