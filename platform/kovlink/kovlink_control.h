// Control interface of the simulated Kovlink units, for tests, benchmarks and
// demonstrations. The programs never include it: they see only kovlink.h.
#pragma once

#include "kovlink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovlink::control {

// --- Configuration ----------------------------------------------------------
// The simulated units, their probes and sources. Loading a configuration
// closes every handle, clears faults, overrides and the call log, and
// restarts every unit powered off and stopped; the clock is left as it is.
// Without a call, the first library call loads the file named by the
// environment variable KOVLINK_SIM_CONFIG, or the built-in default.
constexpr const char* configurationVariable = "KOVLINK_SIM_CONFIG";

bool loadConfiguration(const std::string& json, std::string* error = nullptr);
bool loadConfigurationFile(const std::string& path, std::string* error = nullptr);
void loadDefaultConfiguration();
std::string defaultConfigurationJson();

// --- Clock ------------------------------------------------------------------
// The wall clock by default, optionally sped up; or a manual clock that moves
// only when advanced.
void useWallClock(double speedFactor = 1.0);
void useManualClock(double startSeconds = 0.0);
void advanceClock(double seconds);
double clockSeconds();

// --- Faults -----------------------------------------------------------------
struct Fault {
    enum class When { Once, Always, FromNthCall };
    std::string function;    // "GetParam", "SetParam", ...; empty = every function
    int parameterId = -1;    // -1 = every id
    std::string unitSerial;  // empty = every unit
    int port = -1;           // -1 = every port (probe calls: the selected port)
    int code = KOVLINK_ERROR_INJECTED;
    When when = When::Always;
    int nth = 1;             // FromNthCall: the first matching call (1-based) that fails
};
int injectFault(const Fault& fault); // returns an id for removeFault
void removeFault(int id);
void clearFaults();

// An unplugged unit disappears from discovery and every call on its handles
// fails with KOVLINK_ERROR_NO_DEVICE until it is plugged in again.
void unplugUnit(const std::string& unitSerial);
void plugUnit(const std::string& unitSerial);
// A removed probe answers no probe parameter (KOVLINK_ERROR_NO_PROBE) and
// counts nothing until it is reinserted with its configured identity.
void removeProbe(const std::string& unitSerial, int port);
void reinsertProbe(const std::string& unitSerial, int port);

// --- Direct state -------------------------------------------------------------
// Probe parameters as the probe holds them now (volatile values), by id.
bool probeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t* value);
bool setProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t value);
// Raw bytes of a probe text parameter (at most 64 are answered by a read; a
// text of 64 bytes is answered without a zero byte).
bool setProbeText(const std::string& unitSerial, int port, int parameterId, const std::string& bytes);
// Unit parameters as the unit holds them now (4-byte ids; the dwell time as
// its float bits).
bool unitValue(const std::string& unitSerial, int parameterId, std::uint32_t* value);
// Forces the status word that GetAcquisitionStatus answers; a negative value
// removes the override.
void overrideAcquisitionStatus(const std::string& unitSerial, int status);
bool isUnitOpen(const std::string& unitSerial);

// --- Call log -----------------------------------------------------------------
struct CallRecord {
    std::string function;
    int handle = 0;         // 0 for FindDevicesEx, GetDeviceInfo, OpenDevice
    int parameterId = -1;   // -1 where the function takes none
    int size = 0;           // buffer size, 0 where the function takes none
    int result = 0;
    std::vector<std::uint8_t> data; // SetParam: the bytes passed; GetParam: the bytes answered on success
    std::int32_t intValue() const;  // the first four bytes of data as int32, 0 when shorter
};
std::vector<CallRecord> callLog();
void clearCallLog();

// --- Ground truth -------------------------------------------------------------
// Counts of every finished step of the unit's current run (since its last
// ClearAll), indexed by step, for one port: what an MCS read-out must end up
// with, whatever the polling pattern.
std::vector<std::uint32_t> finishedStepCounts(const std::string& unitSerial, int port);
// The index of the step the unit counts now (the number of finished steps).
std::uint32_t currentStepIndex(const std::string& unitSerial);

} // namespace kovlink::control
