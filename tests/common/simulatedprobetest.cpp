/*
 * Describes a unit with two probes, their settings given as JSON texts, and has the base fixture
 * open it. The base SetUp must be called by hand, since this override replaces it, and it runs
 * before the unit is opened.
 */
#include "tests/common/simulatedprobetest.h"

void SimulatedProbeTest::SetUp()
{
    OpenedUnitTest::SetUp();
    SimulatedUnit unit{unitSerial, "master", true};
    unit.probes = {
        {probePort, "SP-1001", "Sidral-VR 2",
         R"({"userId": "Probe A", "highVoltageRaw": 2048, "coarseGain": 2, "fineGain": 100, "lld": 200,
             "uld": 1800, "integralMode": 1, "analogOutputMode": 1, "cpsToVoltageGain": 3, "responseTime": 4,
             "parameter77": 77, "ttlPulseDuration": 5})",
         "", "", "Example Instruments", " 2.0.1 ", "20250314"},
        {otherProbePort, "SP-2002", "Sidral 3", R"({"lld": 0, "uld": 2047})", R"({"background": 3500000000})", "",
         "Example Instruments", "1.1.9", "20240101"},
    };
    openFirstUnit({{unit}, 1701});
}
