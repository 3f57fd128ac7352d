/*
 * Turns the extreme counts of a stretch into an axis range: both limits are clamped first, then
 * the clamped top is scaled by the headroom.
 */
#include "common/plotyrange.h"

#include "trazor/ctrazor.h"

#include <cmath>

double plotYTopWithHeadroom(double highest, int scaleType)
{
    switch (scaleType) {
    case CTrazor::stLinear:
        return highest * 1.1;
    case CTrazor::stSquareRoot:
        return highest * 1.21;
    case CTrazor::stLogarithmic:
        return highest * std::pow(10.0, highest < 10000.0 ? 0.275 : 1.1);
    default:
        return highest;
    }
}

YRange plotYRangeOfCounts(double lowestCount, double highestCount, int scaleType)
{
    const double bottom = lowestCount >= 0.8 ? lowestCount : 0.8;
    const double top = highestCount >= 10.0 ? highestCount : 10.0;
    // Counts 0 and 5 on the linear scale give 0.8 to 11.
    return {bottom, plotYTopWithHeadroom(top, scaleType)};
}
