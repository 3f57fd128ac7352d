// Multichannel-scaling counts: their statistics, their independence from the
// polling pattern, the queue of finished steps, step counts and master/slave
// stepping.
#include "tests/support/simulatedunits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace control = kovlink::control;

namespace {

// One master with two probes on constant sources and one on a source with a
// peak, and a slave on the same chain.
SimulatedUnits countingUnits()
{
    // Steps last 10 ms, so a rate per second becomes a hundredth of it per step. The tests rely on
    // this when they turn times into step indexes: 0.105 s is ten finished steps and half of the
    // next.
    SimulatedUnit master{"1711", "master", true};
    master.dwellTime = 0.01;
    master.probes = {
        {0, "", "Sidral 1", R"({"lld": 0, "uld": 2047})", R"({"background": 1000})"},
        {1, "", "Sidral 2", R"({"lld": 0, "uld": 2047})", R"({"background": 100000})"},
        {2, "", "Sidral 3", R"({"lld": 300, "uld": 1200})",
         R"({"background": 200, "peaks": [{"time": 2.5, "width": 0.6, "height": 3000}]})"},
    };
    // The slave's only probe sits on port 5, which the master leaves empty, so its counts are read
    // from that column.
    SimulatedUnit slave{"1712", "slave", true};
    slave.dwellTime = 0.01;
    slave.probes = {{5, "", "Sidral 4", "", R"({"background": 5000})"}};
    return {{master, slave}, 99};
}

// Each test starts with freshly loaded units and an open handle to the first one. The slave is
// loaded too, but is opened only by the tests that use it.
class Counting : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        load(countingUnits());
        master = openUnit("VARNOK-1711");
    }

    // Reads the way the acquisition program does at a tick: up to 512
    // finished records, then, unless that bound was reached, the step in
    // progress. Returns the finished records read.
    std::vector<McsRecord> tick(int handle, McsRecord* inProgress = nullptr)
    {
        std::vector<McsRecord> finished;
        for (int i = 0; i < 512; ++i) {
            const McsRecord record = getRecord(handle, DEF_VARNOK_PARAM_MCS_DATA);
            // The queue shows that it is empty only by a record that is not present, so reading 88
            // waiting steps takes 89 reads.
            if (record[KOVLINK_MCS_WORD_PRESENT] <= 0) {
                if (inProgress)
                    *inProgress = getRecord(handle, DEF_VARNOK_PARAM_CURRENT_COUNTS);
                return finished;
            }
            finished.push_back(record);
        }
        // The bound was reached: inProgress stays as the caller set it, and more finished steps
        // may be waiting.
        return finished;
    }

    // Keeps the order of the records, so the result can be compared directly with
    // finishedStepCounts.
    static std::vector<std::uint32_t> column(const std::vector<McsRecord>& records, int port)
    {
        std::vector<std::uint32_t> counts;
        for (const McsRecord& record : records)
            counts.push_back(countOf(record, port));
        return counts;
    }

    int master = 0;
};

TEST_F(Counting, StepCountsArePoissonWithTheExpectedMean)
{
    double meanRate[2];
    ASSERT_TRUE(control::meanCountRate("1711", 0, &meanRate[0]));
    ASSERT_TRUE(control::meanCountRate("1711", 1, &meanRate[1]));
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    const int steps = 4000;
    // The extra 5 ms put the clock in the middle of a step, so rounding cannot decide whether the
    // last of the 4000 steps has ended.
    advance(steps * 0.01 + 0.005);
    ASSERT_EQ(control::currentStepIndex("1711"), static_cast<std::uint32_t>(steps));
    for (int port = 0; port < 2; ++port) {
        const std::vector<std::uint32_t> counts = control::finishedStepCounts("1711", port);
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(steps));
        double sum = 0.0, squares = 0.0;
        for (std::uint32_t c : counts)
            sum += c;
        const double mean = sum / steps;
        for (std::uint32_t c : counts)
            squares += (c - mean) * (c - mean);
        const double variance = squares / (steps - 1);
        const double expected = meanRate[port] * 0.01;
        // The mean of n Poisson counts has a standard error of sqrt(expected / n), and four of
        // these are allowed. With an expected count of 10 that is 4 * sqrt(10 / 4000), or 0.2.
        EXPECT_NEAR(mean, expected, 4.0 * std::sqrt(expected / steps)) << "port " << port;
        // A Poisson variance equals its mean, so the ratio should be near 1. Its standard error is
        // about sqrt(2 / n), which for 4000 steps gives a tolerance of about 0.09. Counts that
        // were merely rounded from the mean would pass the check above but fail this one.
        EXPECT_NEAR(variance / expected, 1.0, 4.0 * std::sqrt(2.0 / steps)) << "port " << port;
    }
}

TEST_F(Counting, TheSameStepsWhateverThePollingPattern)
{
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    advance(5.0);
    // 5 s hold 500 steps of 10 ms, fewer than the 512 a tick may read, so one tick takes them all.
    const std::vector<McsRecord> unpolled = tick(master);
    ASSERT_EQ(unpolled.size(), 500u);

    for (unsigned seed : {1u, 2u}) {
        // Loads the same description again, so each polled run starts from the same state as the
        // run read in one go.
        load(countingUnits());
        master = openUnit("VARNOK-1711");
        ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
        std::mt19937 random(seed);
        // A pause may end no step at all or up to four, so the ticks meet both an empty queue and
        // several waiting records.
        std::uniform_real_distribution<double> pause(0.0, 0.037);
        std::vector<McsRecord> polled;
        double elapsed = 0.0;
        while (elapsed < 5.0) {
            // The last pause is cut short so that this run also ends at 5 s. Otherwise it could
            // finish more steps than the unpolled one.
            const double step = std::min(pause(random), 5.0 - elapsed);
            advance(step);
            elapsed += step;
            McsRecord current{};
            // The step in progress is read at each tick too, so the comparison below also shows
            // that such reads neither use up nor change the counts.
            const std::vector<McsRecord> finished = tick(master, &current);
            polled.insert(polled.end(), finished.begin(), finished.end());
        }
        ASSERT_EQ(polled.size(), unpolled.size()) << "seed " << seed;
        for (std::size_t i = 0; i < polled.size(); ++i)
            ASSERT_EQ(polled[i], unpolled[i]) << "step " << i << ", seed " << seed;
    }
}

TEST_F(Counting, AStepInProgressOnlyGrowsAndEndsAtItsFinishedCount)
{
    // Set before the start, so the first step already lasts 1 s and step n runs from n to n + 1
    // seconds.
    ASSERT_TRUE(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, 1.0f) == KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    std::vector<McsRecord> finished;
    std::vector<McsRecord> lastSeen(6);
    // Absolute clock readings, so that no rounding of summed pauses blurs the step ends.
    auto at = [](double seconds) { control::useManualClock(seconds); };
    for (int step = 0; step < 5; ++step) {
        // Starts from zero for each step, because the counts of a new step begin again and may be
        // below the last ones of the step before.
        McsRecord previous{};
        for (int i = 1; i < 100; ++i) {
            // The looks run from 10 ms to 990 ms into the step, so none falls on a step end and
            // the tick must find no finished record.
            at(step + i * 0.01);
            if (step == 2 && i == 50) {
                // A narrower window in the middle of the step: the counts still only grow.
                selectPort(master, 2);
                // Applies to port 2, selected just before, whose window ran from 300 to 1200.
                // Counts already collected above 700 must stay in the running step, or the
                // comparison below would see the port shrink.
                ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ULD, 700), KOVLINK_OK);
            }
            McsRecord current{};
            const std::vector<McsRecord> done = tick(master, &current);
            ASSERT_TRUE(done.empty());
            ASSERT_EQ(current[KOVLINK_MCS_WORD_PRESENT], 1);
            ASSERT_EQ(current[KOVLINK_MCS_WORD_STEP], step);
            for (int port = 0; port < 6; ++port)
                ASSERT_GE(countOf(current, port), countOf(previous, port)) << "step " << step << " port " << port;
            previous = current;
        }
        // The two readings lie a nanosecond on each side of the step end, so the last count seen
        // in progress and the finished count cover practically the same time and must agree.
        at(step + 1 - 1e-9);
        lastSeen[step] = getRecord(master, DEF_VARNOK_PARAM_CURRENT_COUNTS);
        at(step + 1 + 1e-9);
        const std::vector<McsRecord> done = tick(master);
        ASSERT_EQ(done.size(), 1u);
        finished.push_back(done[0]);
    }
    for (int step = 0; step < 5; ++step)
        for (int port = 0; port < 6; ++port)
            EXPECT_EQ(countOf(lastSeen[step], port), countOf(finished[step], port)) << step << " " << port;
    // Port 2 must have counted something in the step whose window was narrowed, or the comparisons
    // for it would hold between zeros.
    EXPECT_GT(countOf(finished[2], 2), 0u);
}

TEST_F(Counting, SixHundredWaitingStepsAreReadAs512Then88ThenTheStepInProgress)
{
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    advance(6.005);
    ASSERT_EQ(control::queuedRecordCount("1711"), 600u);
    // Leaves only the calls of the next tick in the log.
    control::clearCallLog();
    const std::vector<McsRecord> first = tick(master);
    EXPECT_EQ(first.size(), 512u);
    const auto log = control::callLog();
    // A tick stopped by its bound must not ask for the step in progress, since 88 older steps
    // still wait before it.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& r) { return r.parameterId == DEF_VARNOK_PARAM_CURRENT_COUNTS; }),
              0);
    McsRecord current{};
    const std::vector<McsRecord> second = tick(master, &current);
    EXPECT_EQ(second.size(), 88u);
    EXPECT_EQ(current[KOVLINK_MCS_WORD_PRESENT], 1);
    EXPECT_EQ(current[KOVLINK_MCS_WORD_STEP], 600);

    std::vector<McsRecord> all = first;
    all.insert(all.end(), second.begin(), second.end());
    for (int i = 0; i < 600; ++i) {
        // Steps are numbered from 0 without a gap across the two ticks. The extra word stays 0
        // because the queue has lost no step; the queue limit test below sees it rise.
        EXPECT_EQ(all[i][KOVLINK_MCS_WORD_STEP], i);
        EXPECT_EQ(all[i][KOVLINK_MCS_WORD_EXTRA], 0);
    }
    for (int port = 0; port < 6; ++port)
        EXPECT_EQ(column(all, port), control::finishedStepCounts("1711", port)) << port;
}

TEST_F(Counting, TheRunEndsAfterItsStepCountInModeThree)
{
    const std::uint32_t steps = 5;
    // The last argument is the size of the value in bytes.
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_MAX_STEPS, &steps, 4), KOVLINK_OK);
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ACQ_MODE, KOVLINK_ACQ_MODE_MASTER_STEPS), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // Time for ten steps, twice the limit, so the run has to stop by itself.
    advance(0.1);
    int status = -1;
    ASSERT_EQ(GetAcquisitionStatus(master, &status), KOVLINK_OK);
    EXPECT_EQ(status, 0);
    // The finished steps stay in the queue after the run has ended.
    EXPECT_EQ(tick(master).size(), 5u);
    EXPECT_EQ(getRecord(master, DEF_VARNOK_PARAM_CURRENT_COUNTS)[KOVLINK_MCS_WORD_PRESENT], 0);
    // A run that has used up its step count refuses a new start; ClearAll below makes one possible
    // again.
    EXPECT_EQ(StartAcquisition(master), KOVLINK_ERROR_RUN_COMPLETE);

    ASSERT_EQ(ClearAll(master), KOVLINK_OK);
    EXPECT_EQ(control::currentStepIndex("1711"), 0u);
    EXPECT_TRUE(control::finishedStepCounts("1711", 0).empty());
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    advance(0.035);
    EXPECT_EQ(control::currentStepIndex("1711"), 3u);

    // In mode 1 the same step count is not a limit.
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ACQ_MODE, KOVLINK_ACQ_MODE_MASTER_ENDLESS), KOVLINK_OK);
    advance(0.1);
    // 35 ms before the change of mode and 100 ms after it make 135 ms, so 13 steps are finished.
    // The run has passed the limit of 5 without a new start.
    EXPECT_EQ(control::currentStepIndex("1711"), 13u);
    ASSERT_EQ(GetAcquisitionStatus(master, &status), KOVLINK_OK);
    EXPECT_EQ(status, KOVLINK_STATUS_ACQUIRING);
}

TEST_F(Counting, StopAndStartContinueTheStepInProgress)
{
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // Stops 5 ms into step 2, after two finished steps.
    advance(0.025);
    ASSERT_EQ(StopAcquisition(master), KOVLINK_OK);
    // Time that passes while the unit is stopped adds nothing to the step.
    advance(10.0);
    EXPECT_EQ(control::currentStepIndex("1711"), 2u);
    const McsRecord paused = getRecord(master, DEF_VARNOK_PARAM_CURRENT_COUNTS);
    EXPECT_EQ(paused[KOVLINK_MCS_WORD_PRESENT], 1);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // With the 5 ms from before the stop, the step has now run for 9 of its 10 ms; the 2 ms
    // further down take it past its end. A step begun anew at the start would still be running
    // then.
    advance(0.004);
    EXPECT_EQ(control::currentStepIndex("1711"), 2u);
    advance(0.002);
    EXPECT_EQ(control::currentStepIndex("1711"), 3u);
}

TEST_F(Counting, ANewDwellTimeTakesEffectAfterTheStepInProgress)
{
    ASSERT_EQ(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, 0.02f), KOVLINK_OK); // before any counting: step 0 too
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // Sets the clock instead of advancing it, so the numbers below are times since the start and
    // no rounding adds up.
    auto stepAt = [](double seconds) {
        control::useManualClock(seconds);
        return control::currentStepIndex("1711");
    };
    EXPECT_EQ(stepAt(0.019), 0u);
    EXPECT_EQ(stepAt(0.021), 1u);
    ASSERT_EQ(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, 0.05f), KOVLINK_OK); // step 1 keeps its 20 ms
    // Step 1 began at 20 ms and still ends at 40 ms. The steps of 50 ms after it end at 90 and 140
    // ms. The readings lie 1 ms beside these ends, so a new dwell time applied too early or too
    // late would show.
    EXPECT_EQ(stepAt(0.039), 1u);
    EXPECT_EQ(stepAt(0.041), 2u);
    EXPECT_EQ(stepAt(0.089), 2u);
    EXPECT_EQ(stepAt(0.091), 3u);
    EXPECT_EQ(stepAt(0.141), 4u);
}

TEST_F(Counting, ASlaveCountsOnItsMastersStepsAndWaitsWhileItIsStopped)
{
    const int slave = openUnit("VARNOK-1712");
    // Makes sure the second unit was loaded in a slave mode before the test relies on it.
    ASSERT_NE(getInt(slave, DEF_VARNOK_PARAM_ACQ_MODE) & 0x8, 0);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(slave), KOVLINK_OK);
    // Ten steps are finished and the eleventh is half done.
    advance(0.105);
    EXPECT_EQ(control::currentStepIndex("1711"), 10u);
    EXPECT_EQ(control::currentStepIndex("1712"), 10u);
    int status = -1;
    ASSERT_EQ(GetAcquisitionStatus(slave, &status), KOVLINK_OK);
    EXPECT_EQ(status, KOVLINK_STATUS_ACQUIRING);

    ASSERT_EQ(StopAcquisition(master), KOVLINK_OK);
    advance(1.0);
    ASSERT_EQ(GetAcquisitionStatus(slave, &status), KOVLINK_OK);
    // The slave was never stopped itself. It is ready only because its master stands still, so it
    // needs no start of its own below.
    EXPECT_EQ(status, KOVLINK_STATUS_READY);
    EXPECT_EQ(control::currentStepIndex("1712"), 10u);

    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // The first 5 ms complete the interrupted step and the other 45 ms finish four more, which
    // makes 15 on both units.
    advance(0.05);
    EXPECT_EQ(control::currentStepIndex("1711"), 15u);
    EXPECT_EQ(control::currentStepIndex("1712"), 15u);
    const std::vector<std::uint32_t> counts = control::finishedStepCounts("1712", 5);
    ASSERT_EQ(counts.size(), 15u);
    // Five standard deviations of a Poisson count of 50 are about 35, so a step may hold from 15
    // to 85 counts.
    for (std::uint32_t c : counts)
        EXPECT_NEAR(c, 50.0, 5 * std::sqrt(50.0)); // 5000 per second over 10 ms steps
    const std::vector<McsRecord> records = tick(slave);
    ASSERT_EQ(records.size(), 15u);
    // The queue must hand out the same counts that the control side recorded.
    EXPECT_EQ(column(records, 5), counts);
}

TEST_F(Counting, ASlaveHoldsAStepInProgressOnlyWhileItsMasterCanGoOn)
{
    const int slave = openUnit("VARNOK-1712");
    const std::uint32_t steps = 5;
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_MAX_STEPS, &steps, 4), KOVLINK_OK);
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ACQ_MODE, KOVLINK_ACQ_MODE_MASTER_STEPS), KOVLINK_OK);
    const auto inProgress = [](int handle) {
        return getRecord(handle, DEF_VARNOK_PARAM_CURRENT_COUNTS)[KOVLINK_MCS_WORD_PRESENT];
    };
    EXPECT_EQ(inProgress(slave), 0); // before any start

    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(slave), KOVLINK_OK);
    // Two steps are finished and the third is half done, well before the limit of five.
    advance(0.025);
    // Stopped in the middle of a step, the master can go on with it.
    ASSERT_EQ(StopAcquisition(master), KOVLINK_OK);
    EXPECT_EQ(inProgress(master), 1);
    EXPECT_EQ(inProgress(slave), 1);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // Far more than the 25 ms that the remaining steps need, so the run reaches its limit.
    advance(1.0);

    // The run is complete: the slave still waits, but no step of the chain
    // is counted any more.
    int status = -1;
    ASSERT_EQ(GetAcquisitionStatus(slave, &status), KOVLINK_OK);
    EXPECT_EQ(status, KOVLINK_STATUS_READY);
    // The slave's finished steps can still be read, although no step is in progress any more.
    EXPECT_EQ(tick(slave).size(), 5u);
    EXPECT_EQ(inProgress(master), 0);
    EXPECT_EQ(inProgress(slave), 0);

    // A larger step count lets the run go on from step 5.
    const std::uint32_t more = 8;
    ASSERT_EQ(SetParam(master, DEF_VARNOK_PARAM_MAX_STEPS, &more, 4), KOVLINK_OK);
    // There is no start in between: raising the master's limit is enough to give the slave a step
    // in progress again.
    EXPECT_EQ(inProgress(slave), 1);
    EXPECT_EQ(getRecord(slave, DEF_VARNOK_PARAM_CURRENT_COUNTS)[KOVLINK_MCS_WORD_STEP], 5);
}

TEST_F(Counting, ASlaveStartedLateEndsItsFirstStepWithTheMaster)
{
    const int slave = openUnit("VARNOK-1712");
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // The slave joins in the middle of the master's step 1, which ends at 20 ms.
    advance(0.015);
    ASSERT_EQ(StartAcquisition(slave), KOVLINK_OK);
    advance(0.006);
    EXPECT_EQ(control::currentStepIndex("1711"), 2u);
    // The slave numbers its own steps from its start, so it is one step behind the master although
    // both ended a step at the same moment.
    EXPECT_EQ(control::currentStepIndex("1712"), 1u);
    // This step lasted only the 5 ms left of the master's, so 5000 counts per second give 25. The
    // tolerance is five standard deviations, which is 25 as well.
    EXPECT_NEAR(control::finishedStepCounts("1712", 5)[0], 25.0, 5 * std::sqrt(25.0));
}

TEST_F(Counting, ASlaveWithoutAMasterWaits)
{
    const int slave = openUnit("VARNOK-1712");
    // With the first unit a slave too, no unit of the chain sets the steps.
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ACQ_MODE, KOVLINK_ACQ_MODE_SLAVE), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(slave), KOVLINK_OK);
    advance(1.0);
    int status = -1;
    for (int handle : {master, slave}) {
        ASSERT_EQ(GetAcquisitionStatus(handle, &status), KOVLINK_OK);
        EXPECT_EQ(status, KOVLINK_STATUS_READY);
    }
    EXPECT_EQ(control::currentStepIndex("1712"), 0u);

    // Back to master mode, the first unit counts again and the second follows it.
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_ACQ_MODE, KOVLINK_ACQ_MODE_MASTER_ENDLESS), KOVLINK_OK);
    // Both starts made above still hold, so changing the mode is enough to set the chain going.
    advance(0.03);
    EXPECT_EQ(control::currentStepIndex("1711"), 3u);
    EXPECT_EQ(control::currentStepIndex("1712"), 3u);
}

TEST_F(Counting, ClearAllEmptiesTheRunAndAClearedRunningUnitGoesOnFromStepZero)
{
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    // Leaves five finished records in the queue and a sixth step half done, so the clear has both
    // to remove.
    advance(0.055);
    ASSERT_EQ(ClearAll(master), KOVLINK_OK);
    EXPECT_EQ(control::queuedRecordCount("1711"), 0u);
    EXPECT_EQ(getRecord(master, DEF_VARNOK_PARAM_MCS_DATA)[KOVLINK_MCS_WORD_PRESENT], 0);
    const McsRecord current = getRecord(master, DEF_VARNOK_PARAM_CURRENT_COUNTS);
    EXPECT_EQ(current[KOVLINK_MCS_WORD_STEP], 0);
    EXPECT_EQ(countOf(current, 1), 0u);
    // One more dwell time finishes one step without a new start, and its record carries index 0
    // again.
    advance(0.01);
    const std::vector<McsRecord> records = tick(master);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][KOVLINK_MCS_WORD_STEP], 0);
}

TEST_F(Counting, NothingCountsWithoutPowerOrProbe)
{
    // Taken off before the start, so port 0 must stay at zero for the whole run, while port 1
    // shows the change when the power goes.
    control::removeProbe("1711", 0);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    advance(0.1);
    ASSERT_EQ(setInt(master, DEF_VARNOK_PARAM_SCA_POWER, 0), KOVLINK_OK);
    advance(0.1);
    const std::vector<std::uint32_t> removed = control::finishedStepCounts("1711", 0);
    const std::vector<std::uint32_t> unpowered = control::finishedStepCounts("1711", 1);
    // All 20 steps are there: without power the steps go on, only with zero counts.
    ASSERT_EQ(unpowered.size(), 20u);
    EXPECT_TRUE(std::all_of(removed.begin(), removed.end(), [](std::uint32_t c) { return c == 0; }));
    // A source of 100000 per second gives counts in the order of a thousand per step, so a zero
    // here would not be chance.
    EXPECT_TRUE(std::all_of(unpowered.begin(), unpowered.begin() + 10, [](std::uint32_t c) { return c > 0; }));
    EXPECT_TRUE(std::all_of(unpowered.begin() + 10, unpowered.end(), [](std::uint32_t c) { return c == 0; }));
}

TEST_F(Counting, ChromatographicPeaksShowInTheStepCounts)
{
    ASSERT_EQ(setFloat(master, DEF_VARNOK_PARAM_DWELL_TIME, 0.25f), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    advance(5.0);
    const std::vector<std::uint32_t> counts = control::finishedStepCounts("1711", 2);
    ASSERT_EQ(counts.size(), 20u);
    const auto highest = std::max_element(counts.begin(), counts.end()) - counts.begin();
    // Step 9 ends and step 10 begins at 2.5 s, so either may be the highest. The tolerance accepts
    // steps 8 to 11, which leaves room for the spread of the counts.
    EXPECT_NEAR(highest, 9.5, 1.5); // the peak at 2.5 s lies in steps 9 and 10
    // The first and last steps lie more than 2 s from the peak and show the background alone.
    EXPECT_GT(counts[highest], 5 * std::max(counts.front(), counts.back()));
}

// A clock far ahead or a tiny dwell time costs no more than a queue of steps:
// the steps the full queue would drop are passed over, and counted as lost.
TEST(CountingLimits, StepsBeyondTheQueueAndTheGroundTruthArePassedOver)
{
    control::useManualClock(0.0);
    SimulatedUnit fast{"1790"};
    // At this dwell time 25 s hold about 2.5 million steps.
    fast.dwellTime = 1e-5;
    fast.probes = {};
    SimulatedUnit following{"1791", "slave"};
    following.probes = {};
    ASSERT_TRUE(loadSimulatedUnits({{fast, following}}));
    const int master = openUnit("VARNOK-1790");
    const int slave = openUnit("VARNOK-1791");
    ASSERT_EQ(StartAcquisition(master), KOVLINK_OK);
    ASSERT_EQ(StartAcquisition(slave), KOVLINK_OK);
    control::advanceClock(25.0);
    // The value comes back as the bits of the float the unit holds, which is not exactly 1e-5, so
    // the expected number of steps is worked out from that float.
    std::uint32_t dwellBits = 0;
    control::unitValue("1790", DEF_VARNOK_PARAM_DWELL_TIME, &dwellBits);
    float dwell;
    std::memcpy(&dwell, &dwellBits, 4);
    const double expected = std::floor(25.0 / dwell);
    for (const char* serial : {"1790", "1791"}) {
        const std::uint32_t steps = control::currentStepIndex(serial);
        EXPECT_NEAR(steps, expected, 1.0) << serial;
        EXPECT_EQ(control::queuedRecordCount(serial), control::finishedRecordCapacity) << serial;
        // The counts kept for the tests have a limit of their own, apart from that of the queue.
        // They are there for port 0 even though the unit has no probe.
        EXPECT_EQ(control::finishedStepCounts(serial, 0).size(), control::groundTruthStepCapacity) << serial;
    }
    const McsRecord oldest = getRecord(master, DEF_VARNOK_PARAM_MCS_DATA);
    const std::uint32_t steps = control::currentStepIndex("1790");
    // A full queue holds the newest steps. After 10 steps, a queue of 4 would hold steps 6 to 9
    // and have lost 6, so the index of the oldest record and the number of lost steps are the
    // same.
    EXPECT_EQ(static_cast<std::uint32_t>(oldest[KOVLINK_MCS_WORD_STEP]), steps - control::finishedRecordCapacity);
    EXPECT_EQ(static_cast<std::uint32_t>(oldest[KOVLINK_MCS_WORD_EXTRA]), steps - control::finishedRecordCapacity);
}

// No clock reading, however far ahead, makes the simulation compute what
// does not fit its types (the tests run under the float-cast sanitizer): the
// run ends at the largest step index, its last steps still wait in the
// queue, and the count rate keeps to its last gate.
TEST(CountingLimits, AClockFarAheadRunsToTheLastStepWithoutOverflow)
{
    control::useManualClock(0.0);
    SimulatedUnit described{"1795", "master", true};
    described.dwellTime = 0.5;
    described.probes = {{0, "", "", "",
                         R"({"background": 400, "period": 900, "peaks": [{"time": 100, "width": 5, "height": 3000}]})"}};
    ASSERT_TRUE(loadSimulatedUnits({{described}}));
    const int unit = openUnit("VARNOK-1795");
    ASSERT_EQ(StartAcquisition(unit), KOVLINK_OK);
    selectPort(unit, 0);
    // The first advance gives 2e9 steps of 0.5 s, which still fit a 32-bit index. The second goes
    // far beyond it.
    for (const double seconds : {1e9, 1e20}) {
        control::advanceClock(seconds);
        std::uint32_t words[2] = {0, 0};
        EXPECT_EQ(GetParam(unit, DEF_VARNOK_PARAM_COUNT_RATE, words, 8), KOVLINK_OK) << seconds;
        // The record only has to be readable; a step may or may not be in progress.
        EXPECT_EQ(getRecord(unit, DEF_VARNOK_PARAM_CURRENT_COUNTS)[KOVLINK_MCS_WORD_PRESENT] >= 0, true);
    }
    int status = -1;
    EXPECT_EQ(GetAcquisitionStatus(unit, &status), KOVLINK_OK);
    EXPECT_EQ(control::currentStepIndex("1795"), std::numeric_limits<std::uint32_t>::max());
    const McsRecord oldest = getRecord(unit, DEF_VARNOK_PARAM_MCS_DATA);
    EXPECT_EQ(oldest[KOVLINK_MCS_WORD_PRESENT], 1);
    // Compared as unsigned, since an index this high is above the largest signed 32-bit value.
    EXPECT_EQ(static_cast<std::uint32_t>(oldest[KOVLINK_MCS_WORD_STEP]),
              std::numeric_limits<std::uint32_t>::max() - control::finishedRecordCapacity);
    // No index is left for a further step, so the unit answers as it does after its step count is
    // used up.
    EXPECT_EQ(StartAcquisition(unit), KOVLINK_ERROR_RUN_COMPLETE);
}

} // namespace
