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
