// The spectra file as the main window writes it: which file a save goes to,
// what it holds, and that nothing measured is lost on the way.
#include "tests/support/acquisitionwindowtest.h"

#include "acquisition/ostrelmcssetup.h"
#include "common/xmldepth.h"
#include "kovlink/kovlink.h"
#include "tests/acquisition/domspectrafile.h"
#include "tests/support/failingcommits.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hostilemarkup.h"
#include "tests/support/manualwallclock.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/scopeddefaultlocale.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

namespace {

using namespace SpectraFiles;

// The pattern is looked for anywhere in the text, so a caller that means the whole name or date
// has to anchor it with ^ and $.
bool matches(const QString& text, const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(text).hasMatch();
}

using SpectraFile = AcquisitionWindowTest;

// plot(unit, port) takes the unit by its place in the connection and the probe by its port:
// plot(0, 0) feeds probe P0-1 of 1701, plot(1, 2) probe P2-1 of 1702.
TEST_F(SpectraFile, FirstSaveOfARunHoldsEveryUnitAndTheProbesWithCounts)
{
    connectUnits();
    plot(0, 0)->addDataPoint(0, 5);
    plot(0, 0)->addDataPoint(1, 7);
    // Two points without a count: they have to stay pending, so that the count at step 2 further
    // down can bring them into the file with it.
    plot(1, 2)->addDataPoint(0, 0);
    plot(1, 2)->addDataPoint(1, 0);
    save();

    const QString path = currentFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(spectraSavingFolder()).absolutePath());
    EXPECT_TRUE(matches(QFileInfo(path).fileName(), "^spectrum_1701-1702_\\d{8}_\\d{6}\\.vetra$")) << path.toStdString();
    EXPECT_EQ(QSettings().value("data/spectrum/currentVARNOK").toString(), "1701-1702");
    // Compared as bytes, because a parsed document no longer shows the quotes of the declaration,
    // the line ends or the indentation by 4.
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml version='1.0' encoding='utf-8'?>\n<OSTREL>\n    <STARTDATE>"));

    QDomDocument document = parse(path);
    const QDomElement root = document.documentElement();
    EXPECT_EQ(childNames(root), (QStringList{"STARTDATE", "LASTDATE", "VARNOK_1701", "VARNOK_1702"}));
    EXPECT_TRUE(matches(root.firstChildElement("STARTDATE").text(), "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
    const QDomElement master = root.firstChildElement("VARNOK_1701");
    // The list is exact: probe P2-1 of this unit got no point, so no block of it may appear.
    EXPECT_EQ(childNames(master), (QStringList{"SETTINGS", "PROBE_P0-1"}));
    const QDomElement settings = master.firstChildElement("SETTINGS");
    EXPECT_EQ(childNames(settings), (QStringList{"DWELL", "MAXSTEPS", "MASTER"}));
    EXPECT_EQ(settings.firstChildElement("DWELL").text(), "1.000000");
    EXPECT_EQ(settings.firstChildElement("MAXSTEPS").text(), "0");
    EXPECT_EQ(settings.firstChildElement("MASTER").text(), "1");
    EXPECT_EQ(root.firstChildElement("VARNOK_1702").firstChildElement("SETTINGS").firstChildElement("MASTER").text(),
              "0");
    const QDomElement probe = probeBlock(document, "1701", "P0-1");
    EXPECT_EQ(childNames(probe), (QStringList{"DEVICE", "CALIBRATION", "SPECTRUM"}));
    EXPECT_EQ(childNames(probe.firstChildElement("DEVICE")).size(), 12);
    EXPECT_EQ(probe.firstChildElement("DEVICE").firstChildElement("SN").text(), "P0-1");
    EXPECT_EQ(dataTexts(path, "1701", "P0-1"), (QStringList{"0 5", "1 7"}));
    // A probe with only zeros pending writes nothing and keeps its points.
    EXPECT_EQ(childNames(root.firstChildElement("VARNOK_1702")), QStringList{"SETTINGS"});
    EXPECT_EQ(plot(1, 2)->pendingPoints().size(), 2);
    EXPECT_TRUE(plot(0, 0)->pendingPoints().isEmpty());

    // A count arrives: all of them are written at once, into the same file.
    plot(1, 2)->addDataPoint(2, 3);
    save();
    EXPECT_EQ(currentFile(), path);
    EXPECT_EQ(dataTexts(path, "1702", "P2-1"), (QStringList{"0 0", "1 0", "2 3"}));
    // The root still has its four children, so the second save updated the dates and the unit
    // blocks in place instead of appending new ones.
    EXPECT_EQ(childNames(parse(path).documentElement()),
              (QStringList{"STARTDATE", "LASTDATE", "VARNOK_1701", "VARNOK_1702"}));
    EXPECT_TRUE(boxes().isEmpty());
}

// Under an Arabic locale (in the suite's "locale" run also the system
// locale, which QDateTime::toString with a format follows) the file is named
// and dated in ASCII digits. The first save's date stays STARTDATE while
// LASTDATE moves on with every save.
TEST_F(SpectraFile, AFileWrittenUnderAnArabicLocaleIsNamedAndDatedInAsciiDigits)
{
    // Egyptian Arabic writes numbers in Arabic-Indic digits, so a name, date or value formatted
    // through the default locale would fail the comparisons below.
    const ScopedDefaultLocale arabic(QLocale(QLocale::Arabic, QLocale::Egypt));
    // The clock stands still until it is advanced, which lets the file name and both dates be
    // compared to the second.
    ManualWallClock clock(QDateTime(QDate(2027, 1, 4), QTime(13, 5, 9)));
    connectUnits();
    plot(0, 0)->addDataPoint(0, 5);
    save();
    const QString path = currentFile();
    EXPECT_EQ(QFileInfo(path).fileName(), "spectrum_1701-1702_20270104_130509.vetra");

    // One day and 75 seconds: 13:05:09 on 4 January becomes 13:06:24 on the 5th, so both the date
    // and the time of LASTDATE have to move.
    clock.advance(24 * 3600 + 75);
    // A count of seven digits would show group separators if it were written in the manner of a
    // locale.
    plot(0, 0)->addDataPoint(1, 1234567);
    save();
    EXPECT_EQ(currentFile(), path);
    const QDomDocument document = parse(path);
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.firstChildElement("STARTDATE").text(), "2027-01-04T13:05:09");
    EXPECT_EQ(root.firstChildElement("LASTDATE").text(), "2027-01-05T13:06:24");
    EXPECT_EQ(root.firstChildElement("VARNOK_1701").firstChildElement("SETTINGS").firstChildElement("DWELL").text(),
              "1.000000");
    const QDomElement calibration = probeBlock(document, "1701", "P0-1").firstChildElement("CALIBRATION");
    EXPECT_EQ(calibration.firstChildElement("INTERCEPT").text(), "0.000000");
    EXPECT_EQ(calibration.firstChildElement("SLOPE").text(), "1.000000");
    EXPECT_EQ(dataTexts(path, "1701", "P0-1"), (QStringList{"0 5", "1 1234567"}));
    const QByteArray bytes = fileBytes(path);
    // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
    // pass the comparison.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

// The last step of a save may still be counting, so a later point for the same step replaces its
// DATA. On port 0 step 57 is first written as 120; the later 300 takes its place, with no sum and
// no second entry, and step 58 follows it.
TEST_F(SpectraFile, StepsInProgressAreReplacedByTheirLaterCounts)
{
    // The points of first go in before the first save, those of later between the two saves;
    // expected is what the file holds after the second.
    struct Case {
        int port;
        std::vector<std::pair<int, uint>> first;
        std::vector<std::pair<int, uint>> later;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {{56, 1}, {57, 120}}, {{57, 300}, {58, 2}}, {"56 1", "57 300", "58 2"}},
        {2, {{0, 4}}, {{0, 9}, {1, 1}}, {"0 9", "1 1"}},
    };
    connectUnits({{"1701", "master", true}});
    // Both cases share one window and one file: each save handles the two probes together, so
    // neither may disturb the steps of the other.
    for (const Case& c : cases)
        for (const auto& [step, count] : c.first)
            plot(0, c.port)->addDataPoint(step, count);
    save();
    for (const Case& c : cases)
        for (const auto& [step, count] : c.later)
            plot(0, c.port)->addDataPoint(step, count);
    save();
    // Indexed by port. The cases use ports 0 and 2; the entry between them just keeps P2-1 at
    // index 2 and is not read.
    const QString probes[] = {"P0-1", "", "P2-1"};
    for (const Case& c : cases)
        EXPECT_EQ(dataTexts(currentFile(), "1701", probes[c.port]), c.expected) << c.port;
}

// 2147483648 is 2^31 and 4294967295 is 2^32 - 1. Passed through a signed int they would come out
// as -2147483648 and -1.
TEST_F(SpectraFile, CountsOf2To31AndMoreAreWrittenUnsigned)
{
    connectUnits({{"1701", "master", true}});
    plot(0, 0)->addDataPoint(5, 2147483648u);
    plot(0, 0)->addDataPoint(6, 4294967295u);
    save();
    EXPECT_EQ(dataTexts(currentFile(), "1701", "P0-1"), (QStringList{"5 2147483648", "6 4294967295"}));
}

// The third unit is missing from the file name and the stored unit string, but not from the file:
// its block stands there with the others. The match with the connected units has to shorten their
// list in the same way, or each save with three units would begin a new file.
TEST_F(SpectraFile, ThreeUnitsNameOnlyTheFirstTwo)
{
    connectUnits({{"1701", "master", true}, {"1702", "slave", true}, {"1703", "slave", true}});
    plot(2, 0)->addDataPoint(0, 1);
    save();
    EXPECT_TRUE(matches(QFileInfo(currentFile()).fileName(), "^spectrum_1701-1702_\\d{8}_\\d{6}\\.vetra$"));
    EXPECT_EQ(QSettings().value("data/spectrum/currentVARNOK").toString(), "1701-1702");
    // mid(2) skips STARTDATE and LASTDATE, which come before the unit blocks.
    EXPECT_EQ(childNames(parse(currentFile()).documentElement()).mid(2),
              (QStringList{"VARNOK_1701", "VARNOK_1702", "VARNOK_1703"}));
    EXPECT_TRUE(window->currentFileMatchesUnits());
}

TEST_F(SpectraFile, TheSameUnitsContinueTheFileAfterARestartOtherUnitsStartANewOne)
{
    connectUnits();
    plot(0, 0)->addDataPoint(0, 5);
    save();
    const QString first = currentFile();

    // The name of the current file and its unit string are kept in QSettings, which outlive the
    // window, so the new window can find the file and read it back from disk.
    restartWindow();
    connectUnits();
    EXPECT_TRUE(window->currentFileMatchesUnits());
    plot(0, 0)->addDataPoint(1, 6);
    save();
    EXPECT_EQ(currentFile(), first);
    EXPECT_EQ(dataTexts(first, "1701", "P0-1"), (QStringList{"0 5", "1 6"}));
    // Continuing a file must not date it a second time; elementsByTagName would also find a
    // STARTDATE further down.
    EXPECT_EQ(parse(first).documentElement().elementsByTagName("STARTDATE").count(), 1);
    const QByteArray firstContent = fileBytes(first);

    // Only the first of the two units: the stored unit string, which the
    // file name carries, names a unit that is not open.
    restartWindow();
    connectUnits({{"1701", "master", true}});
    EXPECT_FALSE(window->currentFileMatchesUnits());
    plot(0, 0)->addDataPoint(2, 7);
    save();
    EXPECT_NE(currentFile(), first);
    EXPECT_TRUE(matches(QFileInfo(currentFile()).fileName(), "^spectrum_1701_\\d{8}_\\d{6}\\.vetra$"));
    // Step 2 alone: steps 0 and 1 were written before and stay in the first file, whose bytes are
    // compared next.
    EXPECT_EQ(dataTexts(currentFile(), "1701", "P0-1"), QStringList{"2 7"});
    EXPECT_EQ(fileBytes(first), firstContent);
}

// Each case plants a file under the name the settings hold and then saves. The file has to keep
// its bytes, the new step has to go to a new file, and the status bar has to name the refused file
// and the reason.
TEST_F(SpectraFile, AStoredFileThatCannotBeContinuedIsLeftAsItIs)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* message;
    };
    // A file the program has just written, for the same units. Several of the cases are made from
    // it by one change, so that nothing else can be the reason for refusing them.
    QByteArray written;
    {
        connectUnits();
        plot(0, 0)->addDataPoint(0, 5);
        plot(0, 0)->addDataPoint(1, 6);
        save();
        written = fileBytes(currentFile());
    }
    // Well-formed, but nested deeper than any file of the program: kept in
    // the DOM it would cost a stack frame per level at every save.
    const QByteArray deep = QByteArray(written).replace(
        "<DEVICE>", "<DEVICE>" + HostileMarkup::nestedElements(10000, "N"));
    // Had "<DEVICE>" not been found, replace() would have changed nothing and the case would hold
    // a file that can be continued.
    ASSERT_GT(deep.size(), written.size());
    // A start tag of more attributes than any reader takes: the stream
    // reader would check 1 MB of them in time with the square of their
    // number.
    const auto withAttributes = [&](int bytes) {
        // One attribute more than the limit, or as many as fill the given bytes: with 0 it is the
        // count that is refused, with 1,000,000 the time taken is at stake too.
        return QByteArray(written).replace("<DEVICE>",
                                           "<DEVICE" + HostileMarkup::emptyAttributes(kMaxXmlAttributes + 1, bytes) + ">");
    };
    // A document type may stand only after the XML declaration, hence the place behind the first
    // line end.
    const QByteArray entities = QByteArray(written).insert(written.indexOf('\n') + 1,
                                                            "<!DOCTYPE OSTREL [<!ENTITY e 'x'>]>\n");
    const Case cases[] = {
        {"foreign root", "<?xml version='1.0'?>\n<OTHER>\n    <DATA>0 1</DATA>\n</OTHER>\n", "is not a spectra file"},
        {"truncated", written.left(written.size() / 2), "is damaged"},
        {"no XML", "not a spectra file at all", "is damaged"},
        {"empty", "", "is damaged"},
        {"nested 10,000 deep", deep, "is damaged"},
        {"a tag of 257 attributes", withAttributes(0), "is damaged"},
        {"a tag of 1 MB of attributes", withAttributes(1000000), "is damaged"},
        {"an internal subset", entities, "is damaged"},
    };
    // Begins above steps 0 and 1 of the first file and moves on with each case, so a point carried
    // over from another case would show in the new file.
    int step = 10;
    for (const Case& c : cases) {
        // The name and the unit string set below both fit the connected units, so the content is
        // the one reason left for not continuing the file.
        const QString path = QDir(spectraSavingFolder()).filePath("spectrum_1701-1702_20240101_000000.vetra");
        writeBytes(path, c.content);
        // No restart is needed: the running window goes by these settings at its next save.
        QSettings().setValue("data/spectrum/currentFilename", path);
        QSettings().setValue("data/spectrum/currentVARNOK", "1701-1702");
        plot(0, 0)->addDataPoint(step, 3);
        QElapsedTimer timer;
        timer.start();
        save();
        // The bytes would come out right even if a reader took minutes over the attributes; this
        // bound is what notices it.
        EXPECT_LT(timer.elapsed(), 1000) << c.name;
        EXPECT_EQ(fileBytes(path), c.content) << c.name;
        EXPECT_NE(currentFile(), path) << c.name;
        EXPECT_EQ(dataTexts(currentFile(), "1701", "P0-1"), QStringList{QStringLiteral("%1 3").arg(step)}) << c.name;
        // The new file begins from nothing. Had it taken over the nested elements or the
        // attributes of the refused one, it would be far larger than a file with a single step.
        EXPECT_LT(QFileInfo(currentFile()).size(), written.size() + 200) << c.name;
        EXPECT_TRUE(window->statusBar()->currentMessage().contains(path)) << c.name;
        EXPECT_TRUE(window->statusBar()->currentMessage().contains(c.message)) << c.name;
        ++step;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

// Between saves the window can work from the document it holds in memory. Writing that over a file
// changed meanwhile would drop the NOTE, so the file has to be read again before the new step is
// merged.
TEST_F(SpectraFile, AFileChangedOnDiskSinceTheLastSaveIsReadAgain)
{
    connectUnits();
    plot(0, 0)->addDataPoint(0, 5);
    save();
    const QString path = currentFile();
    QByteArray content = fileBytes(path);
    content.replace("</OSTREL>", "    <NOTE>kept</NOTE>\n</OSTREL>");
    writeBytes(path, content);
    plot(0, 0)->addDataPoint(1, 6);
    save();
    EXPECT_EQ(parse(path).documentElement().firstChildElement("NOTE").text(), "kept");
    EXPECT_EQ(dataTexts(path, "1701", "P0-1"), (QStringList{"0 5", "1 6"}));
}

TEST_F(SpectraFile, AFolderThatCannotHoldTheFileKeepsEveryPointForTheNextSave)
{
    // The failure has to reach the log file as well as the status bar.
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "checks.txt");
    // A plain file stands where a parent folder is needed, so whatever is made or opened below it
    // fails with "Not a directory". That holds for every user, root included, which a folder
    // without write permission would not give.
    writeBytes(QDir::home().filePath("blocker"), "a file where the folder should be");
    QSettings().setValue("default_saving_dirs/Spectra", QDir::home().filePath("blocker/Spectra"));
    connectUnits({{"1701", "master", true}});
    for (int step = 0; step < 3; ++step)
        plot(0, 0)->addDataPoint(step, static_cast<uint>(step + 1));
    save();
    // currentFile() already gives the name meant for the file, though nothing could be written
    // there.
    EXPECT_FALSE(QFileInfo::exists(currentFile()));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              "Failed to write the spectra file " + currentFile() + ": Not a directory");
    EXPECT_TRUE(fileBytes("checks.txt").contains("!!! ERROR !!! saveSpectrumFile(): Failed to write the spectra file "));
    EXPECT_EQ(plot(0, 0)->pendingPoints().size(), 3);
    EXPECT_TRUE(boxes().isEmpty());

    // Changing the setting is enough: the same window writes the next save to the new folder, with
    // the three kept points and the new one.
    QSettings().setValue("default_saving_dirs/Spectra", QDir::home().filePath("Ostrel/Spectra"));
    plot(0, 0)->addDataPoint(3, 4);
    save();
    EXPECT_EQ(dataTexts(currentFile(), "1701", "P0-1"), (QStringList{"0 1", "1 2", "2 3", "3 4"}));
    EXPECT_TRUE(plot(0, 0)->pendingPoints().isEmpty());
}

// The save fails in the middle of its data here. As the earlier file must come through whole, the
// new content may not be written over it directly.
TEST_F(SpectraFile, AWriteThatFailsPartWayLeavesTheEarlierFileWholeAndKeepsThePoints)
{
    connectUnits({{"1701", "master", true}});
    plot(0, 0)->addDataPoint(0, 1);
    save();
    const QString path = currentFile();
    const QByteArray before = fileBytes(path);

    QStringList expected{"0 1"};
    // A DATA element takes at least 16 bytes, as in "<DATA>1 7</DATA>", so 2000 of them need
    // 32,000 bytes or more and cannot fit in the 4096 that the limit leaves.
    for (int step = 1; step <= 2000; ++step) {
        plot(0, 0)->addDataPoint(step, 7);
        expected << QStringLiteral("%1 7").arg(step);
    }
    {
        // The limit holds to the end of this block, so the reading of the file and the second save
        // run without it.
        const FileSizeLimit full(static_cast<rlim_t>(before.size() + 4096));
        save();
    }
    EXPECT_EQ(fileBytes(path), before);
    // The system's reason, not "Unknown error".
    EXPECT_EQ(window->statusBar()->currentMessage(), "Failed to write the spectra file " + path + ": File too large");
    // 2000 and not 2001: step 0 went out with the first save and is no longer pending.
    EXPECT_EQ(plot(0, 0)->pendingPoints().size(), 2000);

    save();
    EXPECT_EQ(dataTexts(path, "1701", "P0-1"), expected);
    EXPECT_TRUE(plot(0, 0)->pendingPoints().isEmpty());
}

// The write went through, but the system refuses to put the new file in
// place of the earlier one: nothing is taken as written.
TEST_F(SpectraFile, ARefusedCommitLeavesTheEarlierFileWholeAndKeepsThePoints)
{
    connectUnits({{"1701", "master", true}});
    plot(0, 0)->addDataPoint(0, 1);
    save();
    const QString path = currentFile();
    const QByteArray before = fileBytes(path);

    plot(0, 0)->addDataPoint(1, 2);
    {
        // Commits are refused while this object lives, which is for the one save in this block.
        const FailingCommits refused;
        save();
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Failed to write the spectra file " + path + ": "))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(plot(0, 0)->pendingPoints().size(), 1);
    // The list is exact, so a temporary file left beside the target by the refused commit would
    // fail it.
    EXPECT_EQ(QDir(spectraSavingFolder()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    save();
    EXPECT_EQ(dataTexts(path, "1701", "P0-1"), (QStringList{"0 1", "1 2"}));
    EXPECT_TRUE(plot(0, 0)->pendingPoints().isEmpty());
}

// A byte that is not a letter, digit or hyphen becomes a dot and two hex digits: the space .20,
// the slash .2F, the underscore .5F. The slashes thus cannot lead out of the folder, and the
// underscores left in the file name are its own separators.
TEST_F(SpectraFile, SerialsWithOddCharactersStayInsideTheirNames)
{
    SimulatedUnit unit{"17a b/c_d\x01", "master", true};
    unit.probes = {{0, "P 1/../_x<&>\x02"}};
    connectUnits({unit});
    plot(0, 0)->addDataPoint(0, 5);
    save();
    const QString path = currentFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(spectraSavingFolder()).absolutePath());
    EXPECT_TRUE(matches(QFileInfo(path).fileName(), "^spectrum_17a\\.20b\\.2Fc\\.5Fd\\.01_\\d{8}_\\d{6}\\.vetra$"))
        << path.toStdString();
    const QDomDocument document = parse(path);
    EXPECT_EQ(childNames(document.documentElement()).mid(2), QStringList{"VARNOK_17a.20b.2Fc.5Fd.01"});
    // The probe's serial is too long once encoded: 24 characters and a hash.
    const QString probePart = "P.201.2F.2E.2E.2F.5Fx.3C.24BF2A2B";
    // The encoded unit serial has 18 characters and stays whole. The probe's comes to 33, one over
    // the limit of 32, and is cut after .3C, its 24th character.
    const QString unitPart = "17a.20b.2Fc.5Fd.01";
    EXPECT_EQ(childNames(document.documentElement().firstChildElement("VARNOK_" + unitPart)),
              (QStringList{"SETTINGS", "PROBE_" + probePart}));
    EXPECT_EQ(dataTexts(path, unitPart, probePart), QStringList{"0 5"});
    // The probe's own serial stays whole in its device block, made safe for
    // XML.
    EXPECT_EQ(probeBlock(document, unitPart, probePart).firstChildElement("DEVICE").firstChildElement("SN").text(),
              QString("P 1/../_x<&>") + QChar(QChar::ReplacementCharacter));

    // The file name carries the encoded serial, not the raw one, so the match has to encode the
    // unit's serial too; otherwise the next save would begin a new file.
    EXPECT_TRUE(window->currentFileMatchesUnits());
    plot(0, 0)->addDataPoint(1, 6);
    save();
    EXPECT_EQ(currentFile(), path);
    EXPECT_EQ(dataTexts(path, unitPart, probePart), (QStringList{"0 5", "1 6"}));
}

TEST_F(SpectraFile, NewFilesWithinOneSecondHaveDistinctNames)
{
    // With the clock standing still, each name made here has the same date and time, and the
    // number alone can tell them apart.
    const ManualWallClock clock;
    connectUnits();
    plot(0, 0)->addDataPoint(0, 5);
    save();
    EXPECT_EQ(QFileInfo(currentFile()).fileName(), "spectrum_1701-1702_20270104_130509.vetra");
    // Each new name is neither the current file nor a file that exists: the
    // first free number after the time.
    for (const char* expected : {"spectrum_1701-1702_20270104_130509-2.vetra",
                                 "spectrum_1701-1702_20270104_130509-3.vetra",
                                 "spectrum_1701-1702_20270104_130509-2.vetra"}) {
        // First the plain name is taken, so -2 comes. Then -2 is the current name and the plain
        // one exists, so -3 comes. Nothing was ever written to -2, so it is free again once -3 is
        // current.
        const QString before = currentFile();
        // The call makes the new name the current one but creates no file.
        const QString name = window->newSpectrumFileName();
        EXPECT_NE(name, before);
        EXPECT_FALSE(QFileInfo::exists(name));
        EXPECT_EQ(currentFile(), name);
        EXPECT_EQ(QFileInfo(name).fileName(), QString(expected));
        // A numbered name still carries the unit string.
        EXPECT_TRUE(window->currentFileMatchesUnits());
    }

    // Clear twice in a row: each part of the data goes to a file of its own.
    plot(0, 0)->addDataPoint(1, 6);
    window->clearAll();
    plot(0, 0)->addDataPoint(0, 7);
    window->clearAll();
    QStringList files = QDir(spectraSavingFolder()).entryList({"*.vetra"}, QDir::Files);
    // The file of the first save and one more for each Clear.
    EXPECT_EQ(files.size(), 3);
}

TEST_F(SpectraFile, EverySaveWritesWhatTheWholeDomWould)
{
    const QString reference = QDir::home().filePath("reference.vetra");
    const auto compare = [&](const char* when) {
        // The dates are taken out because the clock may pass a second between the two saves. As
        // std::string the texts are shown readably when they differ.
        EXPECT_EQ(DomSpectraFile::withoutDates(fileBytes(currentFile())).toStdString(),
                  DomSpectraFile::withoutDates(fileBytes(reference)).toStdString())
            << when;
    };
    const auto bothSaves = [&] {
        // The reference has to be written first: save() empties the plots' pending points, and a
        // reference made afterwards would lack them.
        ASSERT_TRUE(DomSpectraFile::save(reference, window->connectedUnits()));
        save();
    };

    connectUnits();
    for (int round = 0; round < 4; ++round) {
        for (int step = round * 10; step < round * 10 + 10; ++step) {
            // step % 7 gives zeros at steps 0, 7, 14 and so on, which have to be written among the
            // counts around them.
            plot(0, 0)->addDataPoint(step, static_cast<uint>(step % 7));
            // Twenty zeros gather in the first two rounds and are written with the counts of the
            // third.
            plot(1, 2)->addDataPoint(step, round < 2 ? 0u : 3u); // no counts in the first two rounds
        }
        // These are the one probe's only points, at steps 10, 20, 30 and 40 with counts 1 to 4.
        plot(0, 2)->addDataPoint(round * 10 + 10, static_cast<uint>(round + 1)); // a step in progress
        bothSaves();
        compare("round");
    }

    // A restart reads the file from disk; a new run that begins again at step
    // 0 in the same file merges into the steps written.
    restartWindow();
    connectUnits();
    for (int step = 0; step < 5; ++step)
        plot(0, 0)->addDataPoint(step, 100u + static_cast<uint>(step));
    // Step 40 was the last one written for this probe, with the count 4, so the 9 has to replace
    // it.
    plot(0, 2)->addDataPoint(40, 9);
    bothSaves();
    compare("after a restart");
    // This probe has steps 0 to 39 in the file: 5 to 39 are replaced and 40 to 44 are new.
    for (int step = 5; step < 45; ++step)
        plot(1, 2)->addDataPoint(step, 4);
    bothSaves();
    compare("after the restart, with more data");
}

TEST_F(SpectraFile, TheEndOfEveryRunReachesTheFile)
{
    enum class End { Stop, Clear, ByItself };
    const std::pair<const char*, End> cases[] = {{"stop", End::Stop}, {"clear", End::Clear}, {"ended by itself", End::ByItself}};
    for (const auto& [name, end] : cases) {
        SCOPED_TRACE(name);
        // Each run in a folder of its own, so its file is the one file there.
        const QString folder = QDir::home().filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QSettings().setValue("default_saving_dirs/Spectra", folder);
        // Without this the restarted window would find the file of the case before, in another
        // folder, as the one to continue.
        QSettings().remove("data/spectrum/currentFilename");
        restartWindow();
        SimulatedUnit master{"1701", "master", true};
        SimulatedUnit slave{"1702", "slave", true};
        master.dwellTime = slave.dwellTime = 0.1;
        // The limit is given to the master alone. 0 means no limit: those runs are still counting
        // when they are stopped or cleared.
        master.maxSteps = end == End::ByItself ? 12 : 0;
        connectUnits({master, slave});
        window->startAll();
        ASSERT_TRUE(timer("statusTimer")->isActive());
        // No tick reads the units meanwhile: all of it is read at the end.
        kovlink::control::advanceClock(1.25);
        std::map<std::uint32_t, std::uint32_t> expected[2][2];
        for (int unit = 0; unit < 2; ++unit)
            for (int probe = 0; probe < 2; ++probe)
                expected[unit][probe] = truth(unit == 0 ? "1701" : "1702", probe * 2);
        // Makes sure there is something to compare: with no steps simulated, an empty file would
        // match the empty truth.
        ASSERT_EQ(expected[0][0].size(), 12u);

        switch (end) {
        case End::Stop: window->stopAll(); break;
        case End::Clear: window->clearAll(); break;
        // Nobody stops this run: the status update that notices its end has to read the remaining
        // steps and save them.
        case End::ByItself: window->updateStatus(); break;
        }
        const QStringList files = QDir(folder).entryList({"*.vetra"}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const QString file = QDir(folder).filePath(files.first());
        for (int unit = 0; unit < 2; ++unit)
            for (int probe = 0; probe < 2; ++probe) {
                std::map<std::uint32_t, std::uint32_t> written =
                    stepCounts(file, unit == 0 ? "1701" : "1702", probe == 0 ? "P0-1" : "P2-1");
                // The step counting when the units stopped is written too;
                // after a run that ended, no unit counts one (the slave waits
                // for a step its master never begins).
                const bool counting = end != End::ByItself;
                ASSERT_EQ(written.count(12), counting ? 1u : 0u) << unit << probe;
                // The truth holds completed steps, so the unfinished one is checked by itself
                // above and taken out before the maps are compared.
                written.erase(12);
                EXPECT_EQ(written, expected[unit][probe]) << unit << probe;
            }
        // Clear alone leaves the status timer running; a stop and the run's own end both switch it
        // off.
        EXPECT_EQ(timer("statusTimer")->isActive(), end == End::Clear);
    }
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace

namespace {

TEST_F(SpectraFile, ASaveWithoutAStepBeginsNoFileButAContinuedFileIsWritten)
{
    // Reads the folder anew at each call, so one lambda serves before and after the saves.
    const auto files = [] { return QDir(spectraSavingFolder()).entryList({"*.vetra"}, QDir::Files, QDir::Name); };
    connectUnits();
    // Every save of units that measured nothing, zeros at most: no file.
    window->clearAll();
    // The answer has to be arranged before the action is triggered, since the trigger does not
    // return until the dialog is closed.
    whenModal<OstrelMCSSetup>([](OstrelMCSSetup* dialog) { dialog->findChild<QPushButton*>("pushButtonOK")->click(); });
    action("&MCS Setup")->trigger();
    window->startAll();
    // Called directly, in place of waiting for the autosave timer.
    window->onAutosaveTimeout();
    window->stopAll();
    ASSERT_TRUE(window->disconnectAll());
    // One look after all of the calls is enough, as a file begun by one of them would still lie
    // there.
    EXPECT_EQ(files(), QStringList());

    // A run, then saves with nothing new: the run's file is written again
    // (its LASTDATE, changed on disk, is now again).
    connectUnits();
    window->startAll();
    ticks(4);
    window->stopAll();
    ASSERT_EQ(files().size(), 1);
    const QString run = currentFile();
    const QStringList runData = dataTexts(run, "1701", "P0-1");
    // The later comparisons with runData would mean little if it were empty.
    ASSERT_FALSE(runData.isEmpty());
    const QString lastDate = parse(run).documentElement().firstChildElement("LASTDATE").text();
    // The date goes far back because LASTDATE counts in whole seconds: two saves within one second
    // would give the same text and hide a missing write.
    writeBytes(run, fileBytes(run).replace(lastDate.toUtf8(), "2000-01-01T00:00:00"));
    // No point is pending, yet the result has to say that the file was written.
    const SpectraSaveResult continued = window->saveSpectrumFile(QString());
    EXPECT_TRUE(continued.written);
    EXPECT_EQ(continued.path, run);
    EXPECT_NE(parse(run).documentElement().firstChildElement("LASTDATE").text(), "2000-01-01T00:00:00");
    EXPECT_EQ(dataTexts(run, "1701", "P0-1"), runData);

    // Clear finishes the run's file; the next file begins with the next
    // steps, also after a disconnection.
    window->clearAll();
    ASSERT_TRUE(window->disconnectAll());
    // Neither Clear nor the disconnection had a step to write, so the second file does not exist
    // yet.
    EXPECT_EQ(files().size(), 1);
    connectUnits();
    window->startAll();
    ticks(4);
    window->stopAll();
    ASSERT_EQ(files().size(), 2);
    EXPECT_NE(currentFile(), run);
    expectFileHolds(currentFile(), countedNow(), "the run after Clear");
    EXPECT_EQ(dataTexts(run, "1701", "P0-1"), runData);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
