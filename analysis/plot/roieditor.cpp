/*
 * Carries out the user's changes to the ROI list of the analysis plot: limits, label, fit method,
 * deletion and drawing a new ROI with the mouse. An edit that affects a fit changes the record
 * first, then fits it, then redraws the points it covered before and after, since the curves are
 * drawn from the stored fit data. While an ROI is being drawn it is the last entry of the list,
 * from startDrawing until finishDrawing or cancelDrawing. The returned Change tells the caller
 * what kind of update the edit calls for.
 */
#include "analysis/plot/roieditor.h"

#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/plotcurveids.h"
#include "analysis/plot/roidialogs.h"
#include "analysis/roi/roifit.h"
#include "analysis/plot/roiinfo.h"
#include "analysis/plot/roilist.h"
#include "analysis/roi/roistatistics.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

#include <QCursor>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

PointRange rangeOf(const RoiRecord& roi)
{
    return {roi.startIndex, roi.endIndex};
}

} // namespace

// units and belowAxis are functions, asked at each use, so the editor needs no notice when the
// display units change.
RoiEditor::RoiEditor(QWidget& plotWidget, CTrazor& plotEngine, std::vector<RoiRecord>& roiList,
                     const std::vector<uint32_t>& channelVector, const std::vector<uint32_t>& countVector,
                     std::function<PlotUnits()> unitsNow, std::function<double()> belowAxisNow)
    : plot(plotWidget), engine(plotEngine), rois(roiList), channels(channelVector), counts(countVector),
      units(std::move(unitsNow)), belowAxis(std::move(belowAxisNow))
{
}

std::size_t RoiEditor::pointCount() const
{
    return std::min(channels.size(), counts.size());
}

// Menu actions and dialogs pass an index that may be negative or no longer in the list; the public
// edits of one ROI check it here before they touch the record.
bool RoiEditor::isEditable(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < rois.size() &&
           rois[static_cast<std::size_t>(index)].isWithin(pointCount());
}

// Takes x in display units: at 0.5 s per channel on a time axis in seconds, x = 30 looks for the
// point nearest channel 60. Callers treat a negative result as no point.
int RoiEditor::pointAt(double x) const
{
    return RoiList::nearestPoint(channels, units().channelOfX(x));
}

int RoiEditor::roiAt(double x) const
{
    return RoiList::roiAtPoint(rois, pointAt(x), pointCount());
}

// ------------------------------------------------------- statistics, fits

void RoiEditor::computeStatistics(int index)
{
    if (isEditable(index))
        computeRoiStatistics(rois[static_cast<std::size_t>(index)], counts);
}

void RoiEditor::fit(int index)
{
    if (isEditable(index))
        fitRoi(rois[static_cast<std::size_t>(index)], channels, counts, samplerSeed);
}

void RoiEditor::setSamplerSeed(std::optional<std::uint32_t> seed)
{
    samplerSeed = seed;
}

// -------------------------------------------------------------- editing

void RoiEditor::moveLimits(int index, int start, int end)
{
    // The index is not checked here, so callers ask isEditable first.
    RoiRecord& roi = rois[static_cast<std::size_t>(index)];
    // Copied before the limits change, because the points the ROI leaves need redrawing too.
    // Moving 10..20 to 15..30 redraws both stretches, and 10..14 drop below the axis.
    const PointRange before = rangeOf(roi);
    RoiList::setLimits(roi, start, end, channels);
    fit(index);
    redrawCurves({before, rangeOf(roi)});
}

RoiEditor::Change RoiEditor::changeLimits(int index)
{
    if (!isEditable(index))
        return Change::none;
    const PointRange opened = rangeOf(rois[static_cast<std::size_t>(index)]);
    const RoiList::LimitBounds bounds = RoiList::limitBounds(rois, index, pointCount());
    QPointer<RoiLimitsDialog> dialog =
        new RoiLimitsDialog(&plot, index + 1, bounds.lowest, bounds.highest, opened.first, opened.last);
    // Each step in the dialog is applied and fitted at once, so the plot shows the result while
    // the user tries limits. The index is checked again because the list can change while the
    // dialog's event loop runs.
    QObject::connect(dialog, &RoiLimitsDialog::limitsChanged, &plot, [this, index](int start, int end) {
        if (isEditable(index))
            moveLimits(index, start, end);
    });
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) // the plot went away while the dialog ran
        return Change::none;
    delete dialog;
    // Nothing is left to apply on OK, as the last change of the boxes has already been made.
    if (accepted)
        return Change::report;
    // Cancel puts back the limits from before the dialog and fits again, since the trial steps
    // have replaced the fit.
    if (isEditable(index))
        moveLimits(index, opened.first, opened.last);
    return Change::none;
}

RoiEditor::Change RoiEditor::setLabel(int index)
{
    if (!isEditable(index))
        return Change::none;
    QPointer<RoiLabelDialog> dialog = new RoiLabelDialog(&plot, index + 1, rois[static_cast<std::size_t>(index)].label);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return Change::none;
    // Read before the dialog is deleted. An empty text leaves the old label in place.
    const QString label = dialog->label();
    delete dialog;
    if (!accepted || label.isEmpty() || !isEditable(index))
        return Change::none;
    rois[static_cast<std::size_t>(index)].label = label;
    // No point changes its value, but redraw writes the centroid labels anew even for an empty
    // list of stretches.
    redrawCurves({});
    return Change::report;
}

RoiEditor::Change RoiEditor::setFitMethod(int index, int method)
{
    if (!isEditable(index))
        return Change::none;
    // The method reaches the fit only through the record, so it must be stored first.
    rois[static_cast<std::size_t>(index)].fitMethod = method;
    fit(index);
    redrawCurves({rangeOf(rois[static_cast<std::size_t>(index)])});
    return Change::report;
}

RoiEditor::Change RoiEditor::deleteRoi(int index)
{
    if (!isEditable(index))
        return Change::none;
    // Copied before the erase, which moves the later ROIs down by one place and so also lowers the
    // numbers in their labels.
    const PointRange removed = rangeOf(rois[static_cast<std::size_t>(index)]);
    rois.erase(rois.begin() + index);
    redrawCurves({removed});
    return Change::report;
}

RoiEditor::Change RoiEditor::deleteAll()
{
    if (rois.empty())
        return Change::none;
    rois.clear();
    updateCurves();
    return Change::document;
}

// -------------------------------------------------------------- drawing

void RoiEditor::startDrawing(double x)
{
    const int index = pointAt(x);
    RoiRecord roi;
    roi.startIndex = roi.endIndex = index;
    // Without data there is no point: the index is then negative and the channels stay 0.
    roi.startChannel = roi.endChannel = index >= 0 ? static_cast<int32_t>(channels[static_cast<std::size_t>(index)]) : 0;
    roi.curveId = PlotCurve::drawnRoi;
    rois.push_back(roi);

    const QColor colour = AnalyzerSettings::roiSelectionColor.read();
    engine.removeCurve(PlotCurve::drawnRoi);
    engine.addLinkedCurveData(x, PlotCurve::drawnRoi, PlotCurve::spectrum);
    engine.setLineAttribute(CTrazor::ltFilled, colour, 1, PlotCurve::drawnRoi);
    engine.setMarkerAttribute(CTrazor::mtNone, colour, 1, PlotCurve::drawnRoi);
}

void RoiEditor::extendDrawing(double x)
{
    engine.addLinkedCurveData(x, PlotCurve::drawnRoi, PlotCurve::spectrum);
    const int index = pointAt(x);
    // Only the end follows the cursor. Dragging to the left leaves it below the start until
    // finishDrawing puts the two in order.
    if (!rois.empty() && index >= 0)
        RoiList::setLimits(rois.back(), rois.back().startIndex, index, channels);
}

RoiEditor::Change RoiEditor::finishDrawing(double x)
{
    std::vector<PointRange> changed;
    if (!rois.empty()) {
        RoiRecord& roi = rois.back();
        const int index = pointAt(x);
        if (index >= 0)
            RoiList::setLimits(roi, roi.startIndex, index, channels);
        // Fewer than four points make no ROI.
        if (std::llabs(static_cast<long long>(roi.endIndex) - roi.startIndex) < 3) {
            rois.pop_back();
        } else {
            // Done before the stretch is noted and the fit made, because redraw discards a stretch
            // whose last point is below its first. A drag from 50 to 40 becomes 40..50.
            if (roi.endIndex < roi.startIndex) {
                std::swap(roi.startIndex, roi.endIndex);
                std::swap(roi.startChannel, roi.endChannel);
            }
            changed.push_back(rangeOf(roi));
            // The fit comes before the sort, as the new ROI is sure to be the last entry only
            // until then. The noted stretch holds point indices, not a place in the list, so it
            // stays valid.
            fit(static_cast<int>(rois.size()) - 1);
            std::sort(rois.begin(), rois.end(),
                      [](const RoiRecord& a, const RoiRecord& b) { return a.startIndex < b.startIndex; });
        }
    }
    engine.clearCurve(PlotCurve::drawnRoi);
    redrawCurves(changed);
    return Change::report;
}

void RoiEditor::cancelDrawing()
{
    engine.clearCurve(PlotCurve::drawnRoi);
    // Removes the last entry whatever it is, so this must be called only between startDrawing and
    // finishDrawing; at another time a finished ROI would be lost.
    if (!rois.empty())
        rois.pop_back();
    plot.update();
}

// --------------------------------------------------------- curves, balloon

RoiCurveData RoiEditor::curveData() const
{
    // The result refers to the editor's vectors and holds the units of this moment, so it is made
    // afresh for each drawing and not kept.
    return RoiCurveData{rois, channels, counts, units(), belowAxis()};
}

void RoiEditor::updateCurves()
{
    curves.rebuild(engine, curveData());
    plot.update();
}

void RoiEditor::redrawCurves(const std::vector<PointRange>& changed)
{
    curves.redraw(engine, curveData(), changed);
    plot.update();
}

void RoiEditor::showInfo(int index, QBalloonTip& balloon) const
{
    if (!isEditable(index)) {
        // An empty text makes Qt hide a tool tip that is still showing.
        QToolTip::showText(QPoint(0, 0), QString());
        return;
    }
    const RoiRecord& roi = rois[static_cast<std::size_t>(index)];
    balloon.showBalloon(RoiInfo::title(roi, index), RoiInfo::html(roi, units(), balloon.storedTextColor()),
                        QCursor::pos(), -1);
}
