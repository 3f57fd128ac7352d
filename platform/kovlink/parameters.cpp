/*
 * Maps a parameter id to its buffer size, its direction and whether it belongs to a probe. Ids of
 * the same shape share one constant entry, so the switch only groups ids, and checks of size,
 * direction and target can all work from a single lookup.
 */
#include "parameters.h"

#include "kovlink/kovlink.h"

namespace kovlink::sim {

const ParameterInfo* parameterInfo(int id)
{
    using A = ParameterAccess;
    // Static, so the returned pointer stays valid after the call. Because entries are shared,
    // equal pointers do not mean equal ids: LLD and ULD both yield probeValue.
    static const ParameterInfo serial{KOVLINK_UNIT_SERIAL_SIZE, A::ReadOnly, false};
    static const ParameterInfo unitValue{4, A::ReadWrite, false};
    static const ParameterInfo port{4, A::WriteOnly, false};
    static const ParameterInfo record{KOVLINK_MCS_RECORD_SIZE, A::ReadOnly, false};
    static const ParameterInfo probeText{KOVLINK_TEXT_SIZE, A::ReadOnly, true};
    static const ParameterInfo probeValue{4, A::ReadWrite, true};
    static const ParameterInfo countRate{8, A::ReadOnly, true};
    static const ParameterInfo userId{KOVLINK_TEXT_SIZE, A::ReadWrite, true};

    switch (id) {
    case DEF_VARNOK_PARAM_SERIAL_NUMBER:
        return &serial;
    case DEF_VARNOK_PARAM_MAX_STEPS:
    case DEF_VARNOK_PARAM_SCA_POWER:
    case DEF_VARNOK_PARAM_DWELL_TIME:
    case DEF_VARNOK_PARAM_GPIO1_MODE:
    case DEF_VARNOK_PARAM_GPIO2_MODE:
    case DEF_VARNOK_PARAM_ACQ_MODE:
        return &unitValue;
    case DEF_VARNOK_PARAM_PORT:
        return &port;
    case DEF_VARNOK_PARAM_CURRENT_COUNTS:
    case DEF_VARNOK_PARAM_MCS_DATA:
        return &record;
    case DEF_VARNOK_PARAM_PRODUCT_NAME:
    case DEF_VARNOK_PARAM_MANUFACTURER:
    case DEF_VARNOK_PARAM_PROBE_SERIAL_NUMBER:
    case DEF_VARNOK_PARAM_FIRMWARE_VERSION:
    case DEF_VARNOK_PARAM_PRODUCTION_DATE:
        return &probeText;
    case DEF_VARNOK_PARAM_LLD:
    case DEF_VARNOK_PARAM_ULD:
    case DEF_VARNOK_PARAM_GAIN:
    case DEF_VARNOK_PARAM_HIGH_VOLTAGE:
    case DEF_VARNOK_PARAM_INTEGRAL_MODE:
    case DEF_VARNOK_PARAM_ANALOG_OUTPUT_MODE:
    case DEF_VARNOK_PARAM_CPS_TO_VOLTAGE_GAIN:
    case DEF_VARNOK_PARAM_RESPONSE_TIME:
    case DEF_VARNOK_PARAM_77:
    case DEF_VARNOK_PARAM_TTL_PULSE_DURATION:
        return &probeValue;
    case DEF_VARNOK_PARAM_COUNT_RATE:
        return &countRate;
    case DEF_VARNOK_PARAM_USER_ID:
        return &userId;
    // Gaps in the numbering, such as 9 or 79, end here too, so a caller must test for null before
    // reading the entry.
    default:
        return nullptr;
    }
}

} // namespace kovlink::sim
