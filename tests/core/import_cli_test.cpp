// cobalune-cli import and template, run as a separate process over a store in
// a temporary folder.
#include "services/data/data_service.h"
#include "support/store_test_support.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Result of one CLI run: its exit code, its standard output parsed as JSON, and its standard error
// as text.
struct CliRun {
    int exitCode = -1;
    Json out;
    QString err;
};

class ImportCli : public ::testing::Test {
protected:
    // Runs the CLI binary named at build time with --data-dir pointing at this test's own store
    // ahead of the given arguments; a non-empty zone is set as TZ on a copy of the system
    // environment, an empty one leaves the inherited environment.
    CliRun cli(const QStringList& args, const QString& timeZone = {}) const {
        QProcess process;
        if (!timeZone.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), timeZone);
            process.setProcessEnvironment(env);
        }
        process.start(QStringLiteral(COBALUNE_CLI), QStringList{QStringLiteral("--data-dir"), data.path()} + args);
        process.waitForFinished(60000);
        // Parsing with exceptions turned off yields a discarded value for output that isn't JSON,
        // so a failed run still returns its exit code and error text.
        return {process.exitCode(), Json::parse(process.readAllStandardOutput().toStdString(), nullptr, false),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Store folder handed to the CLI, while files holds the workbooks the tests write or read;
    // gtest builds a new fixture for each test, so both are fresh each time.
    QTemporaryDir data;
    QTemporaryDir files;
};

}  // namespace

TEST_F(ImportCli, TemplateThenWorkbookImport) {
    const QString book = files.filePath(QStringLiteral("book.xlsx"));
    // The date is given in ISO form, and the CLI answers with the written path as JSON.
    const CliRun written = cli({QStringLiteral("template"), book, QStringLiteral("--today"), QStringLiteral("2026-01-10")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(written.out, Json({{"path", toStd(book)}}));

    const CliRun imported = cli({QStringLiteral("import"), QStringLiteral("workbook"), book});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Comparing whole text pins both the key order and the per-sheet counts from the template
    // workbook: 3 shifts, 6 staff, 4 clients, 2 training, nothing skipped.
    EXPECT_EQ(imported.out.dump(),
              R"({"Shifts":3,"Staff":6,"Clients":4,"Training":2,"skipped":{"count":0,"rows":[]}})");

    // A second import skips every row, and lists the first few with why.
    const Json staff = cli({QStringLiteral("import"), QStringLiteral("staff"), book}).out;
    EXPECT_EQ(staff["count"], 0);
    EXPECT_EQ(staff["skipped"]["count"], 6);
    // Six staff rows are skipped, yet the list holds five, each naming sheet, row and reason.
    ASSERT_EQ(staff["skipped"]["rows"].size(), 5u);
    EXPECT_EQ(staff["skipped"]["rows"][0],
              Json({{"sheet", "Staff"}, {"row", 2}, {"reason", "the name \"Alice Johnson\" already exists in the app"}}));
    const Json clients = cli({QStringLiteral("import"), QStringLiteral("clients"), book}).out;
    EXPECT_EQ(clients["count"], 0);
    EXPECT_EQ(clients["skipped"]["count"], 4);
}

TEST_F(ImportCli, FailuresAndBadUsage) {
    // A .xlsx name over comma-separated text, so the import must refuse it as unreadable, exit
    // with 1 and report that nothing was stored.
    const QString csv = files.filePath(QStringLiteral("staff.xlsx"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Full Name,Role\n");
    file.close();
    const CliRun refused = cli({QStringLiteral("import"), QStringLiteral("staff"), csv});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("That file isn't a readable workbook: "))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.trimmed().endsWith(QStringLiteral("Nothing from the workbook was stored.")))
        << refused.err.toStdString();

    // Fixture whose 'Cells' sheet has no 'Name' column, so a clients import fails with exit code
    // 1.
    const CliRun noName = cli({QStringLiteral("import"), QStringLiteral("clients"),
                               QStringLiteral(COBALUNE_FIXTURES "/workbooks/openpyxl_cells.xlsx")});
    EXPECT_EQ(noName.exitCode, 1);
    EXPECT_TRUE(noName.err.startsWith(QStringLiteral("Could not find a 'Name' column in the 'Cells' sheet.")));

    // Bad usage exits with 2, apart from the 1 of a failed import: here a missing file argument,
    // then a --today date not in ISO form.
    EXPECT_EQ(cli({QStringLiteral("import"), QStringLiteral("staff")}).exitCode, 2);
    EXPECT_EQ(cli({QStringLiteral("template"), files.filePath(QStringLiteral("t.xlsx")), QStringLiteral("--today"),
                   QStringLiteral("10/01/2026")})
                  .exitCode,
              2);
}

// New York and Tokyo lie on opposite sides of UTC, so the check fails if the stored birth date
// depends on the zone instead of staying 1990-04-12 at midnight.
TEST_F(ImportCli, DateCellsKeepTheirCalendarDayInAnyZone) {
    for (const QString zone : {QStringLiteral("America/New_York"), QStringLiteral("Asia/Tokyo")}) {
        SCOPED_TRACE(zone.toStdString());
        ASSERT_EQ(cli({QStringLiteral("import"), QStringLiteral("staff"),
                       QStringLiteral(COBALUNE_FIXTURES "/workbooks/libreoffice_cells.xlsx")},
                      zone)
                      .out["count"],
                  2);
        const CliRun dump = cli({QStringLiteral("store"), QStringLiteral("dump"), QStringLiteral("employees")}, zone);
        ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        ASSERT_EQ(dump.out.size(), 2u);
        Json birthDays = Json::array();
        // Collects each stored date of birth; exactly one of the two imported staff must carry
        // that value.
        for (const Json& doc : dump.out) birthDays.push_back(doc["data"]["date_of_birth"]);
        EXPECT_EQ(std::count(birthDays.begin(), birthDays.end(), Json("1990-04-12T00:00:00.000")), 1)
            << birthDays.dump();
        // A fresh store for the next zone.
        QDir(data.path()).removeRecursively();
    }
}
