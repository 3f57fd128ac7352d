// Control interface of the simulated Kovlink units, for tests, benchmarks and
// demonstrations (CMake target kovlink_control). The programs cannot include
// it: they see only kovlink/kovlink.h.
//
// How the simulated units count. A started master counts steps of its dwell
// time (a new dwell time applies from the next step, or to the step in
// progress when it has counted nothing yet); in acquisition mode 3 with a
// step count it stops after that many steps, and StartAcquisition then fails
// with KOVLINK_ERROR_RUN_COMPLETE until ClearAll. A unit in acquisition mode 8
// is a slave of the first unit of its configured chain that is not in mode 8:
// it finishes a step whenever its master does and waits while its master is
// stopped or absent (the GPIO modes are kept and read back, they do not
// decide the wiring). The counts of a step are Poisson-distributed with the
// source pulses expected over the step (the probe's rate over run time, the
// share its LLD..ULD window or integral mode takes of the pulse heights at
// its high voltage and gain); each draw is keyed by (seed, unit, port, step),
// so the counts never depend on how often or when they are read. The step in
// progress only grows and ends at its finished count; a change of settings
// during a step changes the rest of that step only. Unpowered, empty and
// removed ports count nothing. The simulation advances lazily from the clock
// at every call (no threads); every call is serialised by one lock.
#pragma once

#include "kovlink/kovlink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovlink::control {

// --- Configuration ----------------------------------------------------------
// The simulated units, their probes and sources. Loading a configuration
// closes every handle, clears faults, overrides and the call log, and
// restarts every unit stopped with an empty run, the SCA power as configured
// (off unless "scaPower" is true), every probe on its configured settings and
// the count-rate gates counting from the load on;
// the clock is left as it is unless the configuration gives "clockSpeed"
// (then the wall clock at that speed runs on). A configuration that does not load leaves the
// present one in place. Without a call, the first library call loads the
// file named by the environment variable KOVLINK_SIM_CONFIG, or the built-in
// default (also when that file does not load; a message on stderr says why).
//
// The JSON schema (every member but the marked ones is optional; unknown
// members are refused, so a misspelt name does not pass unnoticed):
//   { "seed": 1701,                      whole number, keys every random draw
//     "clockSpeed": 20,                  above 0 and at most 1e6: the wall clock sped up (demonstrations)
//     "units": [ {
//         "serial": "1701",              required; unique; at most 255 bytes
//         "name": "VARNOK-1701",         discovery name for OpenDevice (default "VARNOK-" + serial)
//         "description": "...",          the middle text of GetDeviceInfo
//         "deviceType": 6,               as reported by discovery and required by OpenDevice
//         "chain": "A",                  units wired together (default "A")
//         "mode": "master" | "slave",    mode at start (default master)
//         "dwellTime": 1.0,              seconds, at least 1e-5
//         "maxSteps": 0,                 step count (a master starts in mode 3 when > 0)
//         "scaPower": false, "unplugged": false,
//         "probes": [ {
//             "port": 0,                 required, 0..5, one probe per port
//             "productName", "manufacturer", "serialNumber", "firmwareVersion",
//             "productionDate": texts of at most 64 bytes (raw, blanks kept),
//             "removed": false,
//             "settings": { "userId": "", "highVoltageRaw": 2730, "coarseGain": 1,
//                 "fineGain": 2048, "lld": 100, "uld": 2047, "integralMode": 0,
//                 "analogOutputMode": 0, "cpsToVoltageGain": 0, "responseTime": 0,
//                 "parameter77": 0, "ttlPulseDuration": 5 },   the permanent memory
//             "spectrum": { "backgroundWeight": 1, "backgroundScale": 300,
//                 "referenceHighVoltage": 1000, "referenceCoarseGain": 1,
//                 "referenceFineGain": 2048, "highVoltageExponent": 7,
//                 "peaks": [ { "position": 700, "width": 35, "weight": 1.5 } ] },
//             "rate": { "background": 300, "period": 0,
//                 "peaks": [ { "time": 120, "width": 8, "height": 4000 } ] } } ] } ],
//     "extraDevices": [ { "name": "DEVICE-1799", "serial": "1799", "deviceType": 999,
//         "description": "..." } ],     listed by discovery after the units; one named
//                                        like a unit is a second listing of that unit
//     "faults": [ { "function": "GetParam", "parameterId": 11, "unit": "1701",
//         "port": -1, "code": -50, "when": "always" | "once" | "fromNth", "nth": 1 } ] }
// Spectrum: pulse heights in raw discriminator units at the reference high
// voltage (volts) and gain, as Gaussian peaks (position, width = standard
// deviation, weight = share) on an exponential background (mean height
// backgroundScale, share backgroundWeight). Other settings stretch all
// heights by (volts / reference)^highVoltageExponent times the ratio of the
// amplifier gains 2^coarse * (1 + fine / 4096). Rate: source pulses per
// second over run time, Gaussian peaks (time, width = standard deviation in
// seconds, height above the background) on a constant background, repeated
// every period seconds when the period is above 0 (it must not be shorter
// than a peak's width).
constexpr const char* configurationVariable = "KOVLINK_SIM_CONFIG";

bool loadConfiguration(const std::string& json, std::string* error = nullptr);
bool loadConfigurationFile(const std::string& path, std::string* error = nullptr);
void loadDefaultConfiguration();
std::string defaultConfigurationJson();

// --- Clock ------------------------------------------------------------------
// The wall clock by default, optionally sped up; or a manual clock that moves
// only when advanced. The wall clock runs on from the present reading; a
// speed that is not a positive finite number is ignored, as is advancing the
// wall clock or by a negative time. The units count only while the clock
// moves forward: setting it back makes no time pass until it moves on.
void useWallClock(double speedFactor = 1.0);
void useManualClock(double startSeconds = 0.0);
void advanceClock(double seconds);
double clockSeconds();
// For tests of the wall clock itself: the seconds it runs by, from now on
// (the steady clock's unless given; null gives them back). The clock's
// reading goes on from where it stands.
void setWallClockSource(double (*secondsNow)());

// --- Faults -----------------------------------------------------------------
struct Fault {
    enum class When { Once, Always, FromNthCall };
    std::string function;    // "GetParam", "SetParam", ...; empty = every function
    int parameterId = -1;    // -1 = every id
    std::string unitSerial;  // empty = every unit
    int port = -1;           // -1 = every port (probe calls: the selected port)
    int code = KOVLINK_ERROR_INJECTED;
    When when = When::Always;
    int nth = 1;             // FromNthCall: the first matching call (1-based) that fails;
                             // Once: the one matching call that fails
};
// A fault is checked once a call is well-formed (valid open handle of a
// plugged unit, known id, right direction, buffers and sizes): the call then
// fails with the code and changes nothing. Port filters match probe calls and
// SaveSettings by the selected port, and port selections by the port written.
// Returns an id for removeFault, or 0 for a refused fault (code 0, nth < 1).
int injectFault(const Fault& fault);
void removeFault(int id);
void clearFaults();

// An unplugged unit disappears from discovery and every call on its handles
// fails with KOVLINK_ERROR_NO_DEVICE until it is plugged in again (CloseDevice
// still lets go of the handle). Only the link is cut: the unit goes on
// counting and keeps its data.
void unplugUnit(const std::string& unitSerial);
void plugUnit(const std::string& unitSerial);
// A removed probe answers no probe parameter (KOVLINK_ERROR_NO_PROBE) and
// counts nothing until it is reinserted with its configured identity.
void removeProbe(const std::string& unitSerial, int port);
void reinsertProbe(const std::string& unitSerial, int port);

// --- Direct state -------------------------------------------------------------
// Probe parameters as the probe holds them now (volatile values), by id
// (69..78). While the SCA power is off the probe holds its stored values, and
// setting a value then sets the stored one too (what the probe starts with
// at power on). Values are not range-checked, so a program can be tested
// against what a probe should never answer.
bool probeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t* value);
bool setProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t value);
// The values the probe's permanent memory holds (SaveSettings, configuration).
bool storedProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t* value);
// Raw bytes of a probe text parameter (64..68, 81; at most 64 bytes, a text
// of 64 bytes is answered without a zero byte).
bool setProbeText(const std::string& unitSerial, int port, int parameterId, const std::string& bytes);
// The mean count rate that parameter 80 draws around now (counts per second
// in the present window), for checking scans without the noise.
bool meanCountRate(const std::string& unitSerial, int port, double* countsPerSecond);
// Unit parameters as the unit holds them now (4-byte ids; the dwell time as
// its float bits).
bool unitValue(const std::string& unitSerial, int parameterId, std::uint32_t* value);
// Forces the status word that GetAcquisitionStatus answers; a negative value
// removes the override. Without one: 0 stopped; KOVLINK_STATUS_ACQUIRING
// while started (a master until it has counted its step count); a started
// slave whose master is stopped or absent waits with KOVLINK_STATUS_READY.
// KOVLINK_STATUS_PAUSED is answered only through an override.
void overrideAcquisitionStatus(const std::string& unitSerial, int status);
bool isUnitOpen(const std::string& unitSerial);

// --- Call log -----------------------------------------------------------------
// Every library call, oldest first. The log keeps at most its capacity of
// records, dropping the oldest (default defaultCallLogCapacity; 0 keeps
// none), so a long run does not grow without bound.
struct CallRecord {
    std::string function;
    int handle = 0;         // 0 for FindDevicesEx, GetDeviceInfo, OpenDevice
    int parameterId = -1;   // -1 where the function takes none
    int size = 0;           // buffer size, 0 where the function takes none
    int result = 0;         // FindDevicesEx: the number of devices (or the code)
    std::vector<std::uint8_t> data; // SetParam: the bytes passed (when the size fits the id);
                                    // GetParam: the bytes answered on success;
                                    // GetAcquisitionStatus: the status word on success
    std::int32_t intValue() const;  // the first four bytes of data as int32, 0 when shorter
};
constexpr std::size_t defaultCallLogCapacity = 20000;
std::vector<CallRecord> callLog();
void clearCallLog();
void setCallLogCapacity(std::size_t records);
std::size_t callLogCapacity();

// --- Ground truth -------------------------------------------------------------
// Counts of every finished step of the unit's current run (since its last
// ClearAll), indexed by step, for one port: what an MCS read-out must end up
// with, whatever the polling pattern. Kept for the first
// groundTruthStepCapacity steps of a run.
std::vector<std::uint32_t> finishedStepCounts(const std::string& unitSerial, int port);
// The index of the step the unit counts now (the number of finished steps).
std::uint32_t currentStepIndex(const std::string& unitSerial);
// Finished steps waiting behind DEF_VARNOK_PARAM_MCS_DATA. The queue holds at
// most finishedRecordCapacity; when a step finishes on a full queue the
// oldest waiting step is dropped and counted in word 8 of every record.
std::size_t queuedRecordCount(const std::string& unitSerial);
constexpr std::size_t finishedRecordCapacity = 65536;
constexpr std::size_t groundTruthStepCapacity = std::size_t{1} << 20;

} // namespace kovlink::control
