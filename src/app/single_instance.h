#pragma once
// Keeps one running program per data folder: the first start holds a lock
// file and listens on a local socket there; a later start finds the lock,
// asks the running one to come to the front and is told to exit.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one that runs: it holds the lock and
    // listens (or no lock can be made in the folder at all). False when
    // another holds it; that one has then been asked to come to the front.
    bool claim();

    static QString lockPath(const QString& dataDir);
    static QString serverName(const QString& dataDir);

signals:
    // Another start asked this one to show its window.
    void activationRequested();

private:
    QString m_dataDir;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
};
