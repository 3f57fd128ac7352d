// The multichannel-scaling counter of one unit: the step in progress, the
// queue of finished steps and the ground truth of the run.
//
// Positions are run times in seconds (the time the unit has counted since
// its last ClearAll; a slave counts on its master's run time). Each port's
// step in progress is made of segments of constant counting conditions. A
// segment draws its whole count at once, Poisson-distributed with the pulses
// its probe counts between the segment's begin and the planned end of the
// step; while the segment runs, the count so far is a fixed random thinning
// of that total by the share of pulses expected so far. So the counts of a
// step never depend on how often they are read, only grow while it runs and
// end at its finished count. A segment is closed early (its count is then
// the thinning at that point) only when the counting conditions change.
#pragma once

#include "kovlink/kovlink_control.h"
#include "randomdraws.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace kovlink::sim {

using PortCounts = std::array<std::uint32_t, KOVLINK_PORT_COUNT>;

struct McsStep {
    std::uint32_t index = 0;
    PortCounts counts{};
};

// What the counter needs to know of the probes of its unit.
class CountingSources {
public:
    virtual ~CountingSources() = default;
    // The share of the source's pulses that the port counts now (0 when the
    // port counts nothing).
    virtual double fractionCounted(int port) const = 0;
    // The source pulses of the port between two run times.
    virtual double pulsesBetween(int port, double from, double to) const = 0;
    virtual RandomKey segmentKey(int port, std::uint32_t step, std::uint32_t segment) const = 0;
};

class StepCounter {
public:
    // Finished steps waiting to be read; when full, the oldest is dropped.
    static constexpr std::size_t queueCapacity = control::finishedRecordCapacity;
    // Steps of a run whose counts are kept as ground truth.
    static constexpr std::size_t truthCapacity = control::groundTruthStepCapacity;

    // An empty run: step 0 at run time 0, planned to end after `dwell`.
    void reset(double dwell, const CountingSources& sources);

    std::uint32_t step() const { return step_; }
    double position() const { return position_; }
    double stepEnd() const { return stepEnd_; }
    // The planned end of step `index` (not before the step in progress) on the
    // unit's own timing.
    double plannedEndOf(std::uint32_t index) const;
    // The number of steps that finish on the unit's own timing by run time
    // `position`, the step in progress included.
    double stepsFinishingBy(double position) const;

    // A new dwell time: for the steps not yet begun, and for the step in
    // progress when it has counted nothing yet.
    void setDwell(double dwell, const CountingSources& sources);
    // The unit takes over its own timing (it becomes a master): the step in
    // progress ends once it has counted `dwell` in all.
    void takeOwnTiming(double dwell, const CountingSources& sources);

    // Counts on to `position` (not beyond the end of the step in progress).
    void countTo(double position);
    // Finishes the step in progress (the position is at its end) and begins
    // the next, planned to end at `nextEnd`.
    void finishStep(double nextEnd, const CountingSources& sources);
    // Passes over `count` finished steps without counting them (they would
    // only be dropped from the full queue); the step in progress then runs
    // from `begin` to `end`.
    void passOver(std::uint32_t count, double begin, double end, const CountingSources& sources);
    // The counting conditions of `port` changed.
    void resegment(int port, const CountingSources& sources);
    // Counting goes on at another position towards another end (a slave that
    // follows a master after a pause or a change of master).
    void reposition(double position, double end, const CountingSources& sources);

    McsStep inProgress(const CountingSources& sources) const;
    bool takeFinished(McsStep* step);
    std::size_t queued() const { return queue_.size(); }
    std::uint64_t dropped() const { return dropped_; }
    const std::vector<PortCounts>& truth() const { return truth_; }

private:
    struct Segment {
        double begin = 0.0;
        double end = 0.0;
        double fraction = 0.0;
        std::uint64_t pulses = 0;
        std::uint32_t index = 0;
    };
    struct PortState {
        std::uint64_t closed = 0; // counts of the closed segments of the step
        Segment segment;
    };
    struct Timing {
        double begin = 0.0; // run time at which step `firstStep` begins
        std::uint32_t firstStep = 0;
        double dwell = 1.0;
    };

    Segment openSegment(int port, double begin, double end, double fraction, std::uint32_t index,
                        const CountingSources& sources) const;
    std::uint64_t countedSoFar(int port, const Segment& segment, double position,
                               const CountingSources& sources) const;
    void reopenAll(double begin, double end, const CountingSources& sources);
    void enqueue(const McsStep& step);

    std::uint32_t step_ = 0;
    double position_ = 0.0;
    double stepEnd_ = 1.0;
    double countedInStep_ = 0.0;
    Timing timing_;
    std::array<PortState, KOVLINK_PORT_COUNT> ports_{};
    std::deque<McsStep> queue_;
    std::uint64_t dropped_ = 0;
    std::vector<PortCounts> truth_;
};

} // namespace kovlink::sim
