/*
 * Answers the time-unit lookups of PlotUnits by passing the code to TimeUnits.
 */
#include "common/plotunits.h"

#include "common/timeunits.h"

double PlotUnits::timeUnitFactor(int code)
{
    return TimeUnits::secondsPerUnit(code);
}

QString PlotUnits::timeUnitName(int code)
{
    return TimeUnits::label(code);
}
