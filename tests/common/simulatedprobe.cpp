/*
 * Opens a simulated unit from a JSON text before each test and closes it afterwards. The helpers
 * see the probe from two sides: some read the log of calls made so far, others read or change
 * values inside the probe on port 2. They are static and share that state through
 * kovlink::control, so only the handle belongs to the test object.
 */
#include "simulatedprobe.h"

#include "simulatedunits.h"

namespace {

const char* const configuration = R"({
  "seed": 1701,
  "units": [ {
    "serial": "1701",
    "scaPower": true,
    "probes": [
      { "port": 2, "productName": "Sidral-VR 2", "manufacturer": "Example Instruments",
        "serialNumber": "SP-1001", "firmwareVersion": " 2.0.1 ", "productionDate": "20250314",
        "settings": { "userId": "Probe A", "highVoltageRaw": 2048, "coarseGain": 2, "fineGain": 100,
                      "lld": 200, "uld": 1800, "integralMode": 1, "analogOutputMode": 1,
                      "cpsToVoltageGain": 3, "responseTime": 4, "parameter77": 77,
                      "ttlPulseDuration": 5 } },
      { "port": 4, "productName": "Sidral 3", "manufacturer": "Example Instruments",
        "serialNumber": "SP-2002", "firmwareVersion": "1.1.9", "productionDate": "20240101",
        "settings": { "lld": 0, "uld": 2047 },
        "rate": { "background": 3500000000 } }
    ]
  } ]
})";

} // namespace

void SimulatedProbeTest::SetUp()
{
    // A failure here skips the test body, but googletest still runs TearDown.
    ASSERT_TRUE(openFirstSimulatedUnit(configuration, unitSerial, &handle));
}

void SimulatedProbeTest::TearDown()
{
    CloseDevice(handle);
}

std::vector<std::pair<std::string, int>> SimulatedProbeTest::parameterCalls()
{
    std::vector<std::pair<std::string, int>> calls;
    for (const auto& record : kovlink::control::callLog())
        calls.emplace_back(record.function, record.parameterId);
    return calls;
}

std::vector<std::pair<int, int>> SimulatedProbeTest::acceptedWrites()
{
    // A result of 0 marks success, so refused writes drop out here, while parameterCalls does not
    // look at the result.
    std::vector<std::pair<int, int>> writes;
    for (const auto& record : kovlink::control::callLog())
        if (record.function == "SetParam" && record.result == 0)
            writes.emplace_back(record.parameterId, record.intValue());
    return writes;
}

kovlink::control::CallRecord SimulatedProbeTest::lastWrite(int parameterId)
{
    kovlink::control::CallRecord last;
    // Going forward and overwriting leaves the latest match; a refused write counts too.
    for (const auto& record : kovlink::control::callLog())
        if (record.function == "SetParam" && record.parameterId == parameterId)
            last = record;
    return last;
}

int SimulatedProbeTest::probeValue(int parameterId)
{
    std::int32_t value = 0;
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(kovlink::control::probeValue(unitSerial, probePort, parameterId, &value));
    return value;
}

void SimulatedProbeTest::setProbeValue(int parameterId, int value)
{
    // A failure returns from this helper only; the calling test runs on.
    ASSERT_TRUE(kovlink::control::setProbeValue(unitSerial, probePort, parameterId, value));
}

void SimulatedProbeTest::setProbeText(int parameterId, const std::string& bytes)
{
    ASSERT_TRUE(kovlink::control::setProbeText(unitSerial, probePort, parameterId, bytes));
}

void SimulatedProbeTest::refuse(const char* function, int parameterId)
{
    kovlink::control::Fault fault;
    fault.function = function;
    fault.parameterId = parameterId;
    ASSERT_NE(kovlink::control::injectFault(fault), 0);
}
