#pragma once

#include "common/plotunits.h"
#include "analysis/roi/roirecord.h"

#include <QString>

#include <cstdint>
#include <vector>

class CTrazor;

// What the ROI curves are drawn from: the plot's ROIs and data points (the
// first n of both vectors, n the length of the shorter one) in its display
// units, and the y that lies below its axis (SpectrumYRange::belowAxis).
struct RoiCurveData {
    const std::vector<RoiRecord>& rois;
    const std::vector<uint32_t>& channels;
    const std::vector<uint32_t>& counts;
    PlotUnits units;
    double belowAxis;
};

// A stretch of data points, first to last (both included).
struct PointRange {
    int first = 0;
    int last = -1;
};

// The curves that show the ROIs on the analysis plot's engine:
//   7  the counts of every data point inside an ROI,
//   8  the ROI background line at every such point,
//   10 the fit curve (peak plus background) at every point of a fitted ROI,
//      set only while some ROI has fit data,
//   103 a marker at the fitted centroid of each ROI whose centroid lies in
//      it, with the label "ROI-n[: label] [centroid]".
// Curves 7, 8 and 10 hold one value per data point, in display units; a
// point outside every ROI (or beyond an ROI's background or fit data) has
// the value belowAxis, so the curves drop below the axis between the ROIs
// as the spectrum does across its gaps. Where ROIs overlap, the later one in
// list order shows. Only ROIs that lie within the data (RoiRecord::isWithin)
// are drawn; curve 101 is cleared with the others and holds nothing.
//
// The values are kept here between calls, so a change confined to a few
// points is redrawn at the cost of those points (and of the ROI list), not of
// the whole spectrum.
class RoiCurves {
public:
    // Every curve anew: after the data, the units or the ROI list changed
    // as a whole. With no ROI the curves are left empty.
    void rebuild(CTrazor& engine, const RoiCurveData& data);
    // After ROIs changed only within the given stretches of points (for one
    // ROI its stretch before and after the change): costs the points of the
    // stretches and the number of ROIs. When the data, the units or the
    // value below the axis are not those of the last rebuild, rebuilds
    // instead.
    void redraw(CTrazor& engine, const RoiCurveData& data, const std::vector<PointRange>& changed);

    // The label of ROI index at its centroid, in the plot's x units.
    static QString labelText(const RoiRecord& roi, int index, const PlotUnits& units);

private:
    bool isBuiltFor(const RoiCurveData& data) const;
    // The values of the points first .. last from the ROIs that hold them.
    void writeRange(const RoiCurveData& data, int first, int last);
    // Puts the stretches of values on a curve, the whole curve when it does
    // not hold one value per point yet.
    void putRanges(CTrazor& engine, int curve, const std::vector<double>& values,
                   const std::vector<PointRange>& ranges) const;
    void drawLabels(CTrazor& engine, const RoiCurveData& data) const;

    std::vector<double> x;
    std::vector<double> countValues;
    std::vector<double> backgroundValues;
    std::vector<double> fitValues;
    PlotUnits builtUnits;
    double builtBelowAxis = 0.0;
    bool built = false;
};
