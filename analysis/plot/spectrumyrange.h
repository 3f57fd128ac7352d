#pragma once

#include "common/plotunits.h"
#include "common/plotyrange.h"

// The y range of the analysis plot for a stretch of its spectrum, as a bottom
// and a top.
//
// The rule works in counts (plotYRangeOfCounts, common/plotyrange.h). The
// automatic y range runs from 0 counts to its top.
//
// On a calibrated axis the curve holds calibrated values. They are taken back
// to counts, the rule runs in counts, and both ends go through the
// calibration again, so the calibrated plot frames its curve exactly as the
// plot in counts frames the counts, whatever the sign of intercept and slope:
// a negative slope turns the axis over and the ends are swapped, so the
// bottom stays below the top. A slope of 0 shows every count at the
// intercept; its range is the intercept - 1 to the intercept + 1.
namespace SpectrumYRange {

// The lowest and highest count that the lowest and highest shown y of a
// stretch stand for (in order).
YRange countsOf(double lowestShown, double highestShown, const PlotUnits& units);

// A range in counts as the y axis shows it, bottom below top.
YRange shown(const YRange& counts, const PlotUnits& units);

} // namespace SpectrumYRange
