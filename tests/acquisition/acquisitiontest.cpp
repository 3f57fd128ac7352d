/*
 * Prepares the simulated units for the acquisition tests and reads back what the program did to
 * them. A test loads a configuration, may inject faults, opens a unit and then checks the call
 * log, the unit's values or the message boxes. The clock, faults and settle wait are global, so
 * TearDown resets them for the next test.
 */
#include "acquisitiontest.h"

#include "ostrelwidget.h"
#include "recordingmessages.h"
#include "testenvironment.h"
#include "unitdiscovery.h"

#include <sstream>

void AcquisitionTest::SetUp()
{
    kovlink::control::useManualClock();
    // The callback holds this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    OstrelWidget::setPowerSettleWait([this] { ++powerWaits; });
}

void AcquisitionTest::TearDown()
{
    OstrelWidget::setPowerSettleWait(nullptr);
    kovlink::control::clearFaults();
    kovlink::control::useWallClock();
}

// Builds the configuration as JSON text. Serial and mode are inserted unescaped and must hold no
// quotes; probes and extraDevices must already be JSON.
void AcquisitionTest::loadUnits(const std::vector<SimulatedUnit>& units, const std::string& extraDevices)
{
    std::ostringstream json;
    json << R"({"seed": 7, "units": [)";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const SimulatedUnit& unit = units[i];
        json << (i ? "," : "") << R"({"serial": ")" << unit.serial << R"(", "mode": ")" << unit.mode
             << R"(", "scaPower": )" << (unit.scaPower ? "true" : "false") << R"(, "unplugged": )"
             << (unit.unplugged ? "true" : "false") << R"(, "maxSteps": )" << unit.maxSteps
             << R"(, "dwellTime": )" << unit.dwellTime << R"(, "probes": )" << unit.probes << "}";
    }
    json << R"(], "extraDevices": )" << extraDevices << "}";
    std::string error;
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for fatal
    // failures.
    ASSERT_TRUE(kovlink::control::loadConfiguration(json.str(), &error)) << error;
}

void AcquisitionTest::refuse(const char* function, int parameterId, const std::string& unit, int port,
                             kovlink::control::Fault::When when, int nth)
{
    kovlink::control::Fault fault;
    fault.function = function;
    fault.parameterId = parameterId;
    fault.unitSerial = unit;
    fault.port = port;
    fault.when = when;
    fault.nth = nth;
    ASSERT_NE(kovlink::control::injectFault(fault), 0);
}

void AcquisitionTest::openOnlyUnit(std::unique_ptr<OstrelWidget>& unit)
{
    const QList<DeviceEntry> entries = discoverUnits([](const QString&) { return false; });
    ASSERT_EQ(entries.size(), 1);
    unit = std::make_unique<OstrelWidget>(0);
    ASSERT_TRUE(unit->openDevice(entries[0].deviceName, entries[0].deviceType));
    // Later checks then see only the calls made after opening.
    kovlink::control::clearCallLog();
}

std::vector<std::pair<int, int>> AcquisitionTest::writesOn(int handle)
{
    std::vector<std::pair<int, int>> writes;
    // Keeps the order of the calls, and repeated writes of one parameter stay separate entries.
    for (const auto& record : kovlink::control::callLog())
        if (record.function == "SetParam" && record.result == 0 && record.handle == handle)
            writes.emplace_back(record.parameterId, record.intValue());
    return writes;
}

std::uint32_t AcquisitionTest::unitValue(const std::string& serial, int parameterId)
{
    std::uint32_t value = 0;
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the result is normally the initial 0.
    EXPECT_TRUE(kovlink::control::unitValue(serial, parameterId, &value));
    return value;
}

QStringList AcquisitionTest::boxes()
{
    return TestEnvironment::messages().summaries();
}
