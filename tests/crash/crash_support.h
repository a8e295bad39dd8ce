#pragma once
// What the crash tests share: running a program that may be killed or meet a
// file-size limit, the whole state of a store as comparable text, and a
// workbook of shift patterns, staff and clients to import.
#include "services/platform/app_paths.h"
#include "services/store/collections.h"
#include "services/store/sqlite_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <regex>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <xlsxwriter.h>

namespace crash {

struct ProgramRun {
    int exitCode = -1;  // -1 when killed
    bool killed = false;
    QByteArray out, err;
    qint64 ms = 0;
};

// Runs a program. killAfterMs: SIGKILL after that long unless it ended first.
// fileLimit: the largest file it may write (RLIMIT_FSIZE), with SIGXFSZ
// ignored so a write past it fails instead of ending the process.
inline ProgramRun runProgram(const QString& program, const QStringList& args, std::optional<int> killAfterMs = {},
                             std::optional<rlim_t> fileLimit = {}) {
    QProcess process;
    if (fileLimit) {
        const rlim_t limit = *fileLimit;
        process.setChildProcessModifier([limit] {
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            signal(SIGXFSZ, SIG_IGN);
        });
    }
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted()) << args.join(' ').toStdString();
    ProgramRun run;
    if (killAfterMs && !process.waitForFinished(*killAfterMs)) {
        ::kill(pid_t(process.processId()), SIGKILL);
        run.killed = true;
    }
    // Gives false for a process that ended between the wait and the kill.
    process.waitForFinished(180000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << args.join(' ').toStdString();
    run.ms = clock.elapsed();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (!run.killed && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

// Every known collection as the store reads it (what store dump prints),
// each document as its text with the values that differ between two runs of
// one operation made alike: new identifiers and time stamps. Documents are
// sorted, since new identifiers decide their order.
using StoreState = std::map<QString, std::vector<std::string>>;

inline std::string comparable(std::string text) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    static const std::regex stamp(R"("lastUpdated":"[^"]*")");
    static const std::regex importantDateId(R"(imp_[0-9]+_)");
    text = std::regex_replace(text, uuid, "<id>");
    text = std::regex_replace(text, stamp, R"("lastUpdated":"<time>")");
    return std::regex_replace(text, importantDateId, "imp_<time>_");
}

// The integrity check's verdict ("ok" for a sound file).
inline QString integrityCheck(const QString& dataDir) {
    sqlite3* db = nullptr;
    QString verdict = QStringLiteral("could not open");
    if (sqlite3_open(AppPaths::databasePath(dataDir).toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            QStringList lines;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            verdict = lines.join(u'\n');
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

inline StoreState readState(const QString& dataDir) {
    EXPECT_EQ(integrityCheck(dataDir), "ok") << dataDir.toStdString();
    auto store = await(SqliteStore::open(dataDir));
    StoreState state;
    for (const QString& collection : await(store->collections())) {
        EXPECT_TRUE(Collections::isKnown(collection)) << collection.toStdString();
        auto& docs = state[collection];
        for (const StoredDoc& doc : await(store->getAll(collection)))
            docs.push_back(comparable(toStd(doc.id) + " " + doc.data.dump()));
        std::sort(docs.begin(), docs.end());
    }
    return state;
}

inline void copyStore(const QString& fromDir, const QString& toDir) {
    QDir().mkpath(toDir);
    for (const QString& name : QDir(fromDir).entryList({"cobalune.db*"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(fromDir).filePath(name), QDir(toDir).filePath(name))) << name.toStdString();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook of shift patterns, staff and clients: an import of several
// sheets, the staff in several batches.
inline void writeWorkbook(const QString& path, int staff, int clients) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* shifts = workbook_add_worksheet(workbook, "Shifts");
    const char* shiftRows[][4] = {{"ID", "Name", "Start", "End"}, {"early", "Early", "07:00", "12:00"},
                                  {"late", "Late", "16:00", "21:00"}};
    for (lxw_row_t r = 0; r < 3; ++r)
        for (lxw_col_t c = 0; c < 4; ++c) worksheet_write_string(shifts, r, c, shiftRows[r][c], nullptr);
    lxw_worksheet* people = workbook_add_worksheet(workbook, "Staff");
    const char* staffHeader[] = {"Full Name", "Role", "Location", "Contract Hours", "Min Hours", "Max Hours", "Groups"};
    for (lxw_col_t c = 0; c < 7; ++c) worksheet_write_string(people, 0, c, staffHeader[c], nullptr);
    for (int r = 1; r <= staff; ++r) {
        worksheet_write_string(people, lxw_row_t(r), 0, ("Crash Staff " + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(people, lxw_row_t(r), 1, r % 3 ? "Carer" : "Senior Carer", nullptr);
        worksheet_write_string(people, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_number(people, lxw_row_t(r), 3, 37.5, nullptr);
        worksheet_write_number(people, lxw_row_t(r), 4, 20, nullptr);
        worksheet_write_number(people, lxw_row_t(r), 5, 48, nullptr);
        worksheet_write_string(people, lxw_row_t(r), 6, "General", nullptr);
    }
    lxw_worksheet* served = workbook_add_worksheet(workbook, "Clients");
    const char* clientHeader[] = {"Client Name", "Initials", "Location", "AM", "PM", "Group"};
    for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(served, 0, c, clientHeader[c], nullptr);
    for (int r = 1; r <= clients; ++r) {
        worksheet_write_string(served, lxw_row_t(r), 0, ("Crash Client " + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(served, lxw_row_t(r), 1, "CC", nullptr);
        worksheet_write_string(served, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_number(served, lxw_row_t(r), 3, 2, nullptr);
        worksheet_write_number(served, lxw_row_t(r), 4, 1, nullptr);
        worksheet_write_string(served, lxw_row_t(r), 5, "General", nullptr);
    }
    workbook_close(workbook);
}

}  // namespace crash
