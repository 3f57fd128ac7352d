// The clock the simulation runs on: the wall clock, optionally sped up, or a
// manual clock that moves only when advanced.
#pragma once

namespace kovlink::sim {

class SimulationClock {
public:
    // The seconds that the wall clock counts from: the steady clock's by
    // default. A test gives a source of its own (setWallSource) to drive the
    // wall clock without waiting for it.
    using WallSeconds = double (*)();
    static double steadySeconds();

    SimulationClock();

    // Runs on from the present reading; a speed that is not a positive
    // finite number leaves the clock as it is.
    void useWallClock(double speedFactor);
    // Stands at `startSeconds` until advanced (a non-finite start is ignored).
    void useManualClock(double startSeconds);
    void advance(double seconds); // manual clock only; negative or non-finite: ignored
    double reading() const;

    // The wall clock runs on from its present reading by the seconds of
    // source (null: the steady clock again).
    void setWallSource(WallSeconds source);

private:
    WallSeconds wallSeconds_ = steadySeconds;
    bool manual_ = false;
    double speed_ = 1.0;
    double readingAtBase_ = 0.0;
    double base_ = 0.0; // the wall source's seconds at readingAtBase_
};

} // namespace kovlink::sim
