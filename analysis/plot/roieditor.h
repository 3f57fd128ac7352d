#pragma once

#include "common/plotunits.h"
#include "analysis/plot/roicurves.h"
#include "analysis/roi/roirecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CTrazor;
class QBalloonTip;
class QWidget;

// The operations on the ROI list of an analysis plot, by position in the
// list: statistics and fits, the limits and label dialogs, the fit method,
// deleting, drawing a new ROI over data points, finding the ROI at an x, and
// showing the ROIs (their curves on the engine, roicurves.h, and the info
// balloon). The plot owns the list, the data and the engine; the editor works
// on them in place and tells the plot what to report.
//
// A data point is always found by its channel in the channel vector
// (RoiList), never by its place on the spectrum curve. An ROI that does not
// lie within the data (RoiRecord::isWithin) is left alone by every operation
// but deleteAll. Operations that change the curves repaint the plot.
//
// units and belowAxis give the plot's display units and the y below its
// axis (SpectrumYRange::belowAxis) as they are at each call.
class RoiEditor {
public:
    // What an operation changed, and so what the plot tells its owner.
    enum class Change {
        none,     // nothing the document file holds
        document, // the ROI list (setDocIsChanged)
        report,   // the ROIs as the report shows them (showReport(4) and setDocIsChanged)
    };

    RoiEditor(QWidget& plot, CTrazor& engine, std::vector<RoiRecord>& rois, const std::vector<uint32_t>& channels,
              const std::vector<uint32_t>& counts, std::function<PlotUnits()> units,
              std::function<double()> belowAxis);

    // The data points: the length of the shorter of channels and counts.
    std::size_t pointCount() const;
    // True for a position in the list whose ROI lies within the data.
    bool isEditable(int index) const;
    // The first ROI (in list order, among those within the data) that holds
    // the data point nearest the display x; -1 when none does.
    int roiAt(double x) const;

    void computeStatistics(int index);
    void fit(int index);
    // The seed of the Bayesian sampler for every later fit; none: a fresh one.
    void setSamplerSeed(std::optional<std::uint32_t> seed);

    // The limits dialog, refitting and redrawing live as its boxes move; OK
    // keeps the limits (report), Cancel or closing puts back those the
    // dialog opened with and refits (none).
    Change changeLimits(int index);
    // The label dialog; a text that is blank after trimming changes nothing.
    Change setLabel(int index);
    // The fit method, then a refit (also for the method the ROI has).
    Change setFitMethod(int index, int method);
    Change deleteRoi(int index);
    // Every ROI, those outside the data too (document); none without ROIs.
    Change deleteAll();

    // Drawing with the mouse, by the display x under it: the start appends
    // a new ROI at the point there (and starts the selection curve 20 of the
    // engine), every move takes its end to the point there, the finish keeps
    // it when it spans four points or more (ends in order, fitted, the list
    // sorted by start) and drops it otherwise (report in both cases), and
    // the cancel drops it (none).
    void startDrawing(double x);
    void extendDrawing(double x);
    Change finishDrawing(double x);
    void cancelDrawing();

    // Every ROI curve anew (after the data, the units or the list changed).
    void updateCurves();
    // The info balloon of ROI index at the mouse; an index that is not
    // editable hides any tool tip instead.
    void showInfo(int index, QBalloonTip& balloon) const;

private:
    int pointAt(double x) const;
    RoiCurveData curveData() const;
    void redrawCurves(const std::vector<PointRange>& changed);
    // Sets the limits of ROI index and refits it, redrawing its stretch
    // before and after.
    void moveLimits(int index, int start, int end);

    QWidget& plot;
    CTrazor& engine;
    std::vector<RoiRecord>& rois;
    const std::vector<uint32_t>& channels;
    const std::vector<uint32_t>& counts;
    std::function<PlotUnits()> units;
    std::function<double()> belowAxis;
    RoiCurves curves;
    std::optional<std::uint32_t> samplerSeed;
};
