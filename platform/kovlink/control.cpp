// The control interface of the simulated units.
#include "kovlink/kovlink_control.h"

#include "bytes.h"
#include "simulation.h"

#include <fstream>
#include <sstream>

namespace kovlink::control {

namespace {

using sim::Simulation;
using sim::SimulatedProbe;
using sim::SimulatedUnit;

// The simulation, locked and up to the clock's present, for one control call.
class Access {
public:
    // The lock is taken before advance(), so no other call sees the simulation half caught up. In
    // a one-line call such as Access()->clock() the temporary lives to the end of the full
    // expression, so the lock also covers the chained call and the copying of its result.
    // std::mutex is not recursive: a function that holds an Access must not call another one that
    // makes its own.
    Access() : simulation_(Simulation::instance()), lock_(simulation_.mutex()) { simulation_.advance(); }
    Simulation* operator->() { return &simulation_; }

    SimulatedProbe* probe(const std::string& unitSerial, int port)
    {
        SimulatedUnit* unit = simulation_.unit(unitSerial);
        return unit ? unit->probe(port) : nullptr;
    }

private:
    // Members are initialised in declaration order, and lock_ takes its mutex from simulation_, so
    // the reference must stay first.
    Simulation& simulation_;
    std::lock_guard<std::mutex> lock_;
};

// One integer of the settings a probe holds now or has stored.
bool readProbeSettings(const std::string& unitSerial, int port, int parameterId, std::int32_t* value,
                       const sim::ProbeSettings& (SimulatedProbe::*settings)() const)
{
    Access access;
    const SimulatedProbe* probe = access.probe(unitSerial, port);
    const auto field = sim::probeIntegerField(parameterId);
    // One false stands for an unknown unit or probe, an id without an integer field, and a null
    // value pointer; nothing is written in these cases.
    if (!probe || !field || !value)
        return false;
    *value = (probe->*settings)().*field;
    return true;
}

bool loadParsed(const std::string& json, std::string* error)
{
    // Parsed into a local before the lock is taken: a text that fails leaves the running
    // simulation as it was, and parsing holds up no other call.
    sim::SimulationConfig config;
    if (!sim::parseConfiguration(json, &config, error))
        return false;
    Access()->load(config);
    return true;
}

} // namespace

bool loadConfiguration(const std::string& json, std::string* error)
{
    return loadParsed(json, error);
}

bool loadConfigurationFile(const std::string& path, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // Tests the file, not the text stream: inserting an empty file sets the fail bit on text only,
    // so an empty file goes on to the parser as an empty string.
    if (!file) {
        if (error)
            *error = path + ": cannot be read";
        return false;
    }
    return loadParsed(text.str(), error);
}

void loadDefaultConfiguration()
{
    loadParsed(sim::defaultConfigurationText(), nullptr);
}

std::string defaultConfigurationJson()
{
    return sim::defaultConfigurationText();
}

void useWallClock(double speedFactor)
{
    // Access first advances the simulation on the old clock, so time already passed is counted
    // before the clock is switched.
    Access()->clock().useWallClock(speedFactor);
}

void useManualClock(double startSeconds)
{
    Access()->clock().useManualClock(startSeconds);
}

void advanceClock(double seconds)
{
    // The added time is counted by the next call that makes an Access, not here. With a 1 s dwell
    // time and a manual clock, a master just started and advanced by 2.5 reports step 2 when
    // currentStepIndex asks.
    Access()->clock().advance(seconds);
}

double clockSeconds()
{
    return Access()->clock().reading();
}

void setWallClockSource(double (*secondsNow)())
{
    Access()->clock().setWallSource(secondsNow);
}

int injectFault(const Fault& fault)
{
    return Access()->faults().add(fault);
}

void removeFault(int id)
{
    Access()->faults().remove(id);
}

void clearFaults()
{
    Access()->faults().clear();
}

void unplugUnit(const std::string& unitSerial)
{
    Access access;
    if (SimulatedUnit* unit = access->unit(unitSerial))
        unit->plugged = false;
}

void plugUnit(const std::string& unitSerial)
{
    Access access;
    if (SimulatedUnit* unit = access->unit(unitSerial))
        unit->plugged = true;
}

void removeProbe(const std::string& unitSerial, int port)
{
    Access access;
    if (SimulatedProbe* probe = access.probe(unitSerial, port)) {
        // Access has already counted up to now with the probe in place, so the removal affects
        // only what follows. The unit is told after the change, and needs no null check because
        // the probe was found through it under the same lock.
        probe->remove();
        access->unit(unitSerial)->countingChanged(port);
    }
}

void reinsertProbe(const std::string& unitSerial, int port)
{
    Access access;
    if (SimulatedProbe* probe = access.probe(unitSerial, port)) {
        probe->reinsert();
        access->unit(unitSerial)->countingChanged(port);
    }
}

bool probeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t* value)
{
    // current() has a const and a non-const form; the parameter type of readProbeSettings picks
    // the const one.
    return readProbeSettings(unitSerial, port, parameterId, value, &SimulatedProbe::current);
}

bool storedProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t* value)
{
    return readProbeSettings(unitSerial, port, parameterId, value, &SimulatedProbe::stored);
}

bool setProbeValue(const std::string& unitSerial, int port, int parameterId, std::int32_t value)
{
    Access access;
    SimulatedProbe* probe = access.probe(unitSerial, port);
    const auto field = sim::probeIntegerField(parameterId);
    if (!probe || !field)
        return false;
    SimulatedUnit* unit = access->unit(unitSerial);
    probe->current().*field = value;
    // With the power on, only the volatile value changes and storedProbeValue keeps answering the
    // old one; with it off, both answer the new value.
    if (!unit->scaPower())
        probe->stored().*field = value;
    unit->countingChanged(port);
    return true;
}

bool setProbeText(const std::string& unitSerial, int port, int parameterId, const std::string& bytes)
{
    Access access;
    SimulatedProbe* probe = access.probe(unitSerial, port);
    std::string* text = probe ? probe->text(parameterId) : nullptr;
    if (!text || bytes.size() > KOVLINK_TEXT_SIZE)
        return false;
    *text = bytes;
    // The user id is the one text copied to the stored settings here, under the same power rule as
    // setProbeValue. Texts do not bear on counting, so countingChanged is not called.
    if (parameterId == DEF_VARNOK_PARAM_USER_ID && !access->unit(unitSerial)->scaPower())
        probe->stored().userId = bytes;
    return true;
}

bool meanCountRate(const std::string& unitSerial, int port, double* countsPerSecond)
{
    Access access;
    SimulatedUnit* unit = access->unit(unitSerial);
    // The port is checked here because it goes straight to the unit, without a probe lookup.
    if (!unit || port < 0 || port >= KOVLINK_PORT_COUNT || !countsPerSecond)
        return false;
    *countsPerSecond = unit->meanCountRate(port);
    return true;
}

bool unitValue(const std::string& unitSerial, int parameterId, std::uint32_t* value)
{
    Access access;
    SimulatedUnit* unit = access->unit(unitSerial);
    return unit && value && unit->unitValue(parameterId, value);
}

void overrideAcquisitionStatus(const std::string& unitSerial, int status)
{
    Access access;
    // Every negative status becomes -1, the mark for no override: -7 is kept as -1, while 0 is a
    // real override that forces the stopped status.
    if (SimulatedUnit* unit = access->unit(unitSerial))
        unit->statusOverride = status < 0 ? -1 : status;
}

bool isUnitOpen(const std::string& unitSerial)
{
    Access access;
    const SimulatedUnit* unit = access->unit(unitSerial);
    return unit && unit->openHandle != 0;
}

std::int32_t CallRecord::intValue() const
{
    // Three bytes give 0, eight bytes give the first word only, and a word with all bits set reads
    // as -1.
    return data.size() < 4 ? 0 : static_cast<std::int32_t>(sim::loadWord(data.data()));
}

std::vector<CallRecord> callLog()
{
    // Returned by value, so the caller's list stays as it is when later calls add to the log.
    return Access()->callLog().records();
}

void clearCallLog()
{
    Access()->callLog().clear();
}

void setCallLogCapacity(std::size_t records)
{
    Access()->callLog().setCapacity(records);
}

std::size_t callLogCapacity()
{
    return Access()->callLog().capacity();
}

std::vector<std::uint32_t> finishedStepCounts(const std::string& unitSerial, int port)
{
    Access access;
    const SimulatedUnit* unit = access->unit(unitSerial);
    std::vector<std::uint32_t> counts;
    if (!unit || port < 0 || port >= KOVLINK_PORT_COUNT)
        return counts;
    // Each entry of truth holds one step's counts for the ports, and the loop takes one column:
    // steps {5, 0, ...} and {7, 2, ...} give {0, 2} for port 1. The reference is good only while
    // access holds the lock. An empty result means an unknown unit, a port out of range or no
    // finished step yet.
    const auto& truth = unit->counter().truth();
    counts.reserve(truth.size());
    for (const sim::PortCounts& step : truth)
        counts.push_back(step[static_cast<std::size_t>(port)]);
    return counts;
}

std::uint32_t currentStepIndex(const std::string& unitSerial)
{
    Access access;
    const SimulatedUnit* unit = access->unit(unitSerial);
    // 0 is also the answer for a unit still in its first step, so it does not show that the serial
    // is unknown.
    return unit ? unit->counter().step() : 0;
}

std::size_t queuedRecordCount(const std::string& unitSerial)
{
    Access access;
    const SimulatedUnit* unit = access->unit(unitSerial);
    return unit ? unit->counter().queued() : 0;
}

} // namespace kovlink::control
