/*
 * Drives a real main window over simulated units and compares what it saves with what the
 * simulator counted. Units are loaded and connected first, then ticks move the manual clock and
 * call the window's slots directly. The simulator's finished steps, joined with the step still in
 * progress, form the counts a spectra file must hold.
 */
#include "tests/support/acquisitionwindowtest.h"

#include "tests/support/spectrafiles.h"

void AcquisitionWindowTest::SetUp()
{
    AcquisitionTest::SetUp();
    // Set before the window is built, so the window finds the folders from its start.
    ASSERT_TRUE(setDefaultSavingDirs(defaultSavingFolder()));
    window = std::make_unique<OstrelMainWindow>();
}

void AcquisitionWindowTest::TearDown()
{
    // The window goes first, while the simulator its units use is still up.
    window.reset();
    AcquisitionTest::TearDown();
}

QStringList AcquisitionWindowTest::tabTexts() const
{
    QStringList texts;
    for (int i = 0; i < tabs()->count(); ++i)
        texts << tabs()->tabText(i);
    return texts;
}

QStringList AcquisitionWindowTest::unitSerials() const
{
    QStringList serials;
    for (const OstrelWidget* unit : window->connectedUnits())
        serials << unit->serialNumber;
    return serials;
}

std::vector<bool> AcquisitionWindowTest::runningTimers() const
{
    return {timer("discoveryTimer")->isActive(), timer("statusTimer")->isActive(),
            timer("autosaveTimer")->isActive()};
}

std::vector<SimulatedUnit> AcquisitionWindowTest::defaultUnits()
{
    return {{"1701", "master", true}, {"1702", "slave", true}};
}

void AcquisitionWindowTest::connectUnits(const std::vector<SimulatedUnit>& units)
{
    loadUnits(units);
    action("&Connect")->trigger();
    ASSERT_EQ(window->connectedUnits().size(), static_cast<int>(units.size()));
}

void AcquisitionWindowTest::tick(double seconds)
{
    // The clock moves before the update, so the update sees the counts of the time just passed.
    kovlink::control::advanceClock(seconds);
    window->updateStatus();
}

void AcquisitionWindowTest::ticks(int count, int autosaveEvery)
{
    // Counting from 1 puts the autosave after every full group: ticks(10, 4) saves after ticks 4
    // and 8, at 2 s and 4 s.
    for (int i = 1; i <= count; ++i) {
        tick(0.5);
        if (autosaveEvery > 0 && i % autosaveEvery == 0)
            window->onAutosaveTimeout();
    }
}

AcquisitionWindowTest::Counts AcquisitionWindowTest::truth(const std::string& unitSerial, int port)
{
    Counts counts;
    const std::vector<std::uint32_t> finished = kovlink::control::finishedStepCounts(unitSerial, port);
    // The position in the list is the step number, so steps start at 0.
    for (std::size_t step = 0; step < finished.size(); ++step)
        counts.emplace(static_cast<std::uint32_t>(step), finished[step]);
    return counts;
}

AcquisitionWindowTest::Counts AcquisitionWindowTest::counted(int unit, int port) const
{
    Counts counts = truth(unitAt(unit)->serialNumber.toStdString(), port);
    const McsRecord record = getRecord(unitAt(unit)->deviceHandle, DEF_VARNOK_PARAM_CURRENT_COUNTS);
    // Without a step in progress the record adds nothing, and the finished steps stand alone.
    if (record[KOVLINK_MCS_WORD_PRESENT] > 0)
        counts[static_cast<std::uint32_t>(record[KOVLINK_MCS_WORD_STEP])] = countOf(record, port);
    return counts;
}

AcquisitionWindowTest::RunCounts AcquisitionWindowTest::countedNow() const
{
    RunCounts run;
    // Probe 0 is on port 0 and probe 1 on port 2, hence probe * 2.
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe)
            run.counts[unit][probe] = counted(unit, probe * 2);
    return run;
}

void AcquisitionWindowTest::expectFileHolds(const QString& path, const RunCounts& run, const char* what)
{
    const char* const units[] = {"1701", "1702"};
    const char* const probes[] = {"P0-1", "P2-1"};
    for (int unit = 0; unit < 2; ++unit)
        for (int probe = 0; probe < 2; ++probe) {
            // Guards against an empty match: a file without the probe and a run without counts
            // could otherwise agree.
            EXPECT_GT(run.counts[unit][probe].size(), 0u);
            EXPECT_EQ(SpectraFiles::stepCounts(path, units[unit], probes[probe]), run.counts[unit][probe])
                << what << ": unit " << units[unit] << " probe " << probes[probe];
        }
}
