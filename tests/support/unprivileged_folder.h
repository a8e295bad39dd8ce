#pragma once
// A data folder whose file permissions bind, for tests of read-only files
// and folders. Root ignores permissions, so as root the folder is handed to
// an ordinary user and the process becomes that user for good: use it only
// inside a death test's statement, which runs in a child process.
//
//   EXPECT_EXIT({
//       UnprivilegedFolder folder;
//       folder.makeDataFile();
//       folder.lockDown(UnprivilegedFolder::readOnlyFile);
//       ... open it, print what happened to stderr ...
//       folder.finish(outcomeCode);   // removes the folder and exits
//   }, ::testing::ExitedWithCode(0), "expected message");
#include "models/await.h"
#include "services/platform/app_paths.h"
#include "services/store/sqlite_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

class UnprivilegedFolder {
public:
    enum Lock { readOnlyFile, readOnlyFolder };

    QString path() const { return m_dir.path(); }
    QString databasePath() const { return AppPaths::databasePath(m_dir.path()); }

    // Makes a data file of this program's shape holding one document, as a
    // manager's folder would before it lost its write permission.
    void makeDataFile() {
        auto store = await(SqliteStore::open(m_dir.path()));
        await(store->put(QStringLiteral("locations"), QStringLiteral("a"), Json{{"n", 1}}));
    }

    // Takes away the right to change the database file (its folder stays
    // writable) or the folder (its file stays writable), then drops root.
    void lockDown(Lock lock) {
        const QByteArray folder = QFile::encodeName(m_dir.path());
        if (geteuid() == 0) {
            for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
                chownOrDie(QFile::encodeName(QDir(m_dir.path()).filePath(name)));
            chownOrDie(folder);
        }
        const QByteArray file = QFile::encodeName(databasePath());
        if (lock == readOnlyFile) {
            chmodOrDie(file, 0444);
            chmodOrDie(folder, 0755);
        } else {
            chmodOrDie(file, 0644);
            chmodOrDie(folder, 0555);
        }
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) {
            std::perror("dropping root");
            std::exit(3);
        }
    }

    // Gives the folder back to its owner's full use, removes it and exits.
    [[noreturn]] void finish(int code) {
        chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        m_dir.remove();
        std::fflush(stderr);
        std::exit(code);
    }

private:
    static constexpr uid_t nobody = 65534;

    static void chownOrDie(const QByteArray& path) {
        if (chown(path.constData(), nobody, nobody) != 0) {
            std::perror("chown");
            std::exit(3);
        }
    }
    static void chmodOrDie(const QByteArray& path, mode_t mode) {
        if (chmod(path.constData(), mode) != 0) {
            std::perror("chmod");
            std::exit(3);
        }
    }

    QTemporaryDir m_dir;
};
