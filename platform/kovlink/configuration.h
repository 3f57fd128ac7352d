// The configuration of the simulated units, read from JSON. The schema is
// described in kovlink_control.h and in the README.
#pragma once

#include "kovlink/kovlink_control.h"
#include "simulatedunit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kovlink::sim {

// A discovery entry beside the units: a foreign device, or a second listing
// of a unit (same name as the unit).
struct DiscoveryEntry {
    std::string name;
    std::string description;
    std::string serial;
    int deviceType = KOVLINK_DEVICE_TYPE_VARNOK6;
};

struct SimulationConfig {
    std::uint64_t seed = 1;
    // Speed of the wall clock the simulation runs on, when the configuration
    // gives one (demonstrations: 20 runs twenty simulated seconds a second).
    std::optional<double> clockSpeed;
    std::vector<UnitConfig> units;
    std::vector<DiscoveryEntry> extraDevices;
    std::vector<control::Fault> faults;
};

// False, with a message naming the offending item, for a text that is no
// valid configuration.
bool parseConfiguration(const std::string& json, SimulationConfig* config, std::string* error);

const std::string& defaultConfigurationText();

} // namespace kovlink::sim
