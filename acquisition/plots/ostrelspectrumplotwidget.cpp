/*
 * Takes in counts, keeps the engine's curve in step with them and decides how much of the widget
 * is repainted. Each count goes both to the pending points, which live until a save is confirmed,
 * and to the shown window, so clearing one leaves the other alone. New counts only mark the curve
 * stale; bringCurveUpToDate later runs the refresh, which hands over the points, then sets the x
 * range and fits y. A selection drag holds this refresh back. Code that reads the engine's scale
 * or data must therefore bring the curve up to date first.
 */
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/plotexports.h"
#include "common/plotimageexport.h"
#include "acquisition/plots/spectrafilepart.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

#include <QRegion>

#include <algorithm>

OstrelSpectrumPlotWidget::OstrelSpectrumPlotWidget(QWidget* parent)
    : QWidget(parent), trazorEngine(std::make_unique<CTrazor>()), curveX(SpectrumDataWindow::length),
      curveY(SpectrumDataWindow::length)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is down, and the tracer could not
    // follow a free pointer.
    setMouseTracking(true);
    // Created before readScaleSettings, which ends in applySettings and uses the balloon there.
    balloon = new QBalloonTip(this, QBalloonTip::AcquisitionSettings);
    installEventFilter(balloon);
    readScaleSettings();
    initialRefresh();
    rois.clear();
    timeXAxis = true;
}

OstrelSpectrumPlotWidget::~OstrelSpectrumPlotWidget() = default;

QSize OstrelSpectrumPlotWidget::sizeHint() const
{
    return QSize(-400, -300);
}

// ------------------------------------------------------------------- data

void OstrelSpectrumPlotWidget::addDataPoint(quint32 step, uint count)
{
    pending.set(step, count);
    if (!counts.add(step, count))
        return; // a step below the window is only kept for the file
    changedSteps.include(step);
    requestRefresh();
}

void OstrelSpectrumPlotWidget::addDataPoint(int index, uint count)
{
    // Tested before the cast, which would turn -1 into step 4294967295.
    if (index >= 0)
        addDataPoint(static_cast<quint32>(index), count);
    else
        requestRefresh();
}

void OstrelSpectrumPlotWidget::clearSpectrum()
{
    trazorEngine->clearCurve(spectrumCurve);
    counts.clear();
    // Makes the next refresh hand over the whole window, since there is no earlier curve left to
    // slide.
    curveHandedOver = false;
    changedSteps = StepRange();
    // The curve stays empty until the next count arrives.
    curveStale = false;
    requestRepaint();
}

void OstrelSpectrumPlotWidget::setCalibration(double newIntercept, double newSlope)
{
    intercept = newIntercept;
    slope = newSlope;
    if (yMode == 1) {
        // The old y range was fitted to values of the old calibration, so y is fitted anew. While
        // counts are shown the calibration does not affect the curve, and nothing is redrawn.
        autoScaleY = true;
        refreshTitleAndCurve();
    }
}

void OstrelSpectrumPlotWidget::getCalibration(double* interceptOut, double* slopeOut) const
{
    if (interceptOut)
        *interceptOut = intercept;
    if (slopeOut)
        *slopeOut = slope;
}

void OstrelSpectrumPlotWidget::writeXml(QDomDocument doc, QDomElement& probe)
{
    if (SpectraFilePart::write(doc, probe, intercept, slope, pending))
        pending.markHandedOver();
    else
        pending.clearHandOver();
}

void OstrelSpectrumPlotWidget::pendingPointsSaved()
{
    pending.dropHandedOver();
}

bool OstrelSpectrumPlotWidget::hasPendingCounts() const
{
    return pending.hasNonZeroCount();
}

void OstrelSpectrumPlotWidget::discardPendingPoints()
{
    pending = PendingPoints();
}

// ------------------------------------------------------- curve and repaint

void OstrelSpectrumPlotWidget::requestRefresh()
{
    // The first count of a burst has already requested the repaint, or left it to the end of the
    // selection drag.
    if (curveStale)
        return;
    curveStale = true;
    // During a selection drag the curve keeps still; the end of the drag
    // repaints, which rebuilds it.
    if (!roiSelecting)
        requestRepaint();
}

void OstrelSpectrumPlotWidget::bringCurveUpToDate()
{
    if (curveStale)
        refreshTitleAndCurve();
}

void OstrelSpectrumPlotWidget::refreshTitleAndCurve()
{
    // Held back until the selection drag ends (new counts, or new units).
    curveStale = roiSelecting;
    if (roiSelecting)
        return;
    if (xMode == 1)
        applyXAxisLook(1);
    refreshCurve();
    requestRepaint();
}

void OstrelSpectrumPlotWidget::refreshCurve()
{
    // The order matters: y is fitted to the data in view, so the new points and the x range must
    // be in place first.
    handCurveOver();
    if (followData)
        applyViewRange();
    autoscaleY(false);
}

bool OstrelSpectrumPlotWidget::engineHoldsHandedOverCurve(const PlotUnits& shown) const
{
    const CTrazor& engine = *trazorEngine;
    constexpr int last = SpectrumDataWindow::length - 1;
    // The size and both end points are compared because the engine is also open to callers through
    // trazor(). Exact comparison works as both sides come from the same formula: a window from
    // step 100 must end at the x of 8291.
    return curveHandedOver && shown == curveUnits
           && engine.getCurveSize(spectrumCurve) == SpectrumDataWindow::length
           && engine.xData(0, spectrumCurve) == shown.xOfChannel(double(curveFirstStep))
           && engine.xData(last, spectrumCurve) == shown.xOfChannel(double(curveFirstStep) + last);
}

void OstrelSpectrumPlotWidget::handCurveOver()
{
    constexpr int length = SpectrumDataWindow::length;
    const PlotUnits shown = units();
    const quint32 first = counts.firstStep();
    // Signed 64-bit, so that a window that went back gives a negative number instead of wrapping
    // round. A window going from step 500 to 503 gives 3.
    const qint64 moved = qint64(first) - qint64(curveFirstStep);
    double* const x = curveX.data();
    double* const y = curveY.data();
    // The points of the window positions from .. to - 1, from x[0] on.
    const auto fillPoints = [this, x, y, first, &shown](int from, int to) {
        for (int position = from; position < to; ++position) {
            x[position - from] = shown.xOfChannel(double(first) + position);
            y[position - from] = shown.yOfCount(counts.at(position));
        }
    };
    if (!engineHoldsHandedOverCurve(shown) || moved < 0 || moved >= length) {
        // The whole window: a curve of the same length takes it in one pass.
        fillPoints(0, length);
        trazorEngine->setCurveData(x, y, length, spectrumCurve);
    } else {
        // The steps that entered the window slide it along; of the steps it
        // held before, only those stored since are replaced.
        const int entered = static_cast<int>(moved);
        // With 3 steps entered, positions 8189..8191 are filled into the start of the buffers and
        // slid in. This comes before the replacement below, whose positions count from the new
        // first step.
        if (entered > 0) {
            fillPoints(length - entered, length);
            trazorEngine->slideCurveData(x, y, entered, spectrumCurve);
        }
        if (!changedSteps.empty) {
            // If the window now starts at 503 after sliding by 3 and steps 600..8694 changed, from
            // is 97 and to is 8189. Positions 97..8188 are replaced; the last three have just been
            // slid in.
            const qint64 from = std::max<qint64>(changedSteps.low, first) - first;
            const qint64 to = std::min<qint64>(changedSteps.high, qint64(first) + length - 1 - entered) - first + 1;
            if (from < to) {
                fillPoints(static_cast<int>(from), static_cast<int>(to));
                trazorEngine->setCurveYData(static_cast<int>(from), y, static_cast<int>(to - from), spectrumCurve);
            }
        }
    }
    // These fields must describe exactly what the engine was given, because the next call derives
    // its slide and replacements from them.
    curveHandedOver = true;
    curveFirstStep = first;
    curveUnits = shown;
    changedSteps = StepRange();
}

void OstrelSpectrumPlotWidget::initialRefresh()
{
    refreshCurve();
    if (followData)
        resetZoom();
    cursorFollowsMouse = true;
    updateCursor(nullptr);
}

void OstrelSpectrumPlotWidget::resetZoom()
{
    // The range is set here directly because refreshTitleAndCurve returns early during a selection
    // drag.
    applyViewRange();
    autoscaleY(false);
    followData = true;
    regionView = false;
    refreshTitleAndCurve();
}

void OstrelSpectrumPlotWidget::followAndResetZoom()
{
    followData = true;
    autoScaleY = true;
    resetZoom();
}

void OstrelSpectrumPlotWidget::requestRepaint()
{
    if (!painting)
        update();
}

void OstrelSpectrumPlotWidget::requestOverlayRepaint()
{
    if (painting)
        return;
    // The engine names the whole plot unless only its overlays changed.
    QRegion area = trazorEngine->overlayChangeArea();
    // The area of the last painted rectangle is included so that its outline is wiped when it
    // moves or ends.
    area += zoomPainted;
    if (zoom.isActive())
        area += zoomRectangleArea(zoom.corners());
    update(area);
}

// Corners are normalised first: a drag up or left gives them in reverse order, and the added pixel
// would then shrink the area.
QRect OstrelSpectrumPlotWidget::zoomRectangleArea(const QRect& corners)
{
    // The outline runs along the corners; a pixel to spare for the pen.
    return corners.normalized().adjusted(-1, -1, 1, 1);
}

// --------------------------------------------------------- engine helpers

CTrazor* OstrelSpectrumPlotWidget::trazor()
{
    // The widget keeps ownership of the engine, so callers must not delete the pointer or use it
    // after the plot is gone.
    bringCurveUpToDate();
    return trazorEngine.get();
}

void OstrelSpectrumPlotWidget::cancelZoomRect()
{
    zoom.cancel(*this);
}

int OstrelSpectrumPlotWidget::addLabel(double x, double y, const QString& text)
{
    return trazorEngine->addLabel(x, y, text);
}

void OstrelSpectrumPlotWidget::removeLabel(int id)
{
    trazorEngine->removeLabel(id);
}

void OstrelSpectrumPlotWidget::removeAllLabels()
{
    trazorEngine->removeAllLabels();
}

void OstrelSpectrumPlotWidget::markNotNew()
{
    trazorEngine->setIsNotNew();
    requestOverlayRepaint();
}

namespace {

const std::map<int, std::vector<int>>& curveGroups()
{
    static const std::map<int, std::vector<int>> groups = {
        {0, {OstrelSpectrumPlotWidget::spectrumCurve}}, {2, {5}}, {3, {7, 9}}, {4, {6}}, {5, {10, 11}}, {6, {12}},
        {8, {5, 6}}, {9, {101, 102, 103, 104}}};
    return groups;
}

} // namespace

void OstrelSpectrumPlotWidget::setCurveGroupVisible(bool visible, int group)
{
    // A group without an entry, such as 1 or 7, changes no curve but still causes a repaint.
    const auto found = curveGroups().find(group);
    if (found != curveGroups().end()) {
        for (int curve : found->second)
            trazorEngine->setCurveHidden(!visible, curve);
    }
    requestRepaint();
}

void OstrelSpectrumPlotWidget::hideCurves5And6(bool hide)
{
    setCurveGroupVisible(!hide, 8);
}

std::map<int, bool> OstrelSpectrumPlotWidget::curveGroupVisibility() const
{
    std::map<int, bool> visibility;
    // Groups share curves: hiding group 2 hides curve 5, so group 8 is reported as hidden too,
    // while group 4 can still be shown.
    for (const auto& [group, curves] : curveGroups())
        visibility[group] = std::none_of(curves.begin(), curves.end(),
                                         [this](int curve) { return trazorEngine->isCurveHidden(curve); });
    return visibility;
}

void OstrelSpectrumPlotWidget::clearCurves5To12()
{
    // Curves 7 and 9 keep their points. The repaint is requested by clearCurves10To12.
    trazorEngine->clearCurve(5);
    trazorEngine->clearCurve(6);
    clearCurves10To12();
}

void OstrelSpectrumPlotWidget::clearCurves10To12()
{
    for (int curve : {12, 10, 11})
        trazorEngine->clearCurve(curve);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::exportImage()
{
    // Counts that arrived since the last paint are brought into the curve first, unless a
    // selection drag holds them back.
    bringCurveUpToDate();
    PlotImageExport::run(this, *trazorEngine, plotExportFolder(), QStringLiteral("Spectrum"));
}
