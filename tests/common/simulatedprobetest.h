#pragma once

#include "tests/support/simulatedunits.h"

#include <string>

// One simulated unit "1701", powered, with a probe "SP-1001" on port 2 and a
// probe "SP-2002" on port 4, opened through the library before every test;
// the call log starts empty. The probe values are those of port 2.
class SimulatedProbeTest : public OpenedUnitTest {
protected:
    static constexpr const char* unitSerial = "1701";
    static constexpr int probePort = 2;
    static constexpr int otherProbePort = 4;

    void SetUp() override;

    static int probeValue(int parameterId) { return ::probeValue(unitSerial, probePort, parameterId); }
    static void setProbeValue(int parameterId, int value) { ::setProbeValue(unitSerial, probePort, parameterId, value); }
    static void setProbeText(int parameterId, const std::string& bytes)
    {
        ::setProbeText(unitSerial, probePort, parameterId, bytes);
    }
};
