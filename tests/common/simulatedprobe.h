#pragma once

#include "kovlink_control.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// One simulated unit "1701", powered, with a probe "SP-1001" on port 2 and a
// probe "SP-2002" on port 4, opened before every test; the call log starts
// empty.
class SimulatedProbeTest : public testing::Test {
protected:
    static constexpr const char* unitSerial = "1701";
    static constexpr int probePort = 2;
    static constexpr int otherProbePort = 4;

    void SetUp() override;
    void TearDown() override;

    // SetParam and GetParam calls since the last clearCallLog, as
    // (function, id) pairs in order.
    static std::vector<std::pair<std::string, int>> parameterCalls();
    // The successful SetParam calls as (id, first word) pairs in order.
    static std::vector<std::pair<int, int>> acceptedWrites();
    // The last SetParam call of an id (its function is empty when there is none).
    static kovlink::control::CallRecord lastWrite(int parameterId);

    static int probeValue(int parameterId);
    static void setProbeValue(int parameterId, int value);
    static void setProbeText(int parameterId, const std::string& bytes);
    // Makes every call of function with parameterId fail.
    static void refuse(const char* function, int parameterId);

    int handle = 0;
};
