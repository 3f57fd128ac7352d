/*
 * Takes the reading as a base value plus scaled steady-clock time since a base instant; in manual
 * mode the base value alone is the reading.
 */
#include "simulationclock.h"

#include <cmath>

namespace kovlink::sim {

SimulationClock::SimulationClock() : base_(Steady::now()) {}

double SimulationClock::reading() const
{
    if (manual_)
        return readingAtBase_;
    const std::chrono::duration<double> elapsed = Steady::now() - base_;
    return readingAtBase_ + speed_ * elapsed.count();
}

void SimulationClock::useWallClock(double speedFactor)
{
    if (!std::isfinite(speedFactor) || !(speedFactor > 0.0))
        return;
    // The reading is taken under the old mode and speed before they change; otherwise the clock
    // would jump.
    readingAtBase_ = reading();
    base_ = Steady::now();
    speed_ = speedFactor;
    manual_ = false;
}

void SimulationClock::useManualClock(double startSeconds)
{
    if (!std::isfinite(startSeconds))
        return;
    readingAtBase_ = startSeconds;
    manual_ = true;
}

void SimulationClock::advance(double seconds)
{
    if (manual_ && std::isfinite(seconds) && seconds > 0.0)
        readingAtBase_ += seconds;
}

} // namespace kovlink::sim
