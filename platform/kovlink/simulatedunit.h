// One simulated acquisition unit: its unit parameters, six ports with their
// probes, and its multichannel-scaling counter.
#pragma once

#include "simulatedprobe.h"
#include "stepcounter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kovlink::sim {

struct UnitConfig {
    std::string serial;
    std::string name;        // what discovery lists and OpenDevice takes
    std::string description; // the middle text of discovery
    int deviceType = KOVLINK_DEVICE_TYPE_VARNOK6;
    std::string chain = "A"; // units wired together; see SimulatedUnit::isSlave
    bool slave = false;
    float dwellTime = 1.0f;
    std::uint32_t maxSteps = 0;
    bool scaPower = false;
    bool unplugged = false;
    std::vector<ProbeConfig> probes;
};

class SimulatedUnit final : public CountingSources {
public:
    SimulatedUnit(const UnitConfig& config, std::uint64_t seed);

    const std::string& serial() const { return config_.serial; }
    const std::string& name() const { return config_.name; }
    const std::string& description() const { return config_.description; }
    int deviceType() const { return config_.deviceType; }
    const std::string& chain() const { return config_.chain; }

    bool plugged = true;
    int openHandle = 0; // 0 while not open
    int statusOverride = -1;

    // Parameter access once the call itself is well-formed (id known, size
    // and direction right, buffer present). `now` is the simulation time;
    // `master` is the unit a slave follows (null for a master, or a slave
    // without one).
    int read(int parameterId, void* buffer, double now, const SimulatedUnit* master);
    int write(int parameterId, const void* buffer);
    int saveSettings();
    int selectedPort() const { return selectedPort_; }
    // The port a probe call addresses, or a port selection writes; -1 for
    // other calls.
    int portAddressed(int parameterId, const void* buffer, int size) const;

    // Acquisition. A slave counts on the step boundaries of its master and
    // waits while its master does not count.
    bool isSlave() const { return acquisitionMode_ == KOVLINK_ACQ_MODE_SLAVE; }
    bool started() const { return started_; }
    // Steps the run may still count: up to the step count for a master in
    // mode 3 with a step count, else up to the largest step index. At 0 the
    // run is complete and cannot go on before ClearAll.
    double stepsLeft() const;
    bool runComplete() const { return stepsLeft() <= 0.0; }
    // Whether a step is in progress: the unit has been started since its
    // last ClearAll and its run can go on. A slave counts its master's steps,
    // so it has one only while its master (when it follows one) has one too:
    // once the master's run is complete, no unit of the chain counts a step.
    bool hasStepInProgress(const SimulatedUnit* master) const;
    int start();
    void stop() { started_ = false; }
    void clear();
    // The status word; `masterCounting` tells a slave whether its master counts.
    int status(bool masterCounting) const;

    StepCounter& counter() { return counter_; }
    const StepCounter& counter() const { return counter_; }
    // The master this slave followed last (null before it followed one).
    const SimulatedUnit* followedMaster = nullptr;

    // Direct state for the control interface.
    SimulatedProbe* probe(int port);
    bool scaPower() const { return scaPower_; }
    bool unitValue(int parameterId, std::uint32_t* value) const;
    // The counting conditions of a port changed (settings, power, presence).
    void countingChanged(int port);
    double meanCountRate(int port) const;

    // CountingSources
    double fractionCounted(int port) const override;
    double pulsesBetween(int port, double from, double to) const override;
    RandomKey segmentKey(int port, std::uint32_t step, std::uint32_t segment) const override;

private:
    int readProbe(int parameterId, void* buffer, double now);
    int writeProbe(int parameterId, const void* buffer);
    int writeUnitValue(int parameterId, std::uint32_t value);
    int probeAccess(SimulatedProbe** probe);
    void setScaPower(bool on);
    void recordStep(std::uint8_t* buffer, bool present, const McsStep& step) const;
    void stopWhenComplete();

    UnitConfig config_;
    std::uint64_t seed_;
    std::uint64_t serialHash_;
    std::array<std::unique_ptr<SimulatedProbe>, KOVLINK_PORT_COUNT> probes_;

    int selectedPort_ = 0;
    bool scaPower_ = false;
    float dwellTime_;
    std::uint32_t maxSteps_;
    std::uint32_t gpio1Mode_;
    std::uint32_t gpio2Mode_;
    std::uint32_t acquisitionMode_;

    bool started_ = false;
    bool hasRun_ = false; // started since the last ClearAll
    StepCounter counter_;
};

} // namespace kovlink::sim
