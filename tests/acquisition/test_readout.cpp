// The read-out cycle of a unit: what reaches the plots, in which reads, and
// the check log it writes.
#include "tests/support/acquisitionwindowtest.h"

#include "acquisition/ostrelprobewidget.h"
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "kovlink/kovlink.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"
#include "trazor/ctrazor.h"

#include <QDir>
#include <QFile>
#include <QDomDocument>
#include <QSettings>

#include <cstring>

#include <map>
#include <memory>

namespace {

using kovlink::control::Fault;
using Points = std::map<int, std::uint32_t>;

// A powered unit "1701" counting 0.1 s steps, with probes on ports 0 and 2,
// opened by a unit widget that has identified them.
class ReadOut : public AcquisitionTest {
protected:
    void SetUp() override
    {
        AcquisitionTest::SetUp();
        SimulatedUnit configuration{"1701", "master", true};
        configuration.dwellTime = 0.1;
        loadUnits({configuration});
        ASSERT_NO_FATAL_FAILURE(openUnit());
    }
    // Shared by SetUp() and reopenUnit(). The call log is cleared last, so reads made while
    // opening and identifying are not counted as part of the read-out.
    void openUnit()
    {
        ASSERT_NO_FATAL_FAILURE(openOnlyUnit(unit));
        unit->refreshProbes();
        kovlink::control::clearCallLog();
    }
    // A unit widget reads the check log's settings once, when it is made:
    // after they changed, the unit is opened in a new one.
    void reopenUnit()
    {
        // The old widget gives up the device before openUnit() puts a new one in its place.
        unit->closeDevice();
        ASSERT_NO_FATAL_FAILURE(openUnit());
    }

    OstrelSpectrumPlotWidget* plot(int port) const { return plotOf(*unit, port); }
    // Copied into a map ordered by step, so that expected and actual points can be compared whole,
    // whatever the order they were fed in.
    Points pending(int port) const
    {
        Points points;
        plot(port)->pendingPoints().forEach([&points](int step, std::uint32_t count) { points[step] = count; });
        return points;
    }
    // Reads of the finished steps (id 11) and of the step in progress (id 10)
    // since the last call; the call log is cleared.
    std::pair<int, int> takeReads() const
    {
        std::pair<int, int> counted{0, 0};
        for (const auto& record : kovlink::control::callLog()) {
            // Keeps only parameter reads made through this unit's handle; other calls in the log
            // do not belong to the counts.
            if (record.function != "GetParam" || record.handle != unit->deviceHandle)
                continue;
            // Each comparison adds 0 or 1.
            counted.first += record.parameterId == DEF_VARNOK_PARAM_MCS_DATA;
            counted.second += record.parameterId == DEF_VARNOK_PARAM_CURRENT_COUNTS;
        }
        kovlink::control::clearCallLog();
        return counted;
    }
    // The record of the step in progress as the unit answers it now.
    McsRecord stepInProgress() const
    {
        const McsRecord record = getRecord(unit->deviceHandle, DEF_VARNOK_PARAM_CURRENT_COUNTS);
        // Fetching the record is itself a read of id 10 and would spoil the next count. Clearing
        // also discards whatever was logged before, so this must not be called between updateAll()
        // and takeReads().
        kovlink::control::clearCallLog();
        return record;
    }
    // The finished steps of a port from..to, as the unit counted them.
    static Points truth(int port, int from, int to)
    {
        // The range excludes its upper end and is cut at the number of finished steps: from 0 to 1
        // gives step 0 alone, and asking for too many is harmless.
        const std::vector<std::uint32_t> counts = kovlink::control::finishedStepCounts("1701", port);
        Points points;
        for (int step = from; step < to && step < static_cast<int>(counts.size()); ++step)
            points[step] = counts[static_cast<std::size_t>(step)];
        return points;
    }

    std::unique_ptr<OstrelWidget> unit;
};

// One row of the table: how the unit is prepared, then what two calls of updateAll() in a row must
// read and feed. The numbers of finished steps are totals, so the second includes those of the
// first call, whereas the reads are counted per call.
struct ReadOutCase {
    // Becomes part of the test's name, so only letters, digits and underscores will do.
    const char* name;
    bool started;
    double seconds;          // counted after the start
    // With 3, two records are fed and the third read ends the call before id 10 is tried. The
    // fault persists, so the next call gives up on its first read.
    int failingRecordRead;   // reads of id 11 fail from this one on (0: none)
    bool stepInProgressFails;
    // A drained queue costs one extra read of id 11, the empty record that marks its end. At most
    // 512 are read per call: with 512 steps waiting the end is not seen, and id 10 is left for the
    // next call.
    std::pair<int, int> firstReads;  // reads of id 11 and id 10 by the first call
    int finishedAfterFirst;          // finished steps fed by the first call
    bool inProgressAfterFirst;       // the first call fed the step in progress
    // For 600 steps, the second call reads the remaining 88 and the empty record, which makes 89,
    // and then id 10 once.
    std::pair<int, int> secondReads;
    int finishedAfterSecond;
    bool inProgressAfterSecond;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const ReadOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadOutTable : public ReadOut, public testing::WithParamInterface<ReadOutCase> {};

TEST_P(ReadOutTable, FeedsWhatTheUnitHoldsInItsOrder)
{
    const ReadOutCase& c = GetParam();
    if (c.started) {
        ASSERT_EQ(StartAcquisition(unit->deviceHandle), 0);
    }
    kovlink::control::advanceClock(c.seconds);
    // Taken once, as the clock stands still from here on: both calls see the same step in
    // progress.
    const int counting = static_cast<int>(kovlink::control::currentStepIndex("1701"));
    // Must come before the faults below, since it reads the very parameter that one of them
    // refuses.
    const McsRecord inProgress = stepInProgress();
    if (c.failingRecordRead)
        refuse("GetParam", DEF_VARNOK_PARAM_MCS_DATA, "1701", -1, Fault::When::FromNthCall, c.failingRecordRead);
    if (c.stepInProgressFails)
        refuse("GetParam", DEF_VARNOK_PARAM_CURRENT_COUNTS, "1701");

    // Builds the expected points anew from the simulation's own counts. Pending points pile up
    // over the calls, so every check starts at step 0. Word 0 of a record is not a port's count,
    // which is why port 0 is found in word 1.
    const auto expectFed = [&](int finished, bool withStepInProgress, const char* when) {
        for (const int port : {0, 1, 2}) {
            Points expected = truth(port, 0, finished);
            if (withStepInProgress)
                expected[counting] = static_cast<std::uint32_t>(inProgress[static_cast<std::size_t>(port + 1)]);
            // A port without a probe still receives the same steps, only with zero counts; missing
            // points would be an error.
            if (port == 1) // no probe: zeros
                for (auto& point : expected)
                    point.second = 0;
            EXPECT_EQ(pending(port), expected) << when << " port " << port;
        }
    };
    unit->updateAll();
    EXPECT_EQ(takeReads(), c.firstReads) << "first call";
    expectFed(c.finishedAfterFirst, c.inProgressAfterFirst, "first call");
    unit->updateAll();
    EXPECT_EQ(takeReads(), c.secondReads) << "second call";
    expectFed(c.finishedAfterSecond, c.inProgressAfterSecond, "second call");
    // Failed reads pass without a message box, and without the setting no check log is written.
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(QFile::exists("log_checks.txt"));
}

// With steps of 0.1 s, 0.15 s means that step 0 is finished and step 1 is halfway through: two
// reads of id 11, the record and the empty one, then one of id 10. The times lie inside a step,
// not on its edge, so rounding cannot shift the expected index.
INSTANTIATE_TEST_SUITE_P(
    ReadOut, ReadOutTable,
    testing::Values(
        ReadOutCase{"nothing_counted", false, 1.0, 0, false, {1, 1}, 0, false, {1, 1}, 0, false},
        ReadOutCase{"only_the_step_in_progress", true, 0.05, 0, false, {1, 1}, 0, true, {1, 1}, 0, true},
        ReadOutCase{"one_waiting", true, 0.15, 0, false, {2, 1}, 1, true, {1, 1}, 1, true},
        ReadOutCase{"512_waiting", true, 51.25, 0, false, {512, 0}, 512, false, {1, 1}, 512, true},
        ReadOutCase{"600_waiting", true, 60.05, 0, false, {512, 0}, 512, false, {89, 1}, 600, true},
        ReadOutCase{"third_record_read_fails", true, 0.55, 3, false, {3, 0}, 2, false, {1, 0}, 2, false},
        ReadOutCase{"step_in_progress_read_fails", true, 0.15, 0, true, {2, 1}, 1, false, {1, 1}, 1, false}),
    [](const testing::TestParamInfo<ReadOutCase>& info) { return std::string(info.param.name); });

// Word 7 is unsigned: a run past 2^31 steps keeps its steps in the plot's
// window, its curve, its pending points and what it writes to the file.
TEST_F(ReadOut, AStepPast2To31ReachesThePlotAndTheFile)
{
    ASSERT_EQ(StartAcquisition(unit->deviceHandle), 0);
    // This is 2147483653, above the largest signed 32-bit number, 2147483647.
    const std::uint32_t target = (std::uint32_t{1} << 31) + 5;
    const std::uint32_t dwellBits = unitValue("1701", DEF_VARNOK_PARAM_DWELL_TIME);
    float dwell = 0.0f;
    // The unit hands out the float as raw bits. Its exact value matters: 0.1 as a float is about
    // 1.5e-8 too large in proportion, which over 2^31 steps adds up to some 32 steps.
    std::memcpy(&dwell, &dwellBits, sizeof dwell);
    // The extra half step puts the clock in the middle of the target step.
    kovlink::control::advanceClock((target + 0.5) * static_cast<double>(dwell));
    ASSERT_EQ(kovlink::control::currentStepIndex("1701"), target);

    // The queue of finished steps drains 512 a call; then the step in
    // progress is read too.
    for (int call = 0; call < 200 && takeReads().second == 0; ++call)
        unit->updateAll();
    OstrelSpectrumPlotWidget* shown = plot(0);
    EXPECT_EQ(shown->dataWindow().lastStep(), target);
    quint32 count = 0;
    EXPECT_TRUE(shown->pendingPoints().find(target, &count));
    EXPECT_TRUE(shown->pendingPoints().find(target - 1, &count));
    // Step 5 is what remains of the target when its top bit is lost, so a point there would betray
    // a truncated index.
    EXPECT_FALSE(shown->pendingPoints().find(5, &count));
    // A double holds every whole number up to 2^53, so the comparison can be exact.
    EXPECT_EQ(shown->trazor()->xDataMax(OstrelSpectrumPlotWidget::spectrumCurve), double(target));

    QDomDocument document;
    QDomElement probe = document.createElement("PROBE");
    document.appendChild(probe);
    shown->writeXml(document, probe);
    // Each row begins with its step, and the last one must carry the target undamaged. The
    // trailing space in the comparison keeps a longer number from matching.
    const QString last = probe.firstChildElement("SPECTRUM").lastChildElement("DATA").text();
    EXPECT_TRUE(last.startsWith(QString::number(target) + " ")) << last.toStdString();
}

TEST_F(ReadOut, CheckLogTracesEveryRead)
{
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "checks.txt");
    // The settings above take effect only in a new widget.
    ASSERT_NO_FATAL_FAILURE(reopenUnit());
    ASSERT_EQ(StartAcquisition(unit->deviceHandle), 0);
    kovlink::control::advanceClock(0.15);
    // The clock does not move before updateAll(), so these are the counts the log must show.
    const McsRecord inProgress = stepInProgress();
    unit->updateAll();

    const Points step0[] = {truth(0, 0, 1), truth(2, 0, 1)};
    const QString states[] = {"4 (Connected)", "3 (Not connected)", "4 (Connected)",
                              "3 (Not connected)", "3 (Not connected)", "3 (Not connected)"};
    // A record is logged as nine words: word 0 is above zero when there is data, words 1 to 6 are
    // the ports and word 7 is the step. Here ports 0 and 2 have counts for step 0.
    QStringList expected{"VARNOK updateAll() starts for VARNOK 0 (SN 1701)",
                         QStringLiteral("\t Read data DEF_VARNOK_PARAM_MCS_DATA: 1 %1 0 %2 0 0 0 0 0 ")
                             .arg(step0[0].at(0))
                             .arg(step0[1].at(0)),
                         "\t current channel: 0", "\t\t (viData[0] > 0) => MCS data found, reading..."};
    // All six ports are logged, with a probe or not; the empty ones show zero.
    for (int port = 0; port < 6; ++port) {
        const std::uint32_t count = port == 0 ? step0[0].at(0) : port == 2 ? step0[1].at(0) : 0;
        expected << QStringLiteral("\t\t\t status probe %1: %2").arg(port).arg(states[port])
                 << QStringLiteral("\t\t\t   data probe %1: 0, %2").arg(port).arg(count);
    }
    // The second read finds the queue empty, which leads on to the step in progress. Its word 7 is
    // 1, the step after the finished one.
    expected << "\t Read data DEF_VARNOK_PARAM_MCS_DATA: 0 0 0 0 0 0 0 0 0 "
             << "\t current channel: 0"
             << "\t\t (viData[0] <= 0) => MCS data not found..."
             << QStringLiteral("\t\t Read data DEF_VARNOK_PARAM_CURRENT_COUNTS: 1 %1 0 %2 0 0 0 1 0 ")
                    .arg(inProgress[1])
                    .arg(inProgress[3])
             << "\t\t\t (viData[0] > 0) => CURRENT_COUNTS data found, reading...";
    for (int port = 0; port < 6; ++port)
        expected << QStringLiteral("\t\t\t\t status probe %1: %2").arg(port).arg(states[port])
                 << QStringLiteral("\t\t\t\t   data probe %1: 1, %2").arg(port).arg(inProgress[static_cast<std::size_t>(port + 1)]);
    expected << "VARNOK updateAll() ends for VARNOK 0 (SN 1701)";

    // A failed read of the finished steps, then of the step in progress.
    const int recordFault = kovlink::control::injectFault({"GetParam", DEF_VARNOK_PARAM_MCS_DATA, "1701"});
    unit->updateAll();
    kovlink::control::removeFault(recordFault);
    refuse("GetParam", DEF_VARNOK_PARAM_CURRENT_COUNTS, "1701");
    unit->updateAll();
    // When id 11 fails, the call ends without trying id 10, so the log goes straight to its
    // closing line. In the next call id 11 answers with an empty record and only id 10 fails.
    expected << "VARNOK updateAll() starts for VARNOK 0 (SN 1701)"
             << "\t !!! ERROR !!! Read data DEF_VARNOK_PARAM_MCS_DATA FAILED!!! ERROR code: -50"
             << "VARNOK updateAll() ends for VARNOK 0 (SN 1701)"
             << "VARNOK updateAll() starts for VARNOK 0 (SN 1701)"
             << "\t Read data DEF_VARNOK_PARAM_MCS_DATA: 0 0 0 0 0 0 0 0 0 "
             << "\t current channel: 0"
             << "\t\t (viData[0] <= 0) => MCS data not found..."
             << "\t\t !!! ERROR !!! Read data DEF_VARNOK_PARAM_CURRENT_COUNTS FAILED!!! ERROR code: -50"
             << "VARNOK updateAll() ends for VARNOK 0 (SN 1701)";

    QFile log("checks.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).toStdString(), (expected.join('\n') + '\n').toStdString());
}

TEST_F(ReadOut, TheCheckLogSettingsAreReadWhenTheUnitWidgetIsMade)
{
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "checks.txt");
    // This widget was made in SetUp(), before the settings changed, so it writes no log.
    unit->updateAll();
    EXPECT_FALSE(QFile::exists("checks.txt"));

    ASSERT_NO_FATAL_FAILURE(reopenUnit());
    // Switching the log off comes too late for the new widget, which still writes it.
    QSettings().setValue("activateLogFile", false);
    unit->updateAll();
    EXPECT_TRUE(QFile::exists("checks.txt"));
}

TEST_F(ReadOut, ALogThatCannotBeOpenedLeavesTheDataAsWithoutLog)
{
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "missing/checks.txt");
    ASSERT_NO_FATAL_FAILURE(reopenUnit());
    ASSERT_EQ(StartAcquisition(unit->deviceHandle), 0);
    // After 0.35 s the steps 0, 1 and 2 are finished and step 3 is running, which makes four
    // points.
    kovlink::control::advanceClock(0.35);
    unit->updateAll();
    Points fed = pending(0);
    ASSERT_EQ(fed.size(), 4u);
    fed.erase(3); // the step in progress
    EXPECT_EQ(fed, truth(0, 0, 3));
    // The missing folder is not created for the sake of the log.
    EXPECT_FALSE(QDir("missing").exists());
}

using ReadOutOfTheWindow = AcquisitionWindowTest;

TEST_F(ReadOutOfTheWindow, EveryTickLogsTheUnitsOneAfterTheOtherInTabOrder)
{
    QSettings().setValue("activateLogFile", true);
    QSettings().setValue("logFilename", "checks.txt");
    // Loaded with the slave first, yet the master is expected as unit 0: the order of the tabs
    // counts, not that of loading.
    loadUnits({{"1702", "slave", true}, {"1701", "master", true}});
    action("&Connect")->trigger();
    // Drops whatever connecting has logged, so that only the two ticks below remain.
    QFile::remove("checks.txt");
    window->updateStatus();
    window->updateStatus();
    QFile log("checks.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList frames;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n'))
        if (line.startsWith("VARNOK updateAll()"))
            frames << line;
    const QString master = "for VARNOK 0 (SN 1701)";
    const QString slave = "for VARNOK 1 (SN 1702)";
    // Each unit's closing line comes before the next unit's opening one, so the read-outs do not
    // interleave within the shared file.
    EXPECT_EQ(frames, (QStringList{"VARNOK updateAll() starts " + master, "VARNOK updateAll() ends " + master,
                                   "VARNOK updateAll() starts " + slave, "VARNOK updateAll() ends " + slave,
                                   "VARNOK updateAll() starts " + master, "VARNOK updateAll() ends " + master,
                                   "VARNOK updateAll() starts " + slave, "VARNOK updateAll() ends " + slave}));
}

} // namespace
