/*
 * Maps a range of counts onto the y axis's units and places the points without a count just below
 * the whole spectrum's automatic range.
 */
#include "analysis/plot/spectrumyrange.h"

#include <algorithm>

namespace {

YRange ordered(double a, double b)
{
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

namespace SpectrumYRange {

YRange shown(const YRange& counts, const PlotUnits& units)
{
    YRange range = ordered(units.yOfCount(counts.bottom), units.yOfCount(counts.top));
    if (range.bottom == range.top) {
        range.bottom -= 1.0;
        range.top += 1.0;
    }
    return range;
}

double belowAxis(double highestCount, int scaleType, const PlotUnits& units)
{
    // autoscaleY's range of the whole spectrum: 0 counts to the rule's top.
    const double top = plotYRangeOfCounts(0.0, highestCount, scaleType).top;
    const YRange automatic = shown({0.0, top}, units);
    const double countHeight = units.yHeightOfCounts(1.0);
    // With intercept 10, slope -2 and a top of 100 counts, the range is -190 to 10 and the result
    // -192.
    return automatic.bottom - (countHeight > 0.0 ? countHeight : 1.0);
}

} // namespace SpectrumYRange
