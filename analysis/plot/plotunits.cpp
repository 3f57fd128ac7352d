/*
 * Converts between channels or counts and the values on the axes, each pair of methods being
 * inverse to the other as long as the scale is not zero.
 */
#include "analysis/plot/plotunits.h"

#include "common/timeunits.h"

double PlotUnits::timeUnitFactor(int code)
{
    return TimeUnits::secondsPerUnit(code);
}

QString PlotUnits::timeUnitName(int code)
{
    return TimeUnits::label(code);
}

double PlotUnits::channelToTime(double channel) const
{
    return channel * secondsPerChannel / timeUnitFactor(timeUnit);
}

double PlotUnits::timeToChannel(double time) const
{
    // Guards the division below when the time per channel is not set to a positive value.
    if (secondsPerChannel <= 0.0)
        return 0.0;
    return time * timeUnitFactor(timeUnit) / secondsPerChannel;
}

double PlotUnits::xOfChannel(double channel) const
{
    return xMode == 1 ? channelToTime(channel) : channel;
}

double PlotUnits::channelOfX(double x) const
{
    return xMode == 1 ? timeToChannel(x) : x;
}

double PlotUnits::yOfCount(double count) const
{
    return yMode == 1 ? intercept + slope * count : count;
}

double PlotUnits::countOfY(double y) const
{
    if (yMode != 1)
        return y;
    // With intercept 2 and slope 0.5, 10 counts show as 7 and (7 - 2) / 0.5 gives 10 again. A zero
    // slope shows every count as the intercept, so there is no way back.
    return slope == 0.0 ? 0.0 : (y - intercept) / slope;
}
