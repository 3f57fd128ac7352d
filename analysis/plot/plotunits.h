#pragma once

#include <QString>

// The units in which the analysis spectrum plot shows its data. A channel
// (one time step of the run) is shown as its number (x mode 0) or as the time
// channel x seconds per channel in the time unit (x mode 1); a count is shown
// as itself (y mode 0) or as the calibrated value intercept + slope x count
// (y mode 1). Time-unit codes are those of common/timeunits.h; any code
// outside 1..9 (the plot starts with -1) counts as seconds.
//
// A plain value: the plot makes one from its fields whenever it converts, so
// it always converts with the fields as they are now.
struct PlotUnits {
    int xMode = 0;
    int timeUnit = 3;
    double secondsPerChannel = 1.0;
    int yMode = 0;
    double intercept = 0.0;
    double slope = 1.0;

    // Seconds per unit of the code, and its translated name ("ms", "min").
    static double timeUnitFactor(int code);
    static QString timeUnitName(int code);

    // c x seconds per channel / seconds per unit.
    double channelToTime(double channel) const;
    // t x seconds per unit / seconds per channel; 0 when seconds per channel
    // is 0 or less.
    double timeToChannel(double time) const;

    // A channel as the x axis shows it, and back.
    double xOfChannel(double channel) const;
    double channelOfX(double x) const;
    // A count as the y axis shows it, and back; a calibrated value with a
    // slope of 0 goes back to 0 counts.
    double yOfCount(double count) const;
    double countOfY(double y) const;

    // The x range that shows channels a to b whole: a - 0.5 to b + 0.5.
    double xRangeLow(double a) const { return xOfChannel(a - 0.5); }
    double xRangeHigh(double b) const { return xOfChannel(b + 0.5); }
};
