#pragma once

#include <QString>

#include <cmath>

// The units in which the spectrum plots of both programs show their data. A
// channel (one time step of the run) is shown as its number (x mode 0) or as
// the time channel x seconds per channel in the time unit (x mode 1); a count
// is shown as itself (y mode 0) or as the calibrated value intercept + slope
// x count (y mode 1). Time-unit codes are those of common/timeunits.h; any
// code outside 1..9 (the analysis plot starts with -1) counts as seconds.
// The acquisition program's live plot keeps its x in seconds (time unit
// seconds) and lets its engine label the axis in the unit chosen.
//
// A plain value: a plot makes one from its fields whenever it converts, so
// it always converts with the fields as they are now. The conversions are
// inline, for the loops that convert every point of a curve.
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
    double channelToTime(double channel) const { return channel * secondsPerChannel / timeUnitFactor(timeUnit); }
    // t x seconds per unit / seconds per channel; 0 when seconds per channel
    // is not above 0.
    double timeToChannel(double time) const
    {
        return secondsPerChannel > 0.0 ? time * timeUnitFactor(timeUnit) / secondsPerChannel : 0.0;
    }

    // A channel as the x axis shows it, and back.
    double xOfChannel(double channel) const { return xMode == 1 ? channelToTime(channel) : channel; }
    double channelOfX(double x) const { return xMode == 1 ? timeToChannel(x) : x; }

    // The calibrated value of a count, intercept + slope x count, and back;
    // with a slope of 0 every value goes back to 0 counts.
    double calibratedOfCount(double count) const { return intercept + slope * count; }
    double countOfCalibrated(double value) const { return slope == 0.0 ? 0.0 : (value - intercept) / slope; }

    // A count as the y axis shows it, and back.
    double yOfCount(double count) const { return yMode == 1 ? calibratedOfCount(count) : count; }
    double countOfY(double y) const { return yMode == 1 ? countOfCalibrated(y) : y; }
    // The height on the y axis of a span of counts: |slope| x counts on a
    // calibrated axis, whatever the intercept and the sign of the slope.
    double yHeightOfCounts(double counts) const { return yMode == 1 ? std::abs(slope) * counts : counts; }

    // The x range that shows channels a to b whole: a - 0.5 to b + 0.5.
    double xRangeLow(double a) const { return xOfChannel(a - 0.5); }
    double xRangeHigh(double b) const { return xOfChannel(b + 0.5); }

    // The same fields: every conversion gives the same values.
    bool operator==(const PlotUnits& other) const
    {
        return xMode == other.xMode && timeUnit == other.timeUnit && secondsPerChannel == other.secondsPerChannel
            && yMode == other.yMode && intercept == other.intercept && slope == other.slope;
    }
};
