// Replays every committed fuzz input (fuzz/corpus/<target>/) through its
// target with the normal build: the inputs that once found a fault stay
// fixed, and the seeds keep reading without one.
#include "fuzz_targets.h"

#include <QDir>
#include <QFile>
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

TEST(FuzzCorpusFolders, EachFolderBelongsToATarget) {
    for (const QString& folder : corpusDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool known = std::any_of(std::begin(fuzzTargets), std::end(fuzzTargets),
                                       [&](const FuzzTarget& t) { return folder == QLatin1String(t.name); });
        EXPECT_TRUE(known) << folder.toStdString() << " has no target in this test";
    }
}

}  // namespace
