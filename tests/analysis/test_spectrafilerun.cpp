// A run recorded by the acquisition program over simulated units, on the
// manual clock, imported here: every step the units counted arrives with the
// count the units finished it with.
#include "analysis/spectrafileimport.h"
#include "spectrafiletest.h"

#include <algorithm>

namespace {

class ImportOfARecordedRun : public SpectraFileTest {
protected:
    void SetUp() override
    {
        SpectraFileTest::SetUp();
        // A chromatographic peak 30 s into the run on port 0; port 2 counts
        // its background only.
        const std::string probes = R"([
            {"port": 0, "serialNumber": "P0-1", "settings": {"userId": "Lab/1"},
             "rate": {"background": 300, "peaks": [{"time": 30, "width": 3, "height": 4000}]}},
            {"port": 2, "serialNumber": "P2-1", "rate": {"background": 300}}])";
        SimulatedUnit master{"1701", "master", true};
        SimulatedUnit slave{"1702", "slave", true};
        master.dwellTime = slave.dwellTime = 0.1;
        master.probes = slave.probes = probes;
        connectUnits({master, slave});
    }

    static std::map<std::uint32_t, std::uint32_t> pointsOf(const ImportedProbe& probe)
    {
        std::map<std::uint32_t, std::uint32_t> points;
        for (std::size_t i = 0; i < probe.steps.size(); ++i)
            points.emplace(probe.steps[i], probe.counts[i]);
        return points;
    }
};

TEST_F(ImportOfARecordedRun, GivesEveryStepWithItsFinalCount)
{
    window->startAll();
    for (int tick = 0; tick < 130; ++tick) {
        kovlink::control::advanceClock(0.5);
        window->updateStatus();
        if (tick % 20 == 19)
            window->onAutosaveTimeout();
    }
    kovlink::control::advanceClock(0.37);
    window->stopAll();

    const SpectraFileImport result = importSpectraFile(currentFile());
    ASSERT_EQ(result.outcome, SpectraFileImport::Outcome::Imported) << result.problem.toStdString();
    QStringList names;
    for (const ImportedProbe& probe : result.probes)
        names << probe.documentName();
    EXPECT_EQ(names, QStringList({"Lab1_Ostrel-1701_Sidral-P0-1", "Ostrel-1701_Sidral-P2-1",
                                  "Lab1_Ostrel-1702_Sidral-P0-1", "Ostrel-1702_Sidral-P2-1"}));
    ASSERT_EQ(result.probes.size(), 4u);
    for (std::size_t i = 0; i < result.probes.size(); ++i) {
        SCOPED_TRACE(names.value(static_cast<int>(i)).toStdString());
        const ImportedProbe& probe = result.probes[i];
        const int unit = static_cast<int>(i / 2);
        const int port = static_cast<int>(i % 2) * 2;
        const std::map<std::uint32_t, std::uint32_t> expected = counted(unit, port);
        EXPECT_GT(expected.size(), 650u);
        EXPECT_EQ(pointsOf(probe), expected);
        EXPECT_EQ(probe.steps.front(), 0u);
        EXPECT_EQ(probe.steps.size(), expected.size()); // one point per step
        EXPECT_DOUBLE_EQ(probe.settings.dwell, 0.1);
        EXPECT_TRUE(probe.timeCalibrationUsable());
        EXPECT_EQ(probe.settings.maxSteps, 0u);
        EXPECT_EQ(probe.settings.master, unit == 0);
        EXPECT_TRUE(probe.hasDevice);
        EXPECT_EQ(probe.deviceInfo.serialNumber, port == 0 ? "P0-1" : "P2-1");
        EXPECT_TRUE(probe.acquisitionStart.isValid());
        EXPECT_EQ(probe.droppedSteps, 0u);
    }
    // The peak is where the source put it: 30 s at 0.1 s per step.
    const ImportedProbe& peak = result.probes[0];
    const auto highest = std::max_element(peak.counts.begin(), peak.counts.end());
    EXPECT_NEAR(static_cast<double>(peak.steps[static_cast<std::size_t>(highest - peak.counts.begin())]), 300.0, 30.0);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
