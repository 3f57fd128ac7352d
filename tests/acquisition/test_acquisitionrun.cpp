// A whole acquisition on two simulated units, tick by tick on the manual
// clock: every step the units counted reaches the spectra file once, with the
// count the units finished it with.
#include "spectrafiletest.h"

#include "kovlink.h"
#include "ostrelmcssetup.h"
#include "recordingmessages.h"
#include "testenvironment.h"

#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

class AcquisitionRun : public SpectraFileTest {
protected:
    void SetUp() override
    {
        SpectraFileTest::SetUp();
        SimulatedUnit master{"1701", "master", true};
        SimulatedUnit slave{"1702", "slave", true};
        master.dwellTime = slave.dwellTime = 0.1;
        connectUnits({master, slave});
    }

    // One status tick after the clock moved on.
    void tick(double seconds)
    {
        kovlink::control::advanceClock(seconds);
        window->updateStatus();
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            tick(0.5);
            if (i % 20 == 19)
                window->onAutosaveTimeout();
        }
    }

    static const char* serial(int unit) { return unit == 0 ? "1701" : "1702"; }
    static const char* probeSerial(int probe) { return probe == 0 ? "P0-1" : "P2-1"; }

    void expectFileHolds(const QString& path, const std::map<std::uint32_t, std::uint32_t> (&expected)[2][2],
                         const char* run) const
    {
        for (int unit = 0; unit < 2; ++unit)
            for (int probe = 0; probe < 2; ++probe)
                EXPECT_EQ(stepCounts(path, serial(unit), probeSerial(probe)), expected[unit][probe])
                    << run << ": unit " << serial(unit) << " probe " << probeSerial(probe);
    }
};

TEST_F(AcquisitionRun, EveryStepReachesTheFileOnceWithItsFinalCount)
{
    // An endless run: polled and saved, then not polled for a minute, then
    // polled again, stopped, started again and stopped.
    window->startAll();
    ticks(40);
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

    std::map<std::uint32_t, std::uint32_t> expected[2][2];
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe)
            expected[unit][probe] = counted(unit, probe * 2);
    expectFileHolds(firstRun, expected, "stopped run");

    // Clear: the run's file keeps all of it; the next run goes to a new file.
    window->clearAll();
    expectFileHolds(firstRun, expected, "cleared run");
    EXPECT_EQ(kovlink::control::currentStepIndex("1701"), 0u);
    const QByteArray firstRunContent = bytes(firstRun);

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
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe) {
            expected[unit][probe] = counted(unit, probe * 2);
            EXPECT_EQ(truth(serial(unit), probe * 2).size(), 30u);
        }
    expectFileHolds(finiteRun, expected, "finite run");
    EXPECT_EQ(bytes(firstRun), firstRunContent);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
