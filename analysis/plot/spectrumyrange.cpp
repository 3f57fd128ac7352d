/*
 * Converts shown y values to counts and a range in counts back to shown values, sorting the ends
 * after each conversion because a negative slope swaps them.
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

YRange countsOf(double lowestShown, double highestShown, const PlotUnits& units)
{
    return ordered(units.countOfY(lowestShown), units.countOfY(highestShown));
}

YRange shown(const YRange& counts, const PlotUnits& units)
{
    YRange range = ordered(units.yOfCount(counts.bottom), units.yOfCount(counts.top));
    // Equal counts end up here too: 5 to 5 becomes 4 to 6.
    if (range.bottom == range.top) {
        range.bottom -= 1.0;
        range.top += 1.0;
    }
    return range;
}

} // namespace SpectrumYRange
