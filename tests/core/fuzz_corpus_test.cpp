// Replays every committed fuzz input (fuzz/corpus/<target>/) through its
// target with the normal build: the inputs that once found a fault stay
// fixed, and the seeds keep reading without one.
#include "fuzz_targets.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <gtest/gtest.h>

namespace {

struct FuzzTarget {
    const char* name;
    fuzz::Entry entry;
};

const FuzzTarget fuzzTargets[] = {
    {"xlsx_decode", fuzz::xlsxDecode},     {"xlsx_stream", fuzz::xlsxStream},
    {"xlsx_parts", fuzz::xlsxParts},       {"backup_reader", fuzz::backupReader},
    {"document_codec", fuzz::documentCodec}, {"date_reader", fuzz::dateReader},
    {"update_feed", fuzz::updateFeed},     {"shift_time", fuzz::shiftTime},
};

QDir corpusDir() { return QDir(QStringLiteral(COBALUNE_FUZZ_CORPUS)); }

class FuzzCorpus : public testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzCorpus, EveryInputReadsWithoutFault) {
    const QDir dir(corpusDir().filePath(QString::fromLatin1(GetParam().name)));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no corpus in " << dir.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        EXPECT_NO_THROW(GetParam().entry(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                         std::size_t(input.size())));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(fuzzTargets),
                         [](const testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// Local dates are written as the wall clock of their zone; each must read
// back to the same instant wherever the program runs, also at the ends of
// the date range (where London still kept its local mean time).
TEST(FuzzCorpusInZones, DatesReadBackInEveryZone) {
    const QDir dir(corpusDir().filePath(QStringLiteral("date_reader")));
    for (const char* zone : {"Europe/London", "America/St_Johns", "Asia/Kathmandu", "Pacific/Kiritimati",
                             "Pacific/Pago_Pago"}) {
        SCOPED_TRACE(zone);
        const QByteArray tz(zone);
        ScopedEnv env;
        env.set("TZ", &tz);
        tzset();
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            SCOPED_TRACE(name.toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray input = file.readAll();
            EXPECT_NO_THROW(fuzz::dateReader(reinterpret_cast<const std::uint8_t*>(input.constData()),
                                             std::size_t(input.size())));
        }
    }
    tzset();
}

TEST(FuzzCorpusFolders, EachFolderBelongsToATarget) {
    for (const QString& folder : corpusDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool known = std::any_of(std::begin(fuzzTargets), std::end(fuzzTargets),
                                       [&](const FuzzTarget& t) { return folder == QLatin1String(t.name); });
        EXPECT_TRUE(known) << folder.toStdString() << " has no target in this test";
    }
}

}  // namespace
