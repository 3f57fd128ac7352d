// A whole acquisition on two simulated units, tick by tick on the manual
// clock: every step the units counted reaches the spectra file once, with the
// count the units finished it with.
#include "tests/support/acquisitionwindowtest.h"

#include "acquisition/ostrelmcssetup.h"
#include "kovlink/kovlink.h"
#include "tests/support/modaldialog.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/spectrafiles.h"
#include "tests/support/testenvironment.h"
#include "tests/support/testfiles.h"

#include <QDoubleSpinBox>
#include <QPushButton>

#include <tuple>

namespace {

using namespace SpectraFiles;

// The default units with 0.1 s steps, connected.
class AcquisitionRun : public AcquisitionWindowTest {
protected:
    void SetUp() override
    {
        AcquisitionWindowTest::SetUp();
        std::vector<SimulatedUnit> units = defaultUnits();
        for (SimulatedUnit& unit : units)
            unit.dwellTime = 0.1;
        connectUnits(units);
    }
};

TEST_F(AcquisitionRun, EveryStepReachesTheFileOnceWithItsFinalCount)
{
    // An endless run: polled and saved, then not polled for a minute, then
    // polled again, stopped, started again and stopped.
    window->startAll();
    ticks(40, 20);
    kovlink::control::advanceClock(60.0);
    tick(0.0); // 512 of the steps waiting
    tick(0.0); // the rest, then the step in progress
    ticks(10);
    window->onAutosaveTimeout();
    kovlink::control::advanceClock(0.37);
    window->stopAll();
    EXPECT_EQ(label("statusLabel"), "Stopped");
    const QString firstRun = currentFile();
    window->startAll();
    ticks(10);
    kovlink::control::advanceClock(0.23);
    window->stopAll();
    EXPECT_EQ(currentFile(), firstRun);
    EXPECT_GT(kovlink::control::currentStepIndex("1701"), 900u);

    const RunCounts expected = countedNow();
    expectFileHolds(firstRun, expected, "stopped run");

    // Clear: the run's file keeps all of it; the next run goes to a new file.
    window->clearAll();
    expectFileHolds(firstRun, expected, "cleared run");
    EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 0u);
    const QByteArray firstRunContent = fileBytes(firstRun);

    // A run of 3 s that ends by itself.
    whenModal<OstrelMCSSetup>([](OstrelMCSSetup* dialog) {
        dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxDwellTime")->setValue(0.1);
        dialog->findChild<QDoubleSpinBox*>("doubleSpinBoxTotalTime")->setValue(3.0);
        dialog->findChild<QPushButton*>("pushButtonOK")->click();
    });
    action("&MCS Setup")->trigger();
    window->startAll();
    for (int i = 0; i < 8 && label("statusLabel") != "Stopped"; ++i)
        tick(0.5);
    EXPECT_EQ(label("statusLabel"), "Stopped");
    EXPECT_FALSE(timer("autosaveTimer")->isActive());
    const QString finiteRun = currentFile();
    EXPECT_NE(finiteRun, firstRun);
    const RunCounts finite = countedNow();
    for (const char* unit : {"1701", "1702"})
        for (int port : {0, 2})
            EXPECT_EQ(truth(unit, port).size(), 30u);
    expectFileHolds(finiteRun, finite, "finite run");
    EXPECT_EQ(fileBytes(firstRun), firstRunContent);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace

namespace {

class RunEndingByItself : public AcquisitionWindowTest {
protected:
    // The status label, then whether Start all, Stop all and MCS Setup are
    // enabled.
    using ToolBar = std::tuple<QString, bool, bool, bool>;
    ToolBar toolBar() const
    {
        return {label("statusLabel"), action("&Start all")->isEnabled(), action("St&op all")->isEnabled(),
                action("&MCS Setup")->isEnabled()};
    }
};

TEST_F(RunEndingByItself, EveryTabShowsItsUnitAndBothBlocksHoldTheRunsStepsOnly)
{
    // 30 steps of 1 s on the master; the slave takes the timing at Connect.
    std::vector<SimulatedUnit> units = defaultUnits();
    units[0].maxSteps = 30;
    connectUnits(units);
    tabs()->setCurrentIndex(1);
    window->startAll();
    // No autosave: the end of the run is saved by itself, with the slave's
    // tab shown.
    ticks(70);

    // The slave waits for its master's next step: it is still started.
    EXPECT_EQ(toolBar(), ToolBar("Ready", false, true, false));
    const RunCounts run = countedNow();
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe) {
            ASSERT_EQ(run.counts[unit][probe].size(), 30u) << unit << " " << probe;
            EXPECT_EQ(run.counts[unit][probe].rbegin()->first, 29u);
        }
    expectFileHolds(currentFile(), run, "a run that ended by itself");

    tabs()->setCurrentIndex(0);
    EXPECT_EQ(toolBar(), ToolBar("Stopped", true, false, true));
    EXPECT_EQ(runningTimers(), (std::vector<bool>{false, false, false}));
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(toolBar(), ToolBar("Ready", false, true, false));
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
