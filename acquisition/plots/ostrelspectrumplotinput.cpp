// Mouse, wheel and keys of the live spectrum plot, its cursor, zoom, pan and
// selection, and its painting.
//
// Positions are widget pixels rounded to whole pixels (halves upward). The
// mouse and wheel handlers read the application's keyboard modifiers; the
// key handler the key event's own.
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/cursorkeys.h"
#include "common/zoomrectangle.h"
#include "trazor/ctrazor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Zooms scale by this factor per wheel delta (120 per notch).
double zoomFactor(int delta)
{
    // A notch forward (120) gives 0.9 and shrinks the range; a notch back (-120) gives 1.1 and
    // widens it.
    return 1.0 - delta * 0.1 / 120.0;
}

bool ctrlHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The smallest drag, in plot units, that zooms or makes a selection.
constexpr double smallestZoomRect = 3.0;
constexpr double smallestSelection = 2.0;
// Passed through zoomFactor like a wheel delta: 50 gives about 0.958 and -50 about 1.042, a
// gentler zoom than a full notch.
constexpr int keyZoomDelta = 50;

} // namespace

// The position comes in separately because a move may be held to the data area first. Qt reports
// no button for move events, even during a drag, so noButton marks a move and not a released
// mouse.
OstrelSpectrumPlotWidget::MouseInput OstrelSpectrumPlotWidget::inputOf(const QMouseEvent* event, const QPoint& pos)
{
    MouseInput input;
    input.pos = pos;
    input.release = event->type() == QEvent::MouseButtonRelease;
    input.noButton = event->button() == Qt::NoButton;
    return input;
}

// ------------------------------------------------------------------ cursor

void OstrelSpectrumPlotWidget::updateCursor(const MouseInput* input)
{
    // With input a following cursor goes to the pointer; with nullptr it is snapped again from its
    // own position. A cursor that does not follow keeps cursorX, which is then only scrolled into
    // view and repainted.
    CTrazor& engine = *trazorEngine;
    previousCursorX = cursorX;
    const double dataMin = engine.xDataMin(spectrumCurve);
    const double dataMax = engine.xDataMax(spectrumCurve);
    if (cursorFollowsMouse) {
        int px = 0;
        if (input) {
            // Off the data area the call ends early: cursorX keeps its value and no repaint is
            // requested here.
            px = input->pos.x();
            if (!engine.isXinDataArea(px))
                return;
        } else {
            px = engine.DC2WCx(cursorX);
        }
        // The tracer goes to the step whose left edge is at the pointer.
        const double x = engine.WC2DCx(px);
        // On the channel axis x = 10.5 gives the edge 10. On the time axis with a dwell time of 3,
        // x = 31.5 is step 10.5, which less the half step and times 3 gives 30.
        double edge = x - 0.5;
        if (xMode == 1)
            edge = dwellTime > 0.0 ? (x / dwellTime - 0.5) * dwellTime : -0.5 * dwellTime;
        // Near the left end the half step can fall before the shown range, so the pixel is held to
        // the start of that range.
        const int edgePixel = edge < engine.xScaleMin() ? engine.DC2WCx(engine.xScaleMin()) : engine.DC2WCx(edge);
        cursorX = engine.updateTracer(edgePixel, 0);
    }
    // A cursor outside the shown range scrolls it by twice the overshoot,
    // never past the curve's ends.
    if (!followData && !(input && input->release)) {
        // With 100..200 shown and the cursor at 95, the range moves by 10 to 90..190. If the curve
        // starts at 94, it becomes 94..194 instead. Both limits move together, so the width is
        // kept.
        double lo = engine.xScaleMin();
        double hi = engine.xScaleMax();
        if (cursorX < lo) {
            const double d = 2.0 * (lo - cursorX);
            if (lo - d >= dataMin) {
                lo -= d;
                hi -= d;
            } else {
                hi -= lo - dataMin;
                lo = dataMin;
            }
        }
        if (cursorX > hi) {
            const double d = 2.0 * (cursorX - hi);
            if (hi + d <= dataMax) {
                lo += d;
                hi += d;
            } else {
                lo += dataMax - hi;
                hi = dataMax;
            }
        }
        // Setting an unchanged range would only throw the cached plot away.
        if (lo != engine.xScaleMin() || hi != engine.xScaleMax())
            engine.setXScale(lo, hi);
    }
    // Moves and selection drags need only the overlays renewed, while a press, a release or a call
    // without input repaints the whole plot. The engine is marked first because
    // requestOverlayRepaint then asks it which area changed.
    if (roiSelecting || (input && input->noButton)) {
        engine.setIsNotNew();
        requestOverlayRepaint();
    } else {
        requestRepaint();
    }
}

double OstrelSpectrumPlotWidget::cursorStep() const
{
    const CTrazor& engine = *trazorEngine;
    // The plot x covered by one pixel. If a pixel spans 10 channels, a key moves the cursor by 10,
    // since a smaller step could round back to the same pixel; zoomed in to 0.1 channel per pixel,
    // it moves by one whole bin.
    const double pixelWidth = std::fabs(cursorX - engine.WC2DCx(engine.DC2WCx(cursorX) + 1));
    return std::max(engine.xDataBinSize(spectrumCurve), pixelWidth);
}

void OstrelSpectrumPlotWidget::setCursorFollowsMouse(bool on)
{
    bringCurveUpToDate();
    cursorFollowsMouse = on;
    updateCursor(nullptr);
}

// ------------------------------------------------------------------- mouse

void OstrelSpectrumPlotWidget::mousePressEvent(QMouseEvent* event)
{
    // The refresh comes before the hit tests: while the plot follows the data it can shift the
    // shown range, and with it what lies under a pixel.
    bringCurveUpToDate();
    const QPoint pos = event->localPos().toPoint();
    // Set before the early return, because mouseReleaseEvent compares with it wherever the press
    // landed.
    pressPoint = pos;
    const CTrazor& engine = *trazorEngine;
    if (engine.inLabel(pos.x(), pos.y()) != -1.0 || !engine.inDataArea(pos.x(), pos.y()))
        return;
    const MouseInput input = inputOf(event, pos);
    // Drags start with the left button only: the right one opens the
    // context menu, which takes its release.
    if (event->button() == Qt::LeftButton) {
        // Ctrl starts a zoom rectangle only in mode 0; in mode 1 a double-click does. Shift
        // inverts the selection mode: with roiSelectionMode 0 a drag selects when Shift is held,
        // with other values when it is not.
        if (zoomMode == 0 && ctrlHeld())
            startZoomRect(pos);
        else if ((roiSelectionMode != 0) != shiftHeld())
            startRoiSelection(input);
    }
    updateCursor(&input);
}

void OstrelSpectrumPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    bringCurveUpToDate();
    QPoint pos = event->localPos().toPoint();
    const CTrazor& engine = *trazorEngine;
    if (engine.clickedIn(pos.x(), pos.y()) != CTrazor::paData) {
        // Outside the data area the position is held to the shown ranges.
        const int xl = engine.DC2WCx(engine.xScaleMin());
        const int xr = engine.DC2WCx(engine.xScaleMax());
        // Pixel y grows downwards, so the scale's minimum gives the larger pixel and the clamp
        // runs from yt to yb. With an x range at pixels 50..750, a pointer at 900 counts as 750,
        // so a drag can reach the very edge.
        const int yb = engine.DC2WCy(engine.yScaleMin());
        const int yt = engine.DC2WCy(engine.yScaleMax());
        pos = QPoint(std::max(xl, std::min(xr, pos.x())), std::max(yt, std::min(yb, pos.y())));
    }
    const MouseInput input = inputOf(event, pos);
    if (zoom.isActive())
        dragZoomRect(pos);
    else if (roiSelecting)
        dragRoi(input);
    updateCursor(&input);
}

// The click toggle leaves out an active zoom rectangle because finishZoomRect switches the
// following back on itself.
void OstrelSpectrumPlotWidget::mouseReleaseEvent(QMouseEvent* event)
{
    bringCurveUpToDate();
    const QPoint pos = event->localPos().toPoint();
    // A click (press and release at one pixel) toggles the cursor following.
    if (pos == pressPoint && !zoom.isActive())
        cursorFollowsMouse = !cursorFollowsMouse;
    const MouseInput input = inputOf(event, pos);
    if (zoom.isActive())
        finishZoomRect(input);
    else if (roiSelecting)
        finishRoiSelection(input);
    updateCursor(&input);
}

// Qt sends this event in place of the second press, so pressPoint still holds the first one, and
// another release follows. In zoom mode 1 the rectangle begun here is dragged with the button
// still down, and that release finishes it.
void OstrelSpectrumPlotWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    bringCurveUpToDate();
    if (roiSelecting)
        cancelRoiDrag();
    const QPoint pos = event->localPos().toPoint();
    CTrazor& engine = *trazorEngine;
    double value = 0.0;
    if (engine.inDataArea(pos.x(), pos.y())) {
        if (zoomMode == 1) {
            if (event->button() == Qt::LeftButton)
                startZoomRect(pos);
        } else {
            followData = true;
            autoScaleY = true;
            resetZoom();
        }
    } else if (engine.inYAxisArea(pos.x(), pos.y(), &value)) {
        // The autoScaleY flag is set before autoscaleY(false), which does not force a fit by
        // itself. Ending followData afterwards keeps later refreshes from moving the x range.
        engine.setYScaleAuto();
        autoScaleY = true;
        autoscaleY(false);
        regionView = false;
        followData = false;
    } else if (engine.inXAxisArea(pos.x(), pos.y(), &value)) {
        engine.setXScaleAuto();
        applyViewRange();
        regionView = false;
        followData = false;
    }
    requestRepaint();
}

// ------------------------------------------------------------ zoom rectangle

void OstrelSpectrumPlotWidget::startZoomRect(const QPoint& pos)
{
    zoom.start(*this, *trazorEngine, pos);
    requestOverlayRepaint();
    // Following is switched off so that the tracer stays put while the rectangle is drawn.
    cursorFollowsMouse = false;
    updateCursor(nullptr);
}

void OstrelSpectrumPlotWidget::dragZoomRect(const QPoint& pos)
{
    zoom.moveTo(*trazorEngine, pos);
    requestOverlayRepaint();
}

void OstrelSpectrumPlotWidget::finishZoomRect(const MouseInput& input)
{
    const ZoomRectangle::DataArea area = zoom.finish(*this, *trazorEngine);
    // Both sides must reach the limit: an area 2.5 wide and 500 high does not zoom. In mode 1 such
    // a small rectangle resets the view instead, so a plain double-click works as a reset there.
    if (area.x1 - area.x0 >= smallestZoomRect && area.y1 - area.y0 >= smallestZoomRect) {
        setScaleRect(area.x0, area.x1, area.y0, area.y1);
    } else if (zoomMode == 1) {
        autoScaleY = true;
        resetZoom();
    }
    cursorFollowsMouse = true;
    // The call without input guarantees a full repaint; the one after it returns early when the
    // button was released outside the data area.
    updateCursor(nullptr);
    updateCursor(&input);
}

void OstrelSpectrumPlotWidget::setScaleRect(double x0, double x1, double y0, double y1)
{
    trazorEngine->setScale(x0, x1, y0, y1);
    // If the plot still followed the data, the next refresh would call applyViewRange and replace
    // the range just set.
    followData = false;
    regionView = false;
    requestRepaint();
}

// --------------------------------------------------------------- selection

void OstrelSpectrumPlotWidget::startRoiSelection(const MouseInput& input)
{
    CTrazor& engine = *trazorEngine;
    const double x0 = engine.WC2DCx(input.pos.x());
    setCursor(Qt::SizeHorCursor);
    roiSelecting = true;
    if (!cursorFollowsMouse) {
        cursorFollowsMouse = true;
        updateCursor(nullptr);
    }
    RoiSelectionRecord record;
    record.start = x0;
    record.end = x0;
    // From here until the drag ends, the last record in rois is the one being dragged: dragRoi and
    // finishRoiSelection change it through back(), and cancelRoiDrag pops it. Nothing else may be
    // appended meanwhile.
    rois.push_back(record);
    const QColor colour = OstrelSettings::roiSelectionColor.read();
    if (engine.isCurve(selectionCurve))
        engine.removeCurve(selectionCurve);
    engine.addLinkedCurveData(x0, selectionCurve, spectrumCurve);
    engine.setLineAttribute(CTrazor::ltFilled, colour, 1, selectionCurve);
    engine.setMarkerAttribute(CTrazor::mtNone, colour, 1, selectionCurve);
    updateCursor(&input);
}

void OstrelSpectrumPlotWidget::dragRoi(const MouseInput& input)
{
    const double x = trazorEngine->WC2DCx(input.pos.x());
    // Only the stretch since the last move is filled: with the end at 100 and the pointer at 130,
    // that is 100..130. The end must be updated after this call, or the stretch would be empty.
    trazorEngine->fillCurveData(rois.back().end, x, selectionCurve, spectrumCurve);
    rois.back().end = x;
    updateCursor(&input);
}

void OstrelSpectrumPlotWidget::finishRoiSelection(const MouseInput& input)
{
    // Cleared before the repaint, so that the paint can rebuild a curve that was held back during
    // the drag.
    roiSelecting = false;
    unsetCursor();
    RoiSelectionRecord& record = rois.back();
    record.end = trazorEngine->WC2DCx(input.pos.x());
    // A drag from 100 to 101.5 is dropped; one from 140 back to 120 is kept as 120..140, since
    // roiIdAt needs start <= end. The reference record is invalid after pop_back.
    if (std::fabs(record.end - record.start) <= smallestSelection)
        rois.pop_back();
    else if (record.start > record.end)
        std::swap(record.start, record.end);
    trazorEngine->clearCurve(selectionCurve);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::finishRoiSelectionIfActive(QMouseEvent* event)
{
    if (roiSelecting)
        finishRoiSelection(inputOf(event, event->localPos().toPoint()));
}

void OstrelSpectrumPlotWidget::cancelRoiDrag()
{
    trazorEngine->clearCurve(selectionCurve);
    if (!rois.empty())
        rois.pop_back();
    unsetCursor();
    roiSelecting = false;
    requestRepaint();
}

// Ends a drag in progress without its effect: by Escape, and when a context
// menu opens, which takes the release of the button the drag waits for.
void OstrelSpectrumPlotWidget::cancelDrag()
{
    // After this neither drag is active, so a later release finds nothing to finish.
    if (roiSelecting)
        cancelRoiDrag();
    if (zoom.isActive())
        cancelZoomRect();
    requestRepaint();
}

int OstrelSpectrumPlotWidget::roiIdAt(double x) const
{
    if (xMode == 1)
        x = timeToChannel(x);
    // Both ends belong to a selection, and where selections overlap the earliest one in the list
    // wins. Records made by startRoiSelection keep the default id 0, so test for -1 and not for 0
    // to detect no hit.
    for (const RoiSelectionRecord& record : rois) {
        if (record.start <= x && x <= record.end)
            return record.id;
    }
    return -1;
}

int OstrelSpectrumPlotWidget::roiIdAtCursor() const
{
    return roiIdAt(cursorX);
}

int OstrelSpectrumPlotWidget::roiIdAtTime(double t) const
{
    // The time is converted to channels just once: here on the channel axis, or inside roiIdAt on
    // the time axis.
    return roiIdAt(xMode == 0 ? timeToChannel(t) : t);
}

// ------------------------------------------------------------ wheel, zoom

void OstrelSpectrumPlotWidget::wheelEvent(QWheelEvent* event)
{
    bringCurveUpToDate();
    const QPoint pos = event->position().toPoint();
    const int delta = event->angleDelta().y();
    CTrazor& engine = *trazorEngine;
    double value = 0.0;
    if (engine.inXAxisArea(pos.x(), pos.y(), &value)) {
        if (!followData && std::abs(delta) > 1) {
            // A delta of 120 moves the data 12 plot units to the right, so a range of 500..700
            // becomes 488..688. The return below applies even when nothing is panned, so the wheel
            // over this axis does not zoom y.
            const double from = engine.WC2DCx(pos.x());
            panX(from, from + delta * 0.1, engine.WC2DCy(pos.y()));
        }
        return;
    }
    double dx = 0.0;
    double dy = 0.0;
    if (engine.inDataArea(pos.x(), pos.y(), &dx, &dy) && ctrlHeld()) {
        if (delta != 0)
            zoomXAroundCursor(delta, cursorX);
        return;
    }
    // Each event is judged alone: a delta of 64 or less, either way, is dropped and not added to
    // the next one.
    if (fixedYMax || std::abs(delta) <= 64)
        return;
    zoomY(delta);
}

void OstrelSpectrumPlotWidget::zoomY(int delta)
{
    CTrazor& engine = *trazorEngine;
    // Only the top moves: 500 becomes 450 for one notch forward. A result of 1.0 or less is not
    // applied.
    const double top = engine.yScaleMax() * zoomFactor(delta);
    if (top > 1.0)
        engine.setYScale(engine.yScaleMin(), top);
    // Cleared even when the top was refused, so that a later refresh does not fit y again because
    // of this flag.
    autoScaleY = false;
    repaint();
}

void OstrelSpectrumPlotWidget::zoomYByDelta(int delta)
{
    bringCurveUpToDate();
    if (delta != 0)
        zoomY(delta);
}

// The data window in plot x, without the half steps of the full view.
void OstrelSpectrumPlotWidget::dataWindowInPlotX(double* x0, double* x1) const
{
    const qint64 from = firstViewStep(SpectrumDataWindow::length);
    const double factor = xMode == 1 ? dwellTime : 1.0;
    *x0 = double(from) * factor;
    *x1 = double(from + SpectrumDataWindow::length) * factor;
}

void OstrelSpectrumPlotWidget::zoomXAroundCursor(int delta, double centre)
{
    const CTrazor& engine = *trazorEngine;
    double a = 0.0;
    double b = 0.0;
    dataWindowInPlotX(&a, &b);
    // With 0..100 shown, the cursor and centre at 40 and delta 120, the distances 40 and 60 shrink
    // to 36 and 54, giving 4..94. The distances are measured from cursorX but laid around centre,
    // so another centre also moves the view.
    const double f = zoomFactor(delta);
    const double left = cursorX - engine.xScaleMin();
    const double right = engine.xScaleMax() - cursorX;
    setScaleRect(std::max(a, centre - f * left), std::min(b, centre + f * right), engine.yScaleMin(),
                 engine.yScaleMax());
}

void OstrelSpectrumPlotWidget::zoomXByDelta(int delta, double centre)
{
    bringCurveUpToDate();
    if (delta != 0)
        zoomXAroundCursor(delta, centre);
}

bool OstrelSpectrumPlotWidget::panX(double from, double to, double /*y*/)
{
    if (xMode == 1 && dwellTime <= 0.0)
        return false;
    // Moves of at most one step are ignored, and the result tells the caller that nothing was
    // panned.
    if (std::abs(stepAt(to) - stepAt(from)) <= 1)
        return false;
    CTrazor& engine = *trazorEngine;
    const qint64 s0 = firstViewStep(SpectrumDataWindow::length);
    double xa = 0.0;
    double xb = 0.0;
    channelRangeToX(s0, s0 + SpectrumDataWindow::length, &xa, &xb);
    const double shift = to - from;
    const double width = engine.xScaleMax() - engine.xScaleMin();
    double x0 = engine.xScaleMin() - shift;
    double x1 = engine.xScaleMax() - shift;
    if (xMode == 0) {
        // Channel limits are rounded outwards, so 488.4..688.4 becomes 488..689.
        x0 = std::floor(x0);
        x1 = std::ceil(x1);
    }
    // At either end of the data window the view stops with its former width. The right end is
    // checked last, so it decides when the view is wider than the window.
    if (xa > x0) {
        x0 = xa;
        x1 = xa + width;
    }
    if (x1 > xb) {
        x1 = xb;
        x0 = xb - width;
    }
    if (autoScaleY) {
        double low = 0.0;
        double high = 0.0;
        // The y range is computed for the steps about to be shown, not for those still on screen.
        computeYRange(stepAt(x0), stepAt(x1), &low, &high);
        engine.setScale(x0, x1, low, high);
    }
    engine.setXScale(x0, x1);
    followData = false;
    regionView = false;
    engine.replot(-1);
    requestRepaint();
    return true;
}

void OstrelSpectrumPlotWidget::panXFromPoint(double fromX, int, int, double toX, double y)
{
    bringCurveUpToDate();
    panX(fromX, toX, y);
}

// -------------------------------------------------------------------- keys

void OstrelSpectrumPlotWidget::keyPressEvent(QKeyEvent* event)
{
    bringCurveUpToDate();
    // Ctrl together with another modifier, such as Shift, does not count.
    const bool exactlyCtrl = event->modifiers() == Qt::ControlModifier;
    if (const std::optional<int> steps = CursorKeys::steps(event->key(), exactlyCtrl)) {
        cursorX = CursorKeys::moved(cursorX, *steps, cursorStep());
        updateCursor(nullptr);
    }
    switch (event->key()) {
    case Qt::Key_Plus:
        zoomXAroundCursor(keyZoomDelta, cursorX);
        break;
    case Qt::Key_Minus:
        zoomXAroundCursor(-keyZoomDelta, cursorX);
        break;
    case Qt::Key_F5:
        repaint();
        break;
    case Qt::Key_Escape:
        cancelDrag();
        updateCursor(nullptr);
        break;
    default:
        break;
    }
    // The base class ignores the event, so handled keys also go on to the parent widget.
    QWidget::keyPressEvent(event);
}

// The base class is not called, so the event stays accepted and key releases do not go on to the
// parent widget.
void OstrelSpectrumPlotWidget::keyReleaseEvent(QKeyEvent*) {}

// ---------------------------------------------------------------- painting

void OstrelSpectrumPlotWidget::paintEvent(QPaintEvent* event)
{
    // Bringing the curve up to date requests a repaint; without this flag each such paint would
    // schedule another one.
    painting = true;
    bringCurveUpToDate();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    trazorEngine->myDraw(&painter, width(), height(), true);
    zoom.paint(painter);
    // Remembered so that the next overlay repaint also covers the place the rectangle leaves.
    zoomPainted = zoom.isActive() ? zoomRectangleArea(zoom.corners()) : QRect();
    painting = false;
}

void OstrelSpectrumPlotWidget::resizeEvent(QResizeEvent*)
{
    // Hit tests and conversions follow the new size before the next paint.
    trazorEngine->setLayoutSize(width(), height());
    requestRepaint();
}
