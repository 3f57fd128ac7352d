/*
 * Models one probe: its identity texts, and its settings twice, as stored and as currently in
 * force. Parameter ids are resolved to the member that holds the value, so reading and writing can
 * share one switch for integers and one for texts. Neither lookup checks a value;
 * probeValueAccepted() is the separate test for integers.
 */
#include "simulatedprobe.h"

#include "kovlink/kovlink.h"

#include <limits>

namespace kovlink::sim {

DiscriminatorWindow ProbeSettings::window() const
{
    return DiscriminatorWindow{lld, uld, integralMode >= 1, highVoltageRaw, gainWord};
}

// The result is a pointer to a member, bound to no object: applied with .* it picks the same field
// from any ProbeSettings. Text ids give null, which must be caught before use.
std::int32_t ProbeSettings::*probeIntegerField(int parameterId)
{
    switch (parameterId) {
    case DEF_VARNOK_PARAM_LLD:
        return &ProbeSettings::lld;
    case DEF_VARNOK_PARAM_ULD:
        return &ProbeSettings::uld;
    case DEF_VARNOK_PARAM_GAIN:
        return &ProbeSettings::gainWord;
    case DEF_VARNOK_PARAM_HIGH_VOLTAGE:
        return &ProbeSettings::highVoltageRaw;
    case DEF_VARNOK_PARAM_INTEGRAL_MODE:
        return &ProbeSettings::integralMode;
    case DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE:
        return &ProbeSettings::analogOutputMode;
    case DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN:
        return &ProbeSettings::cpsToVoltageGain;
    case DEF_VARNOK_PARAM_RESPONSE_TIME:
        return &ProbeSettings::responseTime;
    case DEF_VARNOK_PARAM_77:
        return &ProbeSettings::parameter77;
    case DEF_VARNOK_PARAM_TTL_PULSE_DURATION:
        return &ProbeSettings::ttlPulseDuration;
    default:
        return nullptr;
    }
}

bool probeValueAccepted(int parameterId, std::int32_t value)
{
    auto within = [value](std::int32_t highest) { return value >= 0 && value <= highest; };
    switch (parameterId) {
    case DEF_VARNOK_PARAM_LLD:
    case DEF_VARNOK_PARAM_ULD:
        return within(KOVLINK_DISCRIMINATOR_FULL_SCALE);
    case DEF_VARNOK_PARAM_GAIN:
        // The limit is 7 * 4096 + 4095 = 32767, so every coarse and fine pair within its own
        // limits forms an accepted word.
        return within(KOVLINK_GAIN_COARSE_MAX * 4096 + KOVLINK_GAIN_FINE_MAX);
    case DEF_VARNOK_PARAM_HIGH_VOLTAGE:
        return within(KOVLINK_HIGH_VOLTAGE_RAW_MAX);
    case DEF_VARNOK_PARAM_INTEGRAL_MODE:
        // Only negative values are refused here.
        return within(std::numeric_limits<std::int32_t>::max());
    case DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE:
        return within(KOVLINK_ANALOG_OUTPUT_MODE_MAX);
    case DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN:
        return within(KOVLINK_CPS_TO_VOLTAGE_GAIN_MAX);
    case DEF_VARNOK_PARAM_RESPONSE_TIME:
        return within(KOVLINK_RESPONSE_TIME_MAX);
    case DEF_VARNOK_PARAM_77:
        return true;
    case DEF_VARNOK_PARAM_TTL_PULSE_DURATION:
        return within(KOVLINK_TTL_PULSE_DURATION_MAX);
    default:
        return false;
    }
}

// Both copies of the settings start equal, so until one of them changes, reinsert() alters no
// setting.
SimulatedProbe::SimulatedProbe(const ProbeConfig& config)
    : identity_(config.identity),
      stored_(config.settings),
      current_(config.settings),
      source_(config.source),
      present_(!config.removed)
{
}

void SimulatedProbe::reinsert()
{
    present_ = true;
    // Current settings that differ from the stored ones are dropped, the user id among them.
    current_ = stored_;
}

std::string* SimulatedProbe::text(int parameterId)
{
    switch (parameterId) {
    case DEF_VARNOK_PARAM_PRODUCT_NAME:
        return &identity_.productName;
    case DEF_VARNOK_PARAM_MANUFACTURER:
        return &identity_.manufacturer;
    case DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER:
        return &identity_.serialNumber;
    case DEF_VARNOK_PARAM_FIRMWARE_VERSION:
        return &identity_.firmwareVersion;
    case DEF_VARNOK_PARAM_PRODUCTION_DATE:
        return &identity_.productionDate;
    // The user id is part of the settings, so unlike the texts above it has a stored and a current
    // copy; the pointer leads to the current one.
    case DEF_VARNOK_PARAM_USER_ID:
        return &current_.userId;
    default:
        return nullptr;
    }
}

} // namespace kovlink::sim
