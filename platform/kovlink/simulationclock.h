// The clock the simulation runs on: the wall clock, optionally sped up, or a
// manual clock that moves only when advanced.
#pragma once

#include <chrono>

namespace kovlink::sim {

class SimulationClock {
public:
    SimulationClock();

    // Runs on from the present reading; a speed that is not a positive
    // finite number leaves the clock as it is.
    void useWallClock(double speedFactor);
    // Stands at `startSeconds` until advanced (a non-finite start is ignored).
    void useManualClock(double startSeconds);
    void advance(double seconds); // manual clock only; negative or non-finite: ignored
    double reading() const;

private:
    using Steady = std::chrono::steady_clock;
    bool manual_ = false;
    double speed_ = 1.0;
    double readingAtBase_ = 0.0;
    Steady::time_point base_;
};

} // namespace kovlink::sim
