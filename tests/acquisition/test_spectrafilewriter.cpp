// The rules of the spectra file on their own, over one unit widget and no
// main window: what a save returns when it writes, when the write fails and
// when the current file cannot or may not be continued.
#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "acquisition/spectrafilewriter.h"
#include "common/savingdirs.h"
#include "tests/support/acquisitiontest.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

using namespace SpectraFiles;
using LoadResult = SpectraFileDocument::LoadResult;

// The writer is built while the unit list is still empty and SetUp fills the list afterwards, so
// these tests work only because the writer looks at the fixture's list at the time of a save
// instead of keeping a copy from its construction.
class SpectraFileWriterTest : public AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        ASSERT_TRUE(setDefaultSavingDirs(defaultSavingFolder()));
        loadUnits({{"1701", "master", true}});
        // A failed ASSERT inside the helper ends only the helper. The wrapper ends SetUp as well,
        // so a unit that did not open is not put into the list as a null pointer.
        ASSERT_NO_FATAL_FAILURE(openOnlyUnit(unit));
        units << unit.get();
    }
    void TearDown() override
    {
        // The list holds raw pointers, so it is emptied before the unit they point to is
        // destroyed. The base class takes down its own state last, when no widget of this fixture
        // is left.
        units.clear();
        unit.reset();
        AcquisitionTest::TearDown();
    }

    OstrelSpectrumPlotWidget* plot(int port) const { return plotOf(*unit, port); }
    // A file in the spectra folder stored as the current file of the units
    // named.
    static QString storeCurrentFile(const QString& units, const QByteArray& content)
    {
        // The time in the name is fixed, so two calls with the same units write to the same path
        // and the later content replaces the earlier.
        const QString path = QDir(spectraSavingFolder()).filePath("spectrum_" + units + "_20240101_000000.vetra");
        writeBytes(path, content);
        QSettings().setValue("data/spectrum/currentFilename", path);
        QSettings().setValue("data/spectrum/currentVARNOK", units);
        return path;
    }

    // Sole owner of the widget; the list below only borrows it.
    std::unique_ptr<OstrelWidget> unit;
    QList<OstrelWidget*> units;
    // Has to stay below the list, because members are initialised in the order of their
    // declaration and the writer is given that list.
    SpectraFileWriter writer{units};
};

TEST_F(SpectraFileWriterTest, ASaveThatWritesNamesItsFileAndLeavesNothingPending)
{
    plot(0)->addDataPoint(0, 5);
    plot(0)->addDataPoint(1, 7);
    // Port 2 gets nothing but a zero. The save leaves that point pending, while both points of
    // port 0 go to the file and leave their queue.
    plot(2)->addDataPoint(0, 0);
    const SpectraSaveResult result = writer.save(QString());
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.path, currentFile());
    EXPECT_EQ(QFileInfo(result.path).absolutePath(), QDir(spectraSavingFolder()).absolutePath());
    EXPECT_EQ(result.reason, "");
    EXPECT_EQ(result.unsavedSteps, 0);
    EXPECT_EQ(result.unusableFile, "");
    // Loaded is also the value when no current file had to be given up.
    EXPECT_EQ(result.unusableBecause, LoadResult::Loaded);
    EXPECT_EQ(dataTexts(result.path, "1701", "P0-1"), (QStringList{"0 5", "1 7"}));
    EXPECT_TRUE(plot(0)->pendingPoints().isEmpty());
    EXPECT_EQ(plot(2)->pendingPoints().size(), 1);
    EXPECT_TRUE(writer.currentFileMatchesUnits());

    // The next save continues the file; a new file begins with no zeros of
    // the run that ended.
    plot(0)->addDataPoint(2, 9);
    // The point 2 9 is appended to the same file. The earlier two appear once each, so a save
    // writes only what is still pending.
    EXPECT_EQ(writer.save(QString()).path, result.path);
    EXPECT_EQ(dataTexts(result.path, "1701", "P0-1"), (QStringList{"0 5", "1 7", "2 9"}));
    // A new current name is chosen at once, but no file exists under it until a save has something
    // to write. The zero still pending on port 2 is dropped here.
    writer.beginNewFile();
    EXPECT_NE(currentFile(), result.path);
    EXPECT_FALSE(QFileInfo::exists(currentFile()));
    EXPECT_TRUE(plot(2)->pendingPoints().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SpectraFileWriterTest, AFailedWriteSaysWhyAndHowManyStepsNoFileHolds)
{
    // A plain file takes the place of the parent folder, so the spectra folder below it cannot be
    // created and the write fails with the system's text for that error.
    writeBytes(QDir::home().filePath("blocker"), "a file where the folder should be");
    QSettings().setValue("default_saving_dirs/Spectra", QDir::home().filePath("blocker/Spectra"));
    // The values are 1, 2 and 3, none of them zero, so all three steps count as unsaved. The ten
    // zeros of port 2 add nothing and the expected count stays 3.
    for (int step = 0; step < 3; ++step)
        plot(0)->addDataPoint(step, static_cast<uint>(step + 1));
    // More steps, but only zeros: no save writes them, so none is at risk.
    for (int step = 0; step < 10; ++step)
        plot(2)->addDataPoint(step, 0);

    const SpectraSaveResult failed = writer.save(QString());
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(failed.path, currentFile());
    EXPECT_EQ(failed.reason, "Not a directory");
    EXPECT_EQ(failed.unsavedSteps, 3);
    EXPECT_EQ(failed.unusableBecause, LoadResult::Loaded);
    EXPECT_FALSE(QFileInfo::exists(failed.path));
    // A failed write must not empty the queue, since these points are all that the later save has
    // to work from.
    EXPECT_EQ(plot(0)->pendingPoints().size(), 3);
    EXPECT_TRUE(boxes().isEmpty());

    // Only the folder changes and no point is added, so the three lines written next come from the
    // points kept after the failure.
    QSettings().setValue("default_saving_dirs/Spectra", QDir::home().filePath("Ostrel/Spectra"));
    const SpectraSaveResult written = writer.save(QString());
    EXPECT_TRUE(written.written);
    EXPECT_EQ(written.unsavedSteps, 0);
    EXPECT_EQ(dataTexts(written.path, "1701", "P0-1"), (QStringList{"0 1", "1 2", "2 3"}));
}

TEST_F(SpectraFileWriterTest, ACurrentFileOfOtherUnitsIsLeftAloneWithoutAProblem)
{
    plot(0)->addDataPoint(0, 1);
    ASSERT_TRUE(writer.save(QString()).written);
    // Content from a real save keeps the stored file readable, which leaves the differing units as
    // the only ground for not continuing it.
    const QByteArray content = fileBytes(currentFile());

    const QString other = storeCurrentFile("1701-1702", content);
    EXPECT_FALSE(writer.currentFileMatchesUnits());
    plot(0)->addDataPoint(1, 2);
    const SpectraSaveResult result = writer.save(QString());
    EXPECT_TRUE(result.written);
    EXPECT_NE(result.path, other);
    EXPECT_EQ(result.unusableFile, "");
    EXPECT_EQ(result.unusableBecause, LoadResult::Loaded);
    EXPECT_EQ(fileBytes(other), content);
    // Step 0 went out with the first save and is not repeated, so the new file begins at step 1.
    EXPECT_EQ(dataTexts(result.path, "1701", "P0-1"), QStringList{"1 2"});
    EXPECT_EQ(QSettings().value("data/spectrum/currentVARNOK").toString(), "1701");
}

TEST_F(SpectraFileWriterTest, ACurrentFileOfTheseUnitsThatCannotBeReadIsNamedWithItsReason)
{
    // The first content is well-formed XML with another root element; the second opens two
    // elements and closes neither. Each must lead to its own reason.
    const std::pair<QByteArray, LoadResult> cases[] = {
        {"<?xml version='1.0'?>\n<OTHER/>\n", LoadResult::ForeignRoot},
        {"<OSTREL><VARNOK_1701>", LoadResult::NotWellFormed},
    };
    // Each round uses its own step, so the expected text shows which round wrote it: 0 4 in the
    // first file, 1 4 in the second. Anything carried over from the first round would show up as
    // an extra line.
    int step = 0;
    for (const auto& [content, reason] : cases) {
        const QString path = storeCurrentFile("1701", content);
        plot(0)->addDataPoint(step, 4);
        const SpectraSaveResult result = writer.save(QString());
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.unusableFile, path);
        EXPECT_EQ(result.unusableBecause, reason);
        EXPECT_NE(result.path, path);
        // The unreadable file keeps its bytes, so whatever it holds can still be recovered by
        // hand.
        EXPECT_EQ(fileBytes(path), content);
        EXPECT_EQ(dataTexts(result.path, "1701", "P0-1"), QStringList{QStringLiteral("%1 4").arg(step)});
        ++step;
    }
}

TEST_F(SpectraFileWriterTest, WithoutAStepAnUnreadableCurrentFileIsNamedOnceAndNoFileBegins)
{
    const QByteArray damaged = "<OSTREL><VARNOK_1701>";
    const QString path = storeCurrentFile("1701", damaged);
    // A zero alone does not start a file, so this save meets the damaged file without having
    // anything to write in its place.
    plot(0)->addDataPoint(0, 0);
    const SpectraSaveResult first = writer.save(QString());
    // Written means here that nothing failed, not that a file was produced.
    EXPECT_TRUE(first.written);
    EXPECT_EQ(first.path, "");
    EXPECT_EQ(first.unusableFile, path);
    EXPECT_EQ(first.unusableBecause, LoadResult::NotWellFormed);
    // Nothing has changed since the first save, yet the damaged file is not reported again, so
    // repeated saves do not repeat the same problem.
    const SpectraSaveResult second = writer.save(QString());
    EXPECT_EQ(second.path, "");
    EXPECT_EQ(second.unusableFile, "");
    EXPECT_EQ(QDir(spectraSavingFolder()).entryList({"*.vetra"}, QDir::Files), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(fileBytes(path), damaged);
    // The zero is kept through both saves.
    EXPECT_EQ(plot(0)->pendingPoints().size(), 1);
}

// Uses no fixture, so neither a unit nor a saving folder is set up. With no units a save counts as
// a success, since there was nothing it could fail to write.
TEST(SpectraFileWriterWithoutUnits, ASaveWritesNothing)
{
    const QList<OstrelWidget*> none;
    SpectraFileWriter writer(none);
    const SpectraSaveResult result = writer.save(QString());
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(currentFile(), "");
}

} // namespace
