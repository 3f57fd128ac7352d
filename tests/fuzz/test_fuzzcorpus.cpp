// The seed corpus of each fuzz target replayed through the target's entry
// function: every seed is a regression test.
#include "tests/fuzz/fuzzentries.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Hands each file of the target's folder to check, which returns an empty string when all is well.
// The minimum of five seeds keeps a missing or empty folder from passing as a replay of nothing.
template <typename Check>
void replay(const char* target, Check check)
{
    const QDir folder(QStringLiteral(OSTREL_FUZZ_CORPUS_DIR "/") + QLatin1String(target));
    const QStringList seeds = folder.entryList(QDir::Files, QDir::Name);
    EXPECT_GE(seeds.size(), 5) << target;
    for (const QString& seed : seeds) {
        QFile file(folder.filePath(seed));
        // A seed that cannot be opened ends the replay, while a broken promise below is only
        // recorded, so the seeds after it still run.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seed.toStdString();
        const QByteArray bytes = file.readAll();
        // The target and seed name in the message say which file to replay.
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
                  "")
            << target << '/' << seed.toStdString();
    }
}

} // namespace

TEST(FuzzCorpus, EverySeedOfTheImportKeepsItsPromises)
{
    replay("spectrafileimport", checkSpectraFileImport);
}

TEST(FuzzCorpus, EverySeedOfTheDocumentReaderKeepsItsPromises)
{
    replay("documentfile", checkDocumentFile);
}

TEST(FuzzCorpus, EverySeedOfTheCurrentSpectraFileKeepsItsPromises)
{
    replay("spectrafiledocument", checkSpectraFileDocument);
}

TEST(FuzzCorpus, EverySeedOfTheDeviceSettingsFileKeepsItsPromises)
{
    replay("devicesettings", checkDeviceSettingsFile);
}
