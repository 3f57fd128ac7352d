#pragma once

// The ids of the analysis plot's curves on its engine.
namespace PlotCurve {

constexpr int spectrum = 4;       // the spectrum, with gap points
constexpr int roiCounts = 7;      // the counts inside the ROIs
constexpr int roiBackground = 8;  // the ROI background lines
constexpr int fit = 10;           // the fit curves
constexpr int drawnRoi = 20;      // the ROI being drawn, drawn over the cached layer
constexpr int spare = 101;        // cleared with the ROI curves, holds nothing
constexpr int centroids = 103;    // a marker with a label at each fitted centroid

} // namespace PlotCurve
