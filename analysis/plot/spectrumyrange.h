#pragma once

#include "common/plotunits.h"
#include "common/plotyrange.h"

// The y range of the analysis plot for a stretch of its spectrum, as a bottom
// and a top.
//
// The rule works in counts (plotYRangeOfCounts, common/plotyrange.h). The
// automatic y range runs from 0 counts to its top.
//
// On a calibrated axis the curve holds calibrated values. The rule runs on
// the counts of the stretch and both ends go through the calibration, so the
// calibrated plot frames its curve exactly as the plot in counts frames the
// counts, whatever the sign of intercept and slope: a negative slope turns
// the axis over and the ends are swapped, so the bottom stays below the top.
// A slope of 0 shows every count at the intercept; its range is the
// intercept - 1 to the intercept + 1.
namespace SpectrumYRange {

// A range in counts as the y axis shows it, bottom below top.
YRange shown(const YRange& counts, const PlotUnits& units);

// The y of the points that stand for no count (the gap points of the
// spectrum curve, the ROI curves between the ROIs), for a spectrum whose
// highest count is highestCount on the scale type: one count's height
// (|slope| on a calibrated axis, 1 with a slope of 0) below the bottom of
// the automatic range of the whole spectrum. The automatic range of any
// stretch of it has its bottom there or higher, so these points lie just
// below the axis and the line drops out of the plot, whatever the sign of
// the slope: -1 counts on the counts axis and on a rising calibration, and
// below the value of the highest count (with its headroom) on a falling one.
double belowAxis(double highestCount, int scaleType, const PlotUnits& units);

} // namespace SpectrumYRange
