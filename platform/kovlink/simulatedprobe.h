// One simulated probe: identity texts, the settings it holds now and those
// stored in its permanent memory, and the source it looks at.
#pragma once

#include "sourcemodel.h"

#include <cstdint>
#include <string>

namespace kovlink::sim {

struct ProbeIdentity {
    std::string productName;
    std::string manufacturer;
    std::string serialNumber;
    std::string firmwareVersion;
    std::string productionDate;
};

struct ProbeSettings {
    std::string userId;
    std::int32_t lld = 100;
    std::int32_t uld = 2047;
    std::int32_t gainWord = 1 * 4096 + 2048;
    std::int32_t highVoltageRaw = 2730;
    std::int32_t integralMode = 0;
    std::int32_t analogOutputMode = 0;
    std::int32_t cpsToVoltageGain = 0;
    std::int32_t responseTime = 0;
    std::int32_t parameter77 = 0;
    std::int32_t ttlPulseDuration = 5;

    DiscriminatorWindow window() const;
};

// The field of an integer probe parameter id, null for other ids.
std::int32_t ProbeSettings::*probeIntegerField(int parameterId);
// Whether a probe accepts `value` for the integer parameter id.
bool probeValueAccepted(int parameterId, std::int32_t value);

struct ProbeConfig {
    int port = 0;
    ProbeIdentity identity;
    ProbeSettings settings; // what the permanent memory holds at start
    Source source;
    bool removed = false;
};

class SimulatedProbe {
public:
    explicit SimulatedProbe(const ProbeConfig& config);

    bool present() const { return present_; }
    void remove() { present_ = false; }
    // Back in the port: it starts again from its permanent memory.
    void reinsert();
    // Power on: the probe starts from its permanent memory.
    void powerOn() { current_ = stored_; }
    void saveSettings() { stored_ = current_; }

    ProbeSettings& current() { return current_; }
    const ProbeSettings& current() const { return current_; }
    ProbeSettings& stored() { return stored_; }
    const ProbeSettings& stored() const { return stored_; }

    // The bytes of a text parameter (64..68, 81), null for other ids.
    std::string* text(int parameterId);
    const Source& source() const { return source_; }

private:
    ProbeIdentity identity_;
    ProbeSettings stored_;
    ProbeSettings current_;
    Source source_;
    bool present_;
};

} // namespace kovlink::sim
