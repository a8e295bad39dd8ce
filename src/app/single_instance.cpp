#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int connectTimeoutMs = 1000;
// Unix socket paths are limited to about 100 bytes.
constexpr qsizetype maxSocketPath = 100;
const QByteArray activateMessage = QByteArrayLiteral("activate\n");
}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir), m_lock(lockPath(dataDir)) {
    // A lock left by a crashed process is taken over (its process is gone);
    // a live holder keeps it however long it runs.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("cobalune.lock")); }

QString SingleInstance::serverName(const QString& dataDir) {
    const QString inFolder = QDir(dataDir).filePath(QStringLiteral("cobalune.sock"));
    if (inFolder.toLocal8Bit().size() < maxSocketPath) return inFolder;
    const QByteArray hash =
        QCryptographicHash::hash(QDir(dataDir).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("cobalune-") + QString::fromLatin1(hash);
}

bool SingleInstance::claim() {
    if (!m_lock.tryLock(0)) {
        // A folder where no lock can be made is not another instance; the
        // boot reports what is wrong with it.
        if (m_lock.error() != QLockFile::LockFailedError) return true;
        QLocalSocket socket;
        socket.connectToServer(serverName(m_dataDir));
        if (socket.waitForConnected(connectTimeoutMs)) {
            socket.write(activateMessage);
            socket.waitForBytesWritten(connectTimeoutMs);
            socket.disconnectFromServer();
        }
        return false;
    }
    const QString name = serverName(m_dataDir);
    // We hold the lock, so a socket file left behind belongs to a dead process.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().contains(activateMessage.trimmed())) emit activationRequested();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    m_server->listen(name);
    return true;
}
