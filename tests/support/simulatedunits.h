#pragma once

#include "kovlink/kovlink.h"
#include "kovlink/kovlink_control.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The simulated units of a test: how a test describes them (one description,
// turned into the simulator's configuration in one place), the device
// library calls a test makes on them, what the simulator holds, what it
// logged, and the fixtures that start every test on a known simulator.

// --- Describing the units ------------------------------------------------------

// A probe in a port of a simulated unit, its members in the order tests most
// often give them. Texts left empty are left out of the configuration (the
// simulator then answers empty identity texts). The settings (the probe's
// permanent memory), rate (the source it looks at) and spectrum (its pulse
// heights) are JSON objects with the members the simulator's configuration
// names (kovlink_control.h), such as R"({"lld": 0, "uld": 2047})"; empty
// keeps the simulator's defaults.
struct SimulatedProbe {
    int port = 0;
    std::string serialNumber{};
    std::string productName{};
    std::string settings{};
    std::string rate{};
    std::string spectrum{};
    std::string manufacturer{};
    std::string firmwareVersion{};
    std::string productionDate{};
};

// A simulated unit with its probes: by default a master with its SCA power
// off, counting endless steps of 1 s, with probe "P0-1" on port 0 and probe
// "P2-1" on port 2 on the simulator's default sources.
struct SimulatedUnit {
    std::string serial;
    std::string mode = "master"; // or "slave"
    bool scaPower = false;
    bool unplugged = false;
    unsigned maxSteps = 0;
    double dwellTime = 1.0;
    std::vector<SimulatedProbe> probes = {{0, "P0-1"}, {2, "P2-1"}};
};

// A whole configuration of the simulator: the units in the order discovery
// lists them, the seed that keys every random draw, and the entries that
// discovery lists after the units (the JSON array the configuration names
// "extraDevices"; empty for none).
struct SimulatedUnits {
    std::vector<SimulatedUnit> units{};
    std::uint64_t seed = 1;
    std::string extraDevices{};
};

// The simulator's configuration text of the units. Serials and identity
// texts are written as JSON strings, so any bytes pass as they are.
std::string configurationJson(const SimulatedUnits& units);
// Loads the units into the simulator (closing every handle, clearing faults
// and the call log); fails with the simulator's reason when it refuses them.
testing::AssertionResult loadSimulatedUnits(const SimulatedUnits& units);

// --- Device library calls on the units -------------------------------------------
// Opening, powering, selecting a port and reading fail the test when the
// library refuses; the writes hand back the library's result.

using McsRecord = std::array<std::int32_t, KOVLINK_MCS_RECORD_WORDS>;

// Opens a unit by its discovery name; the handle, 0 when refused.
int openUnit(const std::string& name, int deviceType = KOVLINK_DEVICE_TYPE_VARNOK6);
// Loads the units, opens the first one discovery lists and checks that it is
// the first unit described; the call log is emptied afterwards, so a test
// sees only its own calls.
testing::AssertionResult openFirstSimulatedUnit(const SimulatedUnits& units, int* handle);
void powerOn(int handle);
void selectPort(int handle, int port);

// SetParam of a 4-byte value; the library's result.
int setInt(int handle, int parameterId, std::int32_t value);
int setFloat(int handle, int parameterId, float value);
// GetParam of a 4-byte value (-12345 when refused), a text and an MCS record
// (every word -7 when refused).
std::int32_t getInt(int handle, int parameterId);
std::string getText(int handle, int parameterId);
McsRecord getRecord(int handle, int parameterId);
// The count of a port in a record.
std::uint32_t countOf(const McsRecord& record, int port);

// --- What the simulator holds ------------------------------------------------------
// Straight from the simulation, not through the library (kovlink_control.h);
// each fails the test when the unit, port or id is unknown.

std::int32_t probeValue(const std::string& unitSerial, int port, int parameterId);
// The value the probe's permanent memory holds.
std::int32_t storedProbeValue(const std::string& unitSerial, int port, int parameterId);
void setProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t value);
void setProbeText(const std::string& unitSerial, int port, int parameterId, const std::string& bytes);
std::uint32_t unitValue(const std::string& unitSerial, int parameterId);

// Makes the matching calls fail: function with parameterId (-1 for every
// id), on unit (empty for every unit) and port (-1 for every port), always
// or only the nth.
void refuse(const char* function, int parameterId = -1, const std::string& unit = std::string(), int port = -1,
            kovlink::control::Fault::When when = kovlink::control::Fault::When::Always, int nth = 1);

// --- The call log -----------------------------------------------------------------
// What the library was called with since the log was last cleared, oldest
// first.

// Every call as a (function, parameter id) pair; -1 for functions without one.
std::vector<std::pair<std::string, int>> parameterCalls();
// The successful SetParam calls as (id, first word) pairs: all of them, those
// on one handle, and those that are not port selections.
std::vector<std::pair<int, int>> acceptedWrites();
std::vector<std::pair<int, int>> writesOn(int handle);
std::vector<std::pair<int, int>> probeWrites();
// The last SetParam call of an id (its function is empty when there is none).
kovlink::control::CallRecord lastWrite(int parameterId);
// The calls of function (with parameterId; -1 for every id).
int calls(const char* function, int parameterId = -1);
// The count rates answered by the successful reads of the count rate.
std::vector<unsigned> countRatesRead();

// --- Fixtures -----------------------------------------------------------------------

// Every test starts on the simulator's built-in units, a manual clock at 0
// and a call log of the default capacity; afterwards no fault is left
// injected and the wall clock runs again, on the steady clock.
class SimulatorTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void load(const SimulatedUnits& units) { ASSERT_TRUE(loadSimulatedUnits(units)); }
    static void advance(double seconds) { kovlink::control::advanceClock(seconds); }
};

// A test on one unit opened through the library: openFirstUnit (called from
// the fixture's SetUp) loads a description and opens its first unit, with
// the call log empty afterwards; the handle is closed after the test.
class OpenedUnitTest : public SimulatorTest {
protected:
    void TearDown() override;

    void openFirstUnit(const SimulatedUnits& units) { ASSERT_TRUE(openFirstSimulatedUnit(units, &handle)); }

    int handle = 0;
};
