#include "analysis/plot/spectrumyrange.h"

#include "common/plotyrange.h"

#include <algorithm>

namespace {

constexpr double lowestBottom = 0.8;
constexpr double lowestTop = 10.0;

YRange ordered(double a, double b)
{
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

namespace SpectrumYRange {

YRange inCounts(double lowestCount, double highestCount, int scaleType)
{
    const double bottom = lowestCount >= lowestBottom ? lowestCount : lowestBottom;
    const double top = highestCount >= lowestTop ? highestCount : lowestTop;
    return {bottom, plotYTopWithHeadroom(top, scaleType)};
}

YRange countsOf(double lowestShown, double highestShown, const PlotUnits& units)
{
    return ordered(units.countOfY(lowestShown), units.countOfY(highestShown));
}

YRange shown(const YRange& counts, const PlotUnits& units)
{
    YRange range = ordered(units.yOfCount(counts.bottom), units.yOfCount(counts.top));
    if (range.bottom == range.top) {
        range.bottom -= 1.0;
        range.top += 1.0;
    }
    return range;
}

} // namespace SpectrumYRange
