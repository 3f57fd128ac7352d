#include "simulatedunit.h"

#include "bytes.h"
#include "parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovlink::sim {

namespace {

constexpr double countRateGate = 0.25; // seconds over which the count rate is counted
constexpr float shortestDwell = 1e-6f;
constexpr std::uint64_t countRateSalt = 0x63707321;

} // namespace

// The slave flag outranks the step count: a slave with maxSteps 10 starts in slave mode, a master
// with 10 in step mode, a master with 0 in endless mode.
SimulatedUnit::SimulatedUnit(const UnitConfig& config, std::uint64_t seed)
    : plugged(!config.unplugged),
      config_(config),
      seed_(seed),
      serialHash_(hashText(config.serial.data(), config.serial.size())),
      scaPower_(config.scaPower),
      dwellTime_(config.dwellTime),
      maxSteps_(config.maxSteps),
      gpio1Mode_(config.slave ? KOVLINK_GPIO1_SLAVE : KOVLINK_GPIO1_MASTER),
      gpio2Mode_(config.slave ? KOVLINK_GPIO2_SLAVE : KOVLINK_GPIO2_MASTER),
      acquisitionMode_(config.slave ? KOVLINK_ACQ_MODE_SLAVE
                                    : config.maxSteps > 0 ? KOVLINK_ACQ_MODE_MASTER_STEPS
                                                          : KOVLINK_ACQ_MODE_MASTER_ENDLESS)
{
    for (const ProbeConfig& probe : config.probes)
        probes_[probe.port] = std::make_unique<SimulatedProbe>(probe);
    // Comes after the probes are placed, because the counter is handed this unit and
    // fractionCounted looks in probes_.
    counter_.reset(dwellTime_, *this);
}

// A port selection is matched by the port in the buffer, since selectedPort_ still holds the
// previous one at this point.
int SimulatedUnit::portAddressed(int parameterId, const void* buffer, int size) const
{
    if (parameterId == DEF_VARNOK_PARAM_PORT)
        return buffer && size == 4 ? static_cast<std::int32_t>(loadWord(buffer)) : -1;
    const ParameterInfo* info = parameterInfo(parameterId);
    return info && info->probe ? selectedPort_ : -1;
}

int SimulatedUnit::read(int parameterId, void* buffer, double now, const SimulatedUnit* master)
{
    const ParameterInfo* info = parameterInfo(parameterId);
    if (info->probe)
        return readProbe(parameterId, buffer, now);
    switch (parameterId) {
    case DEF_VARNOK_PARAM_SERIAL_NUMBER:
        storeText(buffer, KOVLINK_UNIT_SERIAL_SIZE, config_.serial);
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_CURRENT_COUNTS:
        recordStep(static_cast<std::uint8_t*>(buffer), hasStepInProgress(master), counter_.inProgress(*this));
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_MCS_DATA: {
        McsStep finished;
        const bool present = counter_.takeFinished(&finished);
        recordStep(static_cast<std::uint8_t*>(buffer), present, finished);
        return KOVLINK_OK;
    }
    default: {
        std::uint32_t value = 0;
        unitValue(parameterId, &value);
        storeWord(buffer, 0, value);
        return KOVLINK_OK;
    }
    }
}

void SimulatedUnit::recordStep(std::uint8_t* buffer, bool present, const McsStep& step) const
{
    // Capped at 2147483647, so the word stays positive for a caller that reads it as signed.
    const auto lost = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(counter_.dropped(), std::numeric_limits<std::int32_t>::max()));
    // Step index 0 is also a real step, so only this word tells an empty record from the first
    // step.
    storeWord(buffer, KOVLINK_MCS_WORD_PRESENT, present ? 1 : 0);
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port)
        storeWord(buffer, KOVLINK_MCS_WORD_FIRST_COUNT + port, present ? step.counts[port] : 0);
    storeWord(buffer, KOVLINK_MCS_WORD_STEP, present ? step.index : 0);
    storeWord(buffer, KOVLINK_MCS_WORD_EXTRA, lost);
}

bool SimulatedUnit::unitValue(int parameterId, std::uint32_t* value) const
{
    switch (parameterId) {
    case DEF_VARNOK_PARAM_MAX_STEPS:
        *value = maxSteps_;
        return true;
    case DEF_VARNOK_PARAM_PORT:
        *value = static_cast<std::uint32_t>(selectedPort_);
        return true;
    case DEF_VARNOK_PARAM_SCA_POWER:
        *value = scaPower_ ? 1 : 0;
        return true;
    case DEF_VARNOK_PARAM_DWELL_TIME:
        *value = floatBits(dwellTime_);
        return true;
    case DEF_VARNOK_PARAM_GPIO1_MODE:
        *value = gpio1Mode_;
        return true;
    case DEF_VARNOK_PARAM_GPIO2_MODE:
        *value = gpio2Mode_;
        return true;
    case DEF_VARNOK_PARAM_ACQ_MODE:
        *value = acquisitionMode_;
        return true;
    default:
        return false;
    }
}

int SimulatedUnit::write(int parameterId, const void* buffer)
{
    const ParameterInfo* info = parameterInfo(parameterId);
    if (info->probe)
        return writeProbe(parameterId, buffer);
    return writeUnitValue(parameterId, loadWord(buffer));
}

int SimulatedUnit::writeUnitValue(int parameterId, std::uint32_t value)
{
    switch (parameterId) {
    case DEF_VARNOK_PARAM_MAX_STEPS:
        maxSteps_ = value;
        // Lowering the count can end the run at once: at step 8, a new count of 5 leaves 0 steps.
        stopWhenComplete();
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_PORT: {
        const auto port = static_cast<std::int32_t>(value);
        // Seen as signed, 0xFFFFFFFF is -1 and is refused. A port without a probe may be selected;
        // probeAccess reports that later.
        if (port < 0 || port >= KOVLINK_PORT_COUNT)
            return KOVLINK_ERROR_INVALID_VALUE;
        selectedPort_ = port;
        return KOVLINK_OK;
    }
    case DEF_VARNOK_PARAM_SCA_POWER:
        if (value > 1)
            return KOVLINK_ERROR_INVALID_VALUE;
        setScaPower(value == 1);
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_DWELL_TIME: {
        const float dwell = floatFromBits(value);
        // Infinity would pass the comparison alone, so finiteness is tested too.
        if (!std::isfinite(dwell) || !(dwell >= shortestDwell))
            return KOVLINK_ERROR_INVALID_VALUE;
        dwellTime_ = dwell;
        counter_.setDwell(dwell, *this);
        return KOVLINK_OK;
    }
    case DEF_VARNOK_PARAM_GPIO1_MODE:
        if (value != KOVLINK_GPIO1_MASTER && value != KOVLINK_GPIO1_SLAVE)
            return KOVLINK_ERROR_INVALID_VALUE;
        gpio1Mode_ = value;
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_GPIO2_MODE:
        if (value != KOVLINK_GPIO2_MASTER && value != KOVLINK_GPIO2_SLAVE)
            return KOVLINK_ERROR_INVALID_VALUE;
        gpio2Mode_ = value;
        return KOVLINK_OK;
    case DEF_VARNOK_PARAM_ACQ_MODE: {
        if (value != KOVLINK_ACQ_MODE_MASTER_ENDLESS && value != KOVLINK_ACQ_MODE_MASTER_STEPS
            && value != KOVLINK_ACQ_MODE_SLAVE)
            return KOVLINK_ERROR_INVALID_VALUE;
        // Must be read before the mode is overwritten, since isSlave looks at acquisitionMode_.
        const bool wasSlave = isSlave();
        acquisitionMode_ = value;
        // A former slave's step end came from its master, so it now needs one from its own dwell
        // time. The other direction needs nothing here: followMaster aligns a new slave at the
        // next advance.
        if (wasSlave && !isSlave())
            counter_.takeOwnTiming(dwellTime_, *this);
        stopWhenComplete();
        return KOVLINK_OK;
    }
    default:
        return KOVLINK_ERROR_UNKNOWN_PARAMETER;
    }
}

void SimulatedUnit::setScaPower(bool on)
{
    // Switching on a unit that is already on must not throw away probe settings that were not
    // saved.
    if (on == scaPower_)
        return;
    scaPower_ = on;
    // Switching the power either way drops what the probes held; they come
    // back with what their permanent memory stores.
    for (auto& probe : probes_)
        if (probe)
            probe->powerOn();
    // Runs after the power flag and the settings are in place, because fractionCounted reads both.
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port)
        countingChanged(port);
}

// Power is tested before presence, so an empty port on an unpowered unit reports the missing
// power. The pointer is set only on success.
int SimulatedUnit::probeAccess(SimulatedProbe** probe)
{
    if (!scaPower_)
        return KOVLINK_ERROR_PROBE_UNPOWERED;
    SimulatedProbe* selected = probes_[selectedPort_].get();
    if (!selected || !selected->present())
        return KOVLINK_ERROR_NO_PROBE;
    *probe = selected;
    return KOVLINK_OK;
}

int SimulatedUnit::readProbe(int parameterId, void* buffer, double now)
{
    SimulatedProbe* probe = nullptr;
    if (const int result = probeAccess(&probe); result != KOVLINK_OK)
        return result;
    if (const std::string* text = probe->text(parameterId)) {
        storeText(buffer, KOVLINK_TEXT_SIZE, *text);
        return KOVLINK_OK;
    }
    if (parameterId == DEF_VARNOK_PARAM_COUNT_RATE) {
        // The gate the clock stands in; a reading beyond what 64 bits count
        // (or before 0) keeps to the last (or first) gate.
        const double gateNumber = std::floor(now / countRateGate);
        // The range is tested before the cast, as converting a double that does not fit is
        // undefined. A time of 10.3 gives 41.2 and so gate 41; NaN fails the first test and gives
        // 0.
        const std::uint64_t gate = !(gateNumber > 0.0)  ? 0
                                   : gateNumber >= 0x1p64 ? std::numeric_limits<std::uint64_t>::max()
                                                          : static_cast<std::uint64_t>(gateNumber);
        // The key holds the gate rather than the time, so reads within one quarter second build
        // the same key. The salt stands where segmentKey puts the segment number, to keep these
        // draws apart from the step counts.
        RandomStream stream(RandomKey{seed_, serialHash_, static_cast<std::uint64_t>(selectedPort_), gate, countRateSalt});
        const double counts = static_cast<double>(poissonCount(meanCountRate(selectedPort_) * countRateGate, stream));
        // 25 counts in the gate give 100 per second, so the rate moves in steps of 4.
        const double rate = std::min(counts / countRateGate, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
        storeWord(buffer, 0, static_cast<std::uint32_t>(rate));
        storeWord(buffer, 1, 1);
        return KOVLINK_OK;
    }
    // Only integer parameters may get here: probeIntegerField is null for other ids, and a null
    // member pointer must not be applied.
    storeWord(buffer, 0, static_cast<std::uint32_t>(probe->current().*probeIntegerField(parameterId)));
    return KOVLINK_OK;
}

int SimulatedUnit::writeProbe(int parameterId, const void* buffer)
{
    SimulatedProbe* probe = nullptr;
    if (const int result = probeAccess(&probe); result != KOVLINK_OK)
        return result;
    if (std::string* text = probe->text(parameterId)) {
        *text = loadText(buffer, KOVLINK_TEXT_SIZE);
        return KOVLINK_OK;
    }
    const auto value = static_cast<std::int32_t>(loadWord(buffer));
    // Tested before storing, so a refused value leaves the old setting in force.
    if (!probeValueAccepted(parameterId, value))
        return KOVLINK_ERROR_INVALID_VALUE;
    probe->current().*probeIntegerField(parameterId) = value;
    countingChanged(selectedPort_);
    return KOVLINK_OK;
}

int SimulatedUnit::saveSettings()
{
    SimulatedProbe* probe = nullptr;
    if (const int result = probeAccess(&probe); result != KOVLINK_OK)
        return result;
    // Saves only the probe at the selected port; these values are what the next change of power
    // brings back.
    probe->saveSettings();
    return KOVLINK_OK;
}

double SimulatedUnit::stepsLeft() const
{
    // Kept as a double so that a step beyond the count gives a negative difference instead of
    // wrapping: count 10 at step 4 leaves 6, at step 12 it leaves 0.
    const double step = counter_.step();
    double left = std::numeric_limits<std::uint32_t>::max() - step;
    if (acquisitionMode_ == KOVLINK_ACQ_MODE_MASTER_STEPS && maxSteps_ > 0)
        left = std::min(left, std::max(0.0, maxSteps_ - step));
    return left;
}

bool SimulatedUnit::hasStepInProgress(const SimulatedUnit* master) const
{
    if (!hasRun_ || runComplete())
        return false;
    return !master || master->hasStepInProgress(nullptr);
}

// Only ever stops. Raising the step count afterwards makes steps available again, but counting
// needs a new start.
void SimulatedUnit::stopWhenComplete()
{
    if (runComplete())
        started_ = false;
}

// Does not reset the counter, so a start after a stop goes on from where the run stood.
int SimulatedUnit::start()
{
    if (runComplete())
        return KOVLINK_ERROR_RUN_COMPLETE;
    started_ = true;
    hasRun_ = true;
    return KOVLINK_OK;
}

// Does not stop a running unit: it counts on from the reset counter and still has a current step,
// while a stopped one shows none until the next start.
void SimulatedUnit::clear()
{
    counter_.reset(dwellTime_, *this);
    hasRun_ = started_;
}

int SimulatedUnit::status(bool masterCounting) const
{
    if (statusOverride >= 0)
        return statusOverride;
    if (!started_)
        return 0;
    if (isSlave() && !masterCounting)
        return KOVLINK_STATUS_READY;
    return KOVLINK_STATUS_ACQUIRING;
}

// A removed probe is still returned, so a caller that cares must ask present().
SimulatedProbe* SimulatedUnit::probe(int port)
{
    return port >= 0 && port < KOVLINK_PORT_COUNT ? probes_[port].get() : nullptr;
}

void SimulatedUnit::countingChanged(int port)
{
    counter_.resegment(port, *this);
}

// Takes the source's rate at the counter's position, not at the simulation time, so it stands
// still while the unit does not count. A source at 1000 per second with 0.4 of its pulses in the
// window gives 400.
double SimulatedUnit::meanCountRate(int port) const
{
    const SimulatedProbe* probe = probes_[port].get();
    return probe ? fractionCounted(port) * probe->source().rate.rateAt(counter_.position()) : 0.0;
}

// No power or no probe gives 0 instead of an error, so steps go on and hold no counts from that
// port.
double SimulatedUnit::fractionCounted(int port) const
{
    const SimulatedProbe* probe = probes_[port].get();
    if (!probe || !probe->present() || !scaPower_)
        return 0.0;
    return probe->source().spectrum.fractionCounted(probe->current().window());
}

// Gives the source's pulses regardless of power, presence and window; those enter through
// fractionCounted.
double SimulatedUnit::pulsesBetween(int port, double from, double to) const
{
    const SimulatedProbe* probe = probes_[port].get();
    return probe ? probe->source().rate.pulsesBetween(from, to) : 0.0;
}

// Built from where a count belongs, not from when it is drawn. The serial's hash separates units
// that share a seed.
RandomKey SimulatedUnit::segmentKey(int port, std::uint32_t step, std::uint32_t segment) const
{
    return RandomKey{seed_, serialHash_, static_cast<std::uint64_t>(port), step, segment};
}

} // namespace kovlink::sim
