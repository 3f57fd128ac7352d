// The simulated units behind the device functions: discovery, handles,
// faults, the call log and the clock. One instance serves the process; every
// call locks it and first brings the units up to the clock's present (the
// simulation advances lazily, without threads).
#pragma once

#include "calllog.h"
#include "configuration.h"
#include "faulttable.h"
#include "simulatedunit.h"
#include "simulationclock.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace kovlink::sim {

class Simulation {
public:
    // The instance of the process, made at first use from the file named by
    // KOVLINK_SIM_CONFIG or, without one, from the built-in configuration.
    static Simulation& instance();

    std::mutex& mutex() { return mutex_; }
    void load(const SimulationConfig& config);
    // Counts on every unit up to the clock's present reading.
    void advance();

    // The device functions (the caller holds the lock and has advanced).
    int findDevices();
    int deviceInfo(int index, char* name, int nameSize, char* text, int textSize, char* serial, int serialSize,
                   int* deviceType);
    int openDevice(const char* name, int deviceType, int* handle);
    int closeDevice(int handle);
    int getParam(int handle, int parameterId, void* buffer, int size);
    int setParam(int handle, int parameterId, const void* buffer, int size);
    int saveSettings(int handle);
    int startAcquisition(int handle);
    int stopAcquisition(int handle);
    int acquisitionStatus(int handle, int* status);
    int clearAll(int handle);

    SimulatedUnit* unit(const std::string& serial);
    FaultTable& faults() { return faults_; }
    CallLog& callLog() { return callLog_; }
    SimulationClock& clock() { return clock_; }

private:
    Simulation();
    void loadFromEnvironment();

    int resolve(int handle, SimulatedUnit** unit) const;
    int unitCall(const char* function, int handle, SimulatedUnit** unit);
    int parameterCall(const char* function, bool writing, int handle, int parameterId, const void* buffer, int size,
                      SimulatedUnit** unit);
    const SimulatedUnit* masterOf(const SimulatedUnit& slave) const;
    void advanceChain(SimulatedUnit& master, double elapsed);
    void followMaster(SimulatedUnit& slave, const SimulatedUnit& master);
    void passOverUnreadableSteps(SimulatedUnit& master, const std::vector<SimulatedUnit*>& slaves, double target);

    std::mutex mutex_;
    SimulationClock clock_;
    double lastReading_ = 0.0;
    double now_ = 0.0; // simulation time: the clock's forward movement only

    std::uint64_t seed_ = 1;
    std::vector<std::unique_ptr<SimulatedUnit>> units_;
    std::vector<DiscoveryEntry> extraDevices_;
    std::vector<DiscoveryEntry> discovered_; // the list of the last FindDevicesEx
    std::unordered_map<int, SimulatedUnit*> handles_; // null once closed
    int nextHandle_ = 1;
    FaultTable faults_;
    CallLog callLog_;
};

} // namespace kovlink::sim
