/*
 * Runs each test on the simulator with the power wait replaced by a counter, and gives it helpers
 * to load units, open one and read its plots and messages.
 */
#include "tests/support/acquisitiontest.h"

#include "acquisition/ostrelprobewidget.h"
#include "acquisition/ostrelwidget.h"
#include "acquisition/unitdiscovery.h"
#include "tests/support/recordingmessages.h"
#include "tests/support/testenvironment.h"

void AcquisitionTest::SetUp()
{
    SimulatorTest::SetUp();
    OstrelWidget::setPowerSettleWait([this] { ++powerWaits; });
}

void AcquisitionTest::TearDown()
{
    // The hook captures this fixture, so it must go before the fixture does; left in place, a
    // later power switch would call into a destroyed object.
    OstrelWidget::setPowerSettleWait(nullptr);
    SimulatorTest::TearDown();
}

void AcquisitionTest::loadUnits(const std::vector<SimulatedUnit>& units, const std::string& extraDevices)
{
    load({units, 7, extraDevices});
}

void AcquisitionTest::openOnlyUnit(std::unique_ptr<OstrelWidget>& unit)
{
    const QList<DeviceEntry> entries = discoverUnits([](const QString&) { return false; });
    // Stops before entries[0] is read from an empty list.
    ASSERT_EQ(entries.size(), 1);
    unit = std::make_unique<OstrelWidget>(0);
    ASSERT_TRUE(unit->openDevice(entries[0].deviceName, entries[0].deviceType));
    kovlink::control::clearCallLog();
}

OstrelSpectrumPlotWidget* AcquisitionTest::plotOf(const OstrelWidget& unit, int port)
{
    return unit.probes[static_cast<std::size_t>(port)]->spectrumPlot;
}

QStringList AcquisitionTest::boxes()
{
    return TestEnvironment::messages().summaries();
}
