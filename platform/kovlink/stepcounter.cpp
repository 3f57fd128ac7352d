/*
 * Keeps one step in progress per unit and moves it along run time, with the random counts fixed by
 * keys instead of by the order of calls. countTo() advances the position, and once it stands at
 * the step's end finishStep() stores the totals and opens the next segments. Changes of dwell,
 * position or conditions close the running segments at the present position and open new ones
 * under the next segment index. The key uses the step number and that index, so both must be up to
 * date before a segment is opened.
 */
#include "stepcounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kovlink::sim {

namespace {

constexpr std::uint64_t thinningSalt = 0x7468696e;

// Clamps at the 32-bit maximum, as a plain cast would wrap a huge count to a small one.
std::uint32_t saturated(std::uint64_t count)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

void StepCounter::reset(double dwell, const CountingSources& sources)
{
    step_ = 0;
    position_ = 0.0;
    countedInStep_ = 0.0;
    timing_ = Timing{0.0, 0, dwell};
    stepEnd_ = dwell;
    queue_.clear();
    dropped_ = 0;
    truth_.clear();
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port)
        ports_[port] = PortState{0, openSegment(port, 0.0, stepEnd_, sources.fractionCounted(port), 0, sources)};
}

// With timing begin 10, first step 4 and dwell 2, step 6 ends at 10 + (6 - 4 + 1) * 2 = 16.
double StepCounter::plannedEndOf(std::uint32_t index) const
{
    if (index <= step_)
        return stepEnd_;
    return timing_.begin + (static_cast<double>(index) - timing_.firstStep + 1.0) * timing_.dwell;
}

// The step in progress is counted apart, since its end need not fall on the regular timing. With
// begin 0, first step 0, dwell 2 and step 1 ending at 4, position 7 gives floor(3.5) - 1 = 2 as
// the last finished step, hence two steps.
double StepCounter::stepsFinishingBy(double position) const
{
    if (position < stepEnd_)
        return 0.0;
    const double lastFinishing = std::floor((position - timing_.begin) / timing_.dwell) + timing_.firstStep - 1.0;
    return 1.0 + std::max(0.0, lastFinishing - step_);
}

void StepCounter::setDwell(double dwell, const CountingSources& sources)
{
    // A step that has counted keeps its end, and the new dwell is anchored there for the step
    // after it.
    if (countedInStep_ > 0.0) {
        timing_ = Timing{stepEnd_, step_ + 1, dwell};
        return;
    }
    timing_ = Timing{position_, step_, dwell};
    if (position_ + dwell != stepEnd_)
        reopenAll(position_, position_ + dwell, sources);
}

void StepCounter::takeOwnTiming(double dwell, const CountingSources& sources)
{
    // Time already counted is credited: with 0.5 s counted at position 10, a dwell of 2 ends the
    // step at 11.5. If more than the dwell has been counted, the step ends at once.
    const double end = position_ + std::max(0.0, dwell - countedInStep_);
    timing_ = Timing{end, step_ + 1, dwell};
    if (end != stepEnd_)
        reopenAll(position_, end, sources);
}

// Draws nothing and never moves back; the counts follow from the position when they are read.
void StepCounter::countTo(double position)
{
    position = std::min(position, stepEnd_);
    if (position > position_) {
        countedInStep_ += position - position_;
        position_ = position;
    }
}

void StepCounter::finishStep(double nextEnd, const CountingSources& sources)
{
    McsStep finished;
    finished.index = step_;
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        PortState& state = ports_[port];
        // At the end of the step the segment's whole draw counts, so no thinning is needed.
        finished.counts[port] = saturated(state.closed + state.segment.pulses);
    }
    enqueue(finished);
    if (truth_.size() < truthCapacity)
        truth_.push_back(finished.counts);

    // The step number moves on before openSegment() runs, because the random key is made from it.
    ++step_;
    position_ = stepEnd_;
    countedInStep_ = 0.0;
    const double begin = stepEnd_;
    stepEnd_ = nextEnd;
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        PortState& state = ports_[port];
        // Nothing changed the conditions since the last segment began.
        state = PortState{0, openSegment(port, begin, nextEnd, state.segment.fraction, 0, sources)};
    }
}

// The skipped steps raise the dropped total but enter neither the queue nor the ground truth.
void StepCounter::passOver(std::uint32_t count, double begin, double end, const CountingSources& sources)
{
    step_ += count;
    dropped_ += count;
    position_ = begin;
    countedInStep_ = 0.0;
    stepEnd_ = end;
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        PortState& state = ports_[port];
        state = PortState{0, openSegment(port, begin, end, state.segment.fraction, 0, sources)};
    }
}

void StepCounter::resegment(int port, const CountingSources& sources)
{
    PortState& state = ports_[port];
    const double fraction = sources.fractionCounted(port);
    if (fraction == state.segment.fraction)
        return;
    const Segment& old = state.segment;
    // Nothing has been counted in this segment yet, so it is replaced under its own index instead
    // of being closed.
    if (position_ <= old.begin) {
        state.segment = openSegment(port, old.begin, old.end, fraction, old.index, sources);
        return;
    }
    // `old` refers to the segment that the next statement overwrites, so its count has to be added
    // first.
    state.closed += countedSoFar(port, old, position_, sources);
    state.segment = openSegment(port, position_, old.end, fraction, old.index + 1, sources);
}

void StepCounter::reposition(double position, double end, const CountingSources& sources)
{
    reopenAll(position, end, sources);
}

void StepCounter::reopenAll(double begin, double end, const CountingSources& sources)
{
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        PortState& state = ports_[port];
        const Segment& old = state.segment;
        std::uint32_t index = old.index;
        if (position_ > old.begin) {
            state.closed += countedSoFar(port, old, position_, sources);
            ++index;
        }
        state.segment = openSegment(port, begin, end, sources.fractionCounted(port), index, sources);
    }
    // Moved only after the loop, because the ports close their segments at the old position. The
    // time counted in the step is left alone, so it still stands after a jump.
    position_ = begin;
    stepEnd_ = end;
}

McsStep StepCounter::inProgress(const CountingSources& sources) const
{
    McsStep current;
    current.index = step_;
    for (int port = 0; port < KOVLINK_PORT_COUNT; ++port) {
        const PortState& state = ports_[port];
        current.counts[port] = saturated(state.closed + countedSoFar(port, state.segment, position_, sources));
    }
    return current;
}

bool StepCounter::takeFinished(McsStep* step)
{
    if (queue_.empty())
        return false;
    *step = queue_.front();
    queue_.pop_front();
    return true;
}

StepCounter::Segment StepCounter::openSegment(int port, double begin, double end, double fraction,
                                              std::uint32_t index, const CountingSources& sources) const
{
    Segment segment{begin, end, fraction, 0, index};
    if (fraction > 0.0 && end > begin) {
        RandomStream stream(sources.segmentKey(port, step_, index));
        segment.pulses = poissonCount(fraction * sources.pulsesBetween(port, begin, end), stream);
    }
    return segment;
}

std::uint64_t StepCounter::countedSoFar(int port, const Segment& segment, double position,
                                        const CountingSources& sources) const
{
    if (segment.pulses == 0 || position <= segment.begin)
        return 0;
    if (position >= segment.end)
        return segment.pulses;
    // The share follows the expected pulses, not the time: if 30 of 40 expected pulses fall before
    // `position`, it is 0.75 even when little time has passed.
    const double expected = sources.pulsesBetween(port, segment.begin, segment.end);
    const double share = expected > 0.0
        ? sources.pulsesBetween(port, segment.begin, position) / expected
        : (position - segment.begin) / (segment.end - segment.begin);
    // The same key at each reading makes the result repeatable, and the child key sets it apart
    // from the draw of the total.
    return thinnedCount(segment.pulses, share,
                        sources.segmentKey(port, step_, segment.index).child(thinningSalt));
}

void StepCounter::enqueue(const McsStep& step)
{
    if (queue_.size() == queueCapacity) {
        queue_.pop_front();
        ++dropped_;
    }
    queue_.push_back(step);
}

} // namespace kovlink::sim
