#include "simulationclock.h"

#include <chrono>
#include <cmath>

namespace kovlink::sim {

double SimulationClock::steadySeconds()
{
    const std::chrono::duration<double> sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return sinceStart.count();
}

SimulationClock::SimulationClock() : base_(wallSeconds_()) {}

double SimulationClock::reading() const
{
    if (manual_)
        return readingAtBase_;
    return readingAtBase_ + speed_ * (wallSeconds_() - base_);
}

void SimulationClock::useWallClock(double speedFactor)
{
    if (!std::isfinite(speedFactor) || !(speedFactor > 0.0))
        return;
    readingAtBase_ = reading();
    base_ = wallSeconds_();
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

void SimulationClock::setWallSource(WallSeconds source)
{
    readingAtBase_ = reading();
    wallSeconds_ = source ? source : steadySeconds;
    base_ = wallSeconds_();
}

} // namespace kovlink::sim
