#include "simulation.h"

#include "parameters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace kovlink::sim {

namespace {

// The size must be at least 1, which deviceInfo ensures. Longer text is cut to leave room for the
// terminator: size 4 turns "ABCDEF" into "ABC".
void copyText(char* buffer, int size, const std::string& text)
{
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

Simulation& Simulation::instance()
{
    static Simulation simulation;
    return simulation;
}

Simulation::Simulation()
{
    // The first advance measures its elapsed time against this reading.
    lastReading_ = clock_.reading();
    loadFromEnvironment();
}

void Simulation::loadFromEnvironment()
{
    SimulationConfig config;
    const char* path = std::getenv(control::configurationVariable);
    // An unset and an empty variable both lead to the built-in units without a message.
    if (path && *path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // This text is reported when the file cannot be opened, because the parser that would
        // replace it is then not called.
        std::string error = "cannot be read";
        if (file && parseConfiguration(text.str(), &config, &error)) {
            load(config);
            return;
        }
        std::fprintf(stderr, "kovlink: the configuration %s is not used (%s); using the built-in units\n", path,
                     error.c_str());
    }
    parseConfiguration(defaultConfigurationText(), &config, nullptr);
    load(config);
}

void Simulation::load(const SimulationConfig& config)
{
    // The entries point into units_, so they are emptied before the units are destroyed. Keeping
    // the numbers lets resolve report an old handle as closed rather than unknown.
    for (auto& entry : handles_)
        entry.second = nullptr;
    units_.clear();
    seed_ = config.seed;
    // The count-rate gates count from the load on, also after a clock that
    // ran so far that a quarter second no longer moves it.
    now_ = 0.0;
    // Without a speed in the configuration the clock stays as it was.
    if (config.clockSpeed)
        clock_.useWallClock(*config.clockSpeed);
    for (const UnitConfig& unitConfig : config.units)
        units_.push_back(std::make_unique<SimulatedUnit>(unitConfig, seed_));
    extraDevices_ = config.extraDevices;
    // deviceInfo finds no entries until findDevices runs again.
    discovered_.clear();
    faults_.clear();
    for (const control::Fault& fault : config.faults)
        faults_.add(fault);
    callLog_.clear();
}

SimulatedUnit* Simulation::unit(const std::string& serial)
{
    for (auto& unit : units_)
        if (unit->serial() == serial)
            return unit.get();
    return nullptr;
}

// --- Time ---------------------------------------------------------------------

void Simulation::advance()
{
    const double reading = clock_.reading();
    // A clock set back is not time running backwards: counting waits until
    // the clock moves forward again.
    const double elapsed = reading - lastReading_;
    // Stored even when time went backwards. After 100, a reading of 40 counts nothing and a
    // following 45 counts 5; keeping 100 would hold counting back until the clock passed it again.
    lastReading_ = reading;
    if (!(elapsed > 0.0))
        return;
    now_ += elapsed;
    // Slaves are skipped because they move inside their master's advanceChain; one without a
    // master in its chain stands still.
    for (auto& unit : units_)
        if (!unit->isSlave())
            advanceChain(*unit, elapsed);
}

// With two masters in a chain, the first in configuration order leads the slaves and the other
// counts alone.
const SimulatedUnit* Simulation::masterOf(const SimulatedUnit& slave) const
{
    for (const auto& unit : units_)
        if (!unit->isSlave() && unit->chain() == slave.chain())
            return unit.get();
    return nullptr;
}

void Simulation::followMaster(SimulatedUnit& slave, const SimulatedUnit& master)
{
    const StepCounter& timing = master.counter();
    StepCounter& counter = slave.counter();
    // Exact comparison works because slaves are handed the very positions and step ends their
    // master gets. A slave already in step is left alone; one that is new, cleared or was stopped
    // meanwhile is moved.
    if (slave.followedMaster != &master || counter.position() != timing.position()
        || counter.stepEnd() != timing.stepEnd()) {
        counter.reposition(timing.position(), timing.stepEnd(), slave);
        slave.followedMaster = &master;
    }
}

void Simulation::advanceChain(SimulatedUnit& master, double elapsed)
{
    // A stopped master passes no time on, so its started slaves wait as well.
    if (!master.started())
        return;
    std::vector<SimulatedUnit*> slaves;
    for (auto& unit : units_)
        if (unit->isSlave() && unit->started() && masterOf(*unit) == &master)
            slaves.push_back(unit.get());
    // Aligned before any counting, since the loop below applies one position and one step end to
    // the whole chain.
    for (SimulatedUnit* slave : slaves)
        followMaster(*slave, master);

    StepCounter& counter = master.counter();
    // With steps ending at 3, 4 and 5, a position of 2.25 and 2 elapsed give the target 4.25: two
    // steps are finished and the third is counted up to 4.25.
    const double target = counter.position() + elapsed;
    auto countAllTo = [&](double position) {
        counter.countTo(position);
        for (SimulatedUnit* slave : slaves)
            slave->counter().countTo(position);
    };
    for (;;) {
        // A target exactly on the step end does not return here, so that step is finished in this
        // call.
        if (target < counter.stepEnd()) {
            countAllTo(target);
            return;
        }
        passOverUnreadableSteps(master, slaves, target);
        // Passing over steps moves the step end, which may now lie beyond the target; the top of
        // the loop then counts the rest.
        if (target < counter.stepEnd())
            continue;
        countAllTo(counter.stepEnd());
        // Worked out once, from the master and before its step number changes, so that all
        // counters get the same boundary.
        const double nextEnd = counter.plannedEndOf(counter.step() + 1);
        counter.finishStep(nextEnd, master);
        for (SimulatedUnit* slave : slaves)
            slave->counter().finishStep(nextEnd, *slave);
        // The time left over is dropped. Started slaves stay started and report ready until the
        // master counts again.
        if (master.stepsLeft() <= 0.0) {
            master.stop();
            return;
        }
    }
}

// After a long time unread (a clock jumped far ahead, a tiny dwell time), the
// steps beyond the ground truth that the full queue would drop anyway are
// passed over without drawing their counts, so a call costs at most about a
// queue's worth of steps.
void Simulation::passOverUnreadableSteps(SimulatedUnit& master, const std::vector<SimulatedUnit*>& slaves,
                                         double target)
{
    StepCounter& counter = master.counter();
    if (counter.step() < StepCounter::truthCapacity)
        return;
    // A slave's step number can be lower than its master's, for example after its own clear, so
    // each one has to be past the ground truth.
    for (const SimulatedUnit* slave : slaves)
        if (slave->counter().step() < StepCounter::truthCapacity)
            return;
    // Limited by the steps left, so a run with a step count does not skip past its end.
    const double finishing = std::min(counter.stepsFinishingBy(target), master.stepsLeft());
    // Leaves a queue's worth of steps and one more to be counted normally: if 5000 steps were due
    // and the queue held 1000, 3999 would be passed over.
    const double unreadable = finishing - static_cast<double>(StepCounter::queueCapacity) - 1.0;
    if (unreadable < 1.0)
        return;
    // Fits 32 bits, because stepsLeft is at most the largest step index.
    const auto count = static_cast<std::uint32_t>(unreadable);
    // The step landed on begins where the one before it ends: from step 10 with a count of 5, it
    // runs from the end of step 14 to the end of step 15.
    const double begin = counter.plannedEndOf(counter.step() + count - 1);
    const double end = counter.plannedEndOf(counter.step() + count);
    counter.passOver(count, begin, end, master);
    for (SimulatedUnit* slave : slaves)
        slave->counter().passOver(count, begin, end, *slave);
}

// --- Discovery and handles ----------------------------------------------------------

int Simulation::findDevices()
{
    // An injected fault returns before the list is cleared, so deviceInfo still serves the
    // previous one.
    if (const int code = faults_.check({"FindDevicesEx"}); code != KOVLINK_OK)
        return code;
    discovered_.clear();
    for (const auto& unit : units_)
        if (unit->plugged)
            discovered_.push_back({unit->name(), unit->description(), unit->serial(), unit->deviceType()});
    for (const DiscoveryEntry& entry : extraDevices_) {
        // An extra entry that shares a unit's name disappears while that unit is unplugged; one
        // with a name of its own is listed regardless.
        const auto listed = std::find_if(units_.begin(), units_.end(),
                                         [&](const auto& unit) { return unit->name() == entry.name; });
        if (listed == units_.end() || (*listed)->plugged)
            discovered_.push_back(entry);
    }
    return static_cast<int>(discovered_.size());
}

int Simulation::deviceInfo(int index, char* name, int nameSize, char* text, int textSize, char* serial,
                           int serialSize, int* deviceType)
{
    if (!name || !text || !serial || !deviceType)
        return KOVLINK_ERROR_NULL_POINTER;
    if (nameSize <= 0 || textSize <= 0 || serialSize <= 0)
        return KOVLINK_ERROR_BUFFER_SIZE;
    if (index < 0 || static_cast<std::size_t>(index) >= discovered_.size())
        return KOVLINK_ERROR_INDEX;
    const DiscoveryEntry& entry = discovered_[static_cast<std::size_t>(index)];
    // Asked only once the index is known to be good, because the fault may be tied to the entry's
    // serial. The buffers are untouched up to here.
    if (const int code = faults_.check({"GetDeviceInfo", -1, &entry.serial}); code != KOVLINK_OK)
        return code;
    copyText(name, nameSize, entry.name);
    copyText(text, textSize, entry.description);
    copyText(serial, serialSize, entry.serial);
    *deviceType = entry.deviceType;
    return KOVLINK_OK;
}

int Simulation::openDevice(const char* name, int deviceType, int* handle)
{
    if (!name || !handle)
        return KOVLINK_ERROR_NULL_POINTER;
    SimulatedUnit* found = nullptr;
    for (auto& unit : units_)
        if (unit->name() == name && unit->deviceType() == deviceType)
            found = unit.get();
    // Comes before the test for a missing unit, so a fault can also hit a name that matches
    // nothing; the serial is then null.
    if (const int code = faults_.check({"OpenDevice", -1, found ? &found->serial() : nullptr}); code != KOVLINK_OK)
        return code;
    if (!found || !found->plugged)
        return KOVLINK_ERROR_NO_DEVICE;
    if (found->openHandle != 0)
        return KOVLINK_ERROR_DEVICE_BUSY;
    // Numbers count up and are not taken back on closing, so a stale handle does not reach a unit
    // opened later.
    const int issued = nextHandle_++;
    handles_[issued] = found;
    found->openHandle = issued;
    *handle = issued;
    return KOVLINK_OK;
}

int Simulation::resolve(int handle, SimulatedUnit** unit) const
{
    const auto entry = handles_.find(handle);
    if (entry == handles_.end())
        return KOVLINK_ERROR_INVALID_HANDLE;
    if (!entry->second)
        return KOVLINK_ERROR_CLOSED_HANDLE;
    *unit = entry->second;
    return KOVLINK_OK;
}

int Simulation::closeDevice(int handle)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = resolve(handle, &unit); result != KOVLINK_OK)
        return result;
    // An injected fault leaves the handle open, and the close can be tried again.
    if (const int code = faults_.check({"CloseDevice", -1, &unit->serial()}); code != KOVLINK_OK)
        return code;
    // The host side can always let go of its handle, even of a unit that is
    // no longer reachable.
    handles_[handle] = nullptr;
    unit->openHandle = 0;
    // The handle is gone even when this reports a missing device; a second close gets the
    // closed-handle error.
    return unit->plugged ? KOVLINK_OK : KOVLINK_ERROR_NO_DEVICE;
}

// Handle, connection and injected faults of a call without parameter.
int Simulation::unitCall(const char* function, int handle, SimulatedUnit** unit)
{
    if (const int result = resolve(handle, unit); result != KOVLINK_OK)
        return result;
    if (!(*unit)->plugged)
        return KOVLINK_ERROR_NO_DEVICE;
    // Saving acts on the probe at the selected port, so a fault can be matched by that port; the
    // other calls pass -1.
    const int port = std::strcmp(function, "SaveSettings") == 0 ? (*unit)->selectedPort() : -1;
    return faults_.check({function, -1, &(*unit)->serial(), port});
}

// --- Parameters -------------------------------------------------------------------

// Handle, connection, id, direction, buffer, size and injected faults of a
// parameter call.
int Simulation::parameterCall(const char* function, bool writing, int handle, int parameterId, const void* buffer,
                              int size, SimulatedUnit** unit)
{
    // The order decides which error wins: writing a read-only parameter with a null buffer reports
    // read-only.
    if (const int result = resolve(handle, unit); result != KOVLINK_OK)
        return result;
    if (!(*unit)->plugged)
        return KOVLINK_ERROR_NO_DEVICE;
    const ParameterInfo* info = parameterInfo(parameterId);
    if (!info)
        return KOVLINK_ERROR_UNKNOWN_PARAMETER;
    if (writing && !isWritable(*info))
        return KOVLINK_ERROR_READ_ONLY;
    if (!writing && !isReadable(*info))
        return KOVLINK_ERROR_WRITE_ONLY;
    if (!buffer)
        return KOVLINK_ERROR_NULL_POINTER;
    if (size != info->size)
        return KOVLINK_ERROR_BUFFER_SIZE;
    // The buffer is now known to be present and of the exact size, which portAddressed here and
    // the unit's read and write afterwards rely on.
    return faults_.check({function, parameterId, &(*unit)->serial(), (*unit)->portAddressed(parameterId, buffer, size)});
}

int Simulation::getParam(int handle, int parameterId, void* buffer, int size)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = parameterCall("GetParam", false, handle, parameterId, buffer, size, &unit);
        result != KOVLINK_OK)
        return result;
    return unit->read(parameterId, buffer, now_, unit->isSlave() ? masterOf(*unit) : nullptr);
}

int Simulation::setParam(int handle, int parameterId, const void* buffer, int size)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = parameterCall("SetParam", true, handle, parameterId, buffer, size, &unit);
        result != KOVLINK_OK)
        return result;
    return unit->write(parameterId, buffer);
}

int Simulation::saveSettings(int handle)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = unitCall("SaveSettings", handle, &unit); result != KOVLINK_OK)
        return result;
    return unit->saveSettings();
}

// --- Acquisition ------------------------------------------------------------------

int Simulation::startAcquisition(int handle)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = unitCall("StartAcquisition", handle, &unit); result != KOVLINK_OK)
        return result;
    return unit->start();
}

int Simulation::stopAcquisition(int handle)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = unitCall("StopAcquisition", handle, &unit); result != KOVLINK_OK)
        return result;
    // Stopping an idle unit is also fine, and the counter keeps what it holds.
    unit->stop();
    return KOVLINK_OK;
}

int Simulation::acquisitionStatus(int handle, int* status)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = resolve(handle, &unit); result != KOVLINK_OK)
        return result;
    if (!unit->plugged)
        return KOVLINK_ERROR_NO_DEVICE;
    if (!status)
        return KOVLINK_ERROR_NULL_POINTER;
    if (const int code = faults_.check({"GetAcquisitionStatus", -1, &unit->serial()}); code != KOVLINK_OK)
        return code;
    // For a master this may be the unit itself or null; status uses the answer only for slaves.
    const SimulatedUnit* master = masterOf(*unit);
    *status = unit->status(master && master->started());
    return KOVLINK_OK;
}

int Simulation::clearAll(int handle)
{
    SimulatedUnit* unit = nullptr;
    if (const int result = unitCall("ClearAll", handle, &unit); result != KOVLINK_OK)
        return result;
    // Clears this unit alone. When it is a master, its started slaves are moved to the new
    // position at the next advance but keep their own step numbers.
    unit->clear();
    return KOVLINK_OK;
}

} // namespace kovlink::sim
