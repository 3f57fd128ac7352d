// Mouse, wheel and keys of the analysis spectrum plot: the cursor and its
// tracer, the zoom rectangle, wheel zoom and pan, the double clicks that
// reset the view or an axis, and the presses that start the ROI hooks
// (ostrelanalyzerspectrumplotrois.cpp).
//
// Positions are widget pixels rounded to whole pixels (halves away from
// zero); modifier tests read the event's own modifiers.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "analysis/plot/plotcurveids.h"
#include "common/cursorkeys.h"
#include "common/zoomrectangle.h"
#include "trazor/ctrazor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using PlotNavigation::XRange;

namespace {

// The cursor's tracer on the engine.
constexpr int cursorTracer = 0;
// The smallest zoom rectangle, in channels and in counts.
constexpr double smallestZoomRect = 3.0;

// The event's position rounded to whole pixels, halves away from zero.
QPoint pixelOf(const QPointF& pos)
{
    // Positions of 10.5 and -0.5 become 11 and -1. Press, move and release all round here, so the
    // click test in mouseReleaseEvent can compare whole pixels for equality.
    return QPoint(static_cast<int>(std::lround(pos.x())), static_cast<int>(std::lround(pos.y())));
}

// Reads the position relative to the widget, which is the one mouseMoveEvent replaces when it
// holds a move to the scales.
QPoint pixelOf(const QMouseEvent& event)
{
    return pixelOf(event.localPos());
}

// Modifier tests take the whole set: Ctrl alone, nothing else held.
bool ctrlAlone(Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::ControlModifier;
}

bool shiftAlone(Qt::KeyboardModifiers modifiers)
{
    return modifiers == Qt::ShiftModifier;
}

} // namespace

// ------------------------------------------------------------------- mouse

void OstrelanalyzerSpectrumPlotWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = pixelOf(*event);
    // Kept before any early return, because mouseReleaseEvent compares with it to tell a click
    // from a drag, also for presses on a label or outside the data area.
    pressX = pos.x();
    pressY = pos.y();
    CTrazor& plot = *trazorPlot;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool right = event->button() == Qt::RightButton;
    // The labels on the plot are those of the ROI centroids.
    const double labelX = plot.inLabel(pos.x(), pos.y());
    // A value of -1.0 stands for no label here. A hit on a label ends the press, so no zoom
    // rectangle, ROI or cursor update starts from it.
    if (labelX != -1.0) {
        const int roi = roiIndexAt(labelX);
        if (shiftAlone(keys) && right)
            setRoiLabel(roi);
        else
            showRoiInfo(roi);
        return;
    }
    if (!plot.inDataArea(pos.x(), pos.y()))
        return;
    if (zoomMode == 0 && ctrlAlone(keys)) {
        // This also stops the cursor from following, so the updateCursor call at the end does not
        // pull it to the press.
        startZoomRect(pos);
    } else if (shiftAlone(keys)) {
        // The right button only leaves a note for contextMenuEvent, which reads and clears it when
        // the menu opens over an ROI.
        if (right) {
            fitMenuOnly = true;
        } else {
            // Inside an ROI Shift+press edits its limits whatever the selection mode is; only a
            // press outside every ROI needs mode 0 to start a new one.
            const int roi = roiIndexAt(plot.WC2DCx(pos.x()));
            if (roi >= 0)
                changeRoiLimits(roi);
            else if (roiSelectionMode == 0)
                startRoi(event);
        }
    }
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = pixelOf(*event);
    const CTrazor& plot = *trazorPlot;
    if (plot.clickedIn(pos.x(), pos.y()) == CTrazor::paData) {
        moveTo(event, pos);
        return;
    }
    // Outside the data area the position is held to the pixels of the scales.
    const int left = plot.DC2WCx(plot.xScaleMin());
    // The top pixel comes from the scale maximum, since widget pixels count downward. The min and
    // max calls below keep the bounds in order, which std::clamp requires, whichever way an axis
    // runs.
    const int right = plot.DC2WCx(plot.xScaleMax());
    const int top = plot.DC2WCy(plot.yScaleMax());
    const int bottom = plot.DC2WCy(plot.yScaleMin());
    const QPoint held(std::clamp(pos.x(), std::min(left, right), std::max(left, right)),
                      std::clamp(pos.y(), std::min(top, bottom), std::max(top, bottom)));
    // A copy with the held position, so updateCursor and extendRoi see a column on the scale. With
    // scale pixels 60 to 560, a move at 700 arrives as 560. Type, buttons and modifiers stay,
    // because updateCursor tests them.
    const QMouseEvent heldEvent(event->type(), QPointF(held), event->windowPos(), event->screenPos(), event->button(),
                                event->buttons(), event->modifiers());
    moveTo(&heldEvent, held);
}

// A zoom rectangle has precedence over an ROI being drawn. The event carries the same position as
// pos, and both variants end in updateCursor.
void OstrelanalyzerSpectrumPlotWidget::moveTo(const QMouseEvent* event, const QPoint& pos)
{
    if (zoom.isActive()) {
        zoom.moveTo(*trazorPlot, pos);
        update();
        updateCursor(event);
        return;
    }
    if (roiDrawing)
        extendRoi(event);
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Checked before the click test, so ending a zoom never toggles the cursor. finishZoomRect
    // sets that flag itself.
    if (zoom.isActive()) {
        finishZoomRect(event);
        updateCursor(event);
        return;
    }
    // A click: released where it was pressed.
    if (pixelOf(*event) == QPoint(pressX, pressY))
        cursorFollowsMouse = !cursorFollowsMouse;
    if (roiDrawing)
        finishRoi(event);
    updateCursor(event);
}

// Qt sends press, release, double click, release. Both releases on the pressed pixel toggle
// cursorFollowsMouse, so a double click leaves it as it was, unless it started a zoom rectangle,
// which the second release finishes.
void OstrelanalyzerSpectrumPlotWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of the pair may have begun an ROI; it is dropped before the view changes.
    if (roiDrawing)
        cancelRoi();
    const QPoint pos = pixelOf(*event);
    CTrazor& plot = *trazorPlot;
    if (plot.inDataArea(pos.x(), pos.y())) {
        if (zoomMode == 1) {
            startZoomRect(pos);
        } else {
            yAutoscale = true;
            showFullView();
        }
    } else if (plot.inYAxisArea(pos.x(), pos.y(), nullptr)) {
        // The flag is read before it is set: autoscaleY runs only if the autoscale was already on.
        // Otherwise the range from setYScaleAuto stays until the next refresh or pan applies the
        // rule.
        plot.setYScaleAuto();
        if (yAutoscale)
            autoscaleY();
        yAutoscale = true;
        workingRegionView = false;
        fullView = false;
    } else if (plot.inXAxisArea(pos.x(), pos.y(), nullptr)) {
        plot.setXScaleAuto();
        showFullXRange();
        workingRegionView = false;
        fullView = false;
    }
    update();
    emit updateMenusAtMW();
}

// ------------------------------------------------------------------ cursor

void OstrelanalyzerSpectrumPlotWidget::updateCursor(const QMouseEvent* event)
{
    CTrazor& plot = *trazorPlot;
    previousCursorX = cursorX;
    // Calls without an event, such as those after a cursor key, skip this hold. With a scale from
    // 9.5 to 20.5 the whole channels are 10 to 20, so a cursor at 25 goes to 20 and the call ends
    // without a repaint or signal.
    if (workingRegionView && event) {
        // A cursor outside the region's whole channels only goes to its edge.
        const double shownMin = std::ceil(plot.xScaleMin());
        const double shownMax = std::floor(plot.xScaleMax());
        if (cursorX < shownMin) {
            cursorX = shownMin;
            return;
        }
        if (cursorX > shownMax) {
            cursorX = shownMax;
            return;
        }
    }
    // The tracer works on pixel columns. Without an event the column comes from cursorX, so a
    // position set by a key is placed on the curve like one from the mouse.
    if (cursorFollowsMouse) {
        int column = 0;
        if (!event)
            column = plot.DC2WCx(cursorX);
        else if (event->type() == QEvent::MouseButtonDblClick)
            column = plot.DC2WCx(previousCursorX);
        else
            column = pixelOf(*event).x();
        // Off the data area the cursor keeps its last x, and nothing scrolls or repaints.
        if (!plot.isXinDataArea(column))
            return;
        column = std::max(column, plot.DC2WCx(plot.xScaleMin()));
        // The engine's answer, not the raw pixel, becomes the cursor position.
        cursorX = plot.updateTracer(column, cursorTracer);
    }
    const bool release = event && event->type() == QEvent::MouseButtonRelease;
    // Only a free view scrolls after the cursor; the full and working-region views stay fixed. A
    // release does not scroll, so a finished zoom keeps its range. The data limits are asked for
    // only when the curve has points.
    if (!fullView && !workingRegionView && !release && plot.getCurveSize(PlotCurve::spectrum) > 0) {
        const XRange view{plot.xScaleMin(), plot.xScaleMax()};
        const XRange shown = PlotNavigation::scrolledToShow(view, cursorX, plot.xDataMin(PlotCurve::spectrum),
                                                            plot.xDataMax(PlotCurve::spectrum));
        // An unchanged range is not set again: that would renew the cached plot.
        if (shown.low != view.low || shown.high != view.high)
            plot.setXScale(shown.low, shown.high);
    }
    // Only the overlays change on a move without buttons or while an ROI is drawn, so the engine
    // may reuse its cached plot. Other updates leave that mark unset.
    const bool plainMove = event && event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton;
    if (roiDrawing || plainMove)
        plot.setIsNotNew();
    update();
    emit updateMenusAtMW();
}

// The larger of one data bin and about one pixel. With 1000 channels on 500 pixels a step is about
// 2 channels; with 50 channels on 500 pixels it is one bin. A step smaller than a pixel could fall
// back on the same column in updateCursor.
double OstrelanalyzerSpectrumPlotWidget::cursorStepWidth() const
{
    const CTrazor& plot = *trazorPlot;
    const double pixelWidth = std::fabs(cursorX - plot.WC2DCx(plot.DC2WCx(cursorX) + 1));
    return std::max(plot.xDataBinSize(PlotCurve::spectrum), pixelWidth);
}

// ---------------------------------------------------------- zoom rectangle

void OstrelanalyzerSpectrumPlotWidget::startZoomRect(const QPoint& pos)
{
    zoom.start(*this, *trazorPlot, pos);
    update();
    // The cursor rests during the drag; finishZoomRect and Escape let it follow again.
    cursorFollowsMouse = false;
    updateCursor(nullptr);
}

void OstrelanalyzerSpectrumPlotWidget::finishZoomRect(const QMouseEvent* event)
{
    const ZoomRectangle::DataArea area = zoom.finish(*this, *trazorPlot);
    const PlotUnits now = units();
    // The limit of three channels is turned into display units to compare with the area. On a time
    // axis in seconds with 0.5 s per channel it is 1.5 s.
    const double smallestWidth = now.xOfChannel(smallestZoomRect);
    const double smallestHeight = now.yHeightOfCounts(smallestZoomRect);
    // Both sides must be large enough, so a long flat drag does not zoom.
    if (area.x1 - area.x0 >= smallestWidth && area.y1 - area.y0 >= smallestHeight) {
        trazorPlot->setScale(area.x0, area.x1, area.y0, area.y1);
        fullView = false;
        workingRegionView = false;
        update();
        // In zoom mode 1 a rectangle that is too small counts as a plain double click and resets
        // the view. In mode 0 it changes nothing.
        emit updateMenusAtMW();
    } else if (zoomMode == 1) {
        yAutoscale = true;
        showFullView();
    }
    cursorFollowsMouse = true;
    // The first call places the cursor at its old x on the new scale, or returns early if that x
    // is now out of view. The second takes it to the pointer.
    updateCursor(nullptr);
    updateCursor(event);
}

// ------------------------------------------------------------ wheel, zoom

void OstrelanalyzerSpectrumPlotWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint pos = pixelOf(event->position());
    const WheelStepCounter::Steps steps = wheelSteps.take(event->angleDelta(), event->pixelDelta());
    const CTrazor& plot = *trazorPlot;
    // Ctrl outside the data area does not zoom x; there the wheel acts as without Ctrl.
    const bool zoomX = ctrlAlone(event->modifiers()) && plot.inDataArea(pos.x(), pos.y());
    // Horizontal steps win: when there are some, vertical steps of the same event are not used,
    // even if the full view leaves nothing to pan.
    if (steps.horizontal != 0) {
        if (zoomX)
            zoomXAroundCursor(PlotNavigation::wheelAmount * steps.horizontal, cursorX);
        else if (!fullView)
            panBy(steps.horizontal, pos);
        return;
    }
    if (steps.vertical == 0)
        return;
    if (zoomX) {
        zoomXAroundCursor(PlotNavigation::wheelAmount * steps.vertical, cursorX);
    } else if (plot.inXAxisArea(pos.x(), pos.y(), nullptr)) {
        if (!fullView)
            panBy(steps.vertical, pos);
    } else {
        // Reached from the data area without Ctrl and from everywhere else except the x axis.
        zoomYByWheel(PlotNavigation::wheelAmount * steps.vertical);
    }
}

void OstrelanalyzerSpectrumPlotWidget::zoomXAroundCursor(int amount, double centre)
{
    int first = 0;
    int last = 0;
    // Without points there are no outer limits to zoom within, so the view stays.
    if (!firstAndLastChannel(first, last))
        return;
    CTrazor& plot = *trazorPlot;
    const PlotUnits now = units();
    XRange range{plot.xScaleMin(), plot.xScaleMax()};
    // The limits are the first and last channel in display units. On false the scale and the view
    // flags stay untouched.
    if (!PlotNavigation::zoomAround(range, centre, amount, now.xOfChannel(first), now.xOfChannel(last)))
        return;
    plot.setScale(range.low, range.high, plot.yScaleMin(), plot.yScaleMax());
    fullView = false;
    workingRegionView = false;
    update();
    emit updateMenusAtMW();
}

void OstrelanalyzerSpectrumPlotWidget::zoomYByWheel(int amount)
{
    CTrazor& plot = *trazorPlot;
    const double top = plot.yScaleMax() * PlotNavigation::zoomFactor(amount);
    // The bottom stays and only the top is scaled. A top of 1.5 with a factor of 0.5 would give
    // 0.75, so it is not set; the autoscale still goes off, so that later refreshes keep the
    // chosen range.
    if (top > 1.0)
        plot.setYScale(plot.yScaleMin(), top);
    yAutoscale = false;
    repaint();
}

// The distance is counted in channels and converted, so a wheel step moves by the same number of
// channels on either x axis.
void OstrelanalyzerSpectrumPlotWidget::panBy(int steps, const QPoint& pos)
{
    const double from = trazorPlot->WC2DCx(pos.x());
    panX(from, from + units().xOfChannel(double(PlotNavigation::wheelAmount) * steps));
}

void OstrelanalyzerSpectrumPlotWidget::panX(double fromX, double toX)
{
    int first = 0;
    int last = 0;
    if (!firstAndLastChannel(first, last))
        return;
    // Widened before subtracting, because channelAt can return values at both ends of the int
    // range, whose difference does not fit an int. Moves of one channel or less are dropped.
    if (std::llabs(static_cast<long long>(channelAt(toX)) - channelAt(fromX)) <= 1)
        return;
    CTrazor& plot = *trazorPlot;
    const PlotUnits now = units();
    const XRange full{now.xRangeLow(first), now.xRangeHigh(last)};
    const XRange view = PlotNavigation::panned({plot.xScaleMin(), plot.xScaleMax()}, toX - fromX, xMode != 1, full);
    // With the autoscale on, y is worked out for the new stretch and set together with x.
    if (yAutoscale) {
        const YRange y = yRangeForXRange(channelAt(view.low), channelAt(view.high));
        plot.setScale(view.low, view.high, y.bottom, y.top);
    } else {
        plot.setXScale(view.low, view.high);
    }
    fullView = false;
    workingRegionView = false;
    update();
    emit updateMenusAtMW();
}

// -------------------------------------------------------------------- keys

void OstrelanalyzerSpectrumPlotWidget::keyPressEvent(QKeyEvent* event)
{
    // Keypad keys carry a modifier of their own; Ctrl with a keypad key is
    // Ctrl alone.
    const bool ctrl = ctrlAlone(event->modifiers() & ~Qt::KeypadModifier);
    // Tests whether the key is a cursor key at all, not whether the number of steps is nonzero.
    if (const std::optional<int> steps = CursorKeys::steps(event->key(), ctrl)) {
        cursorX = CursorKeys::moved(cursorX, *steps, cursorStepWidth());
        // With no event this snaps the new position to the curve if the cursor follows, and
        // scrolls a free view to it.
        updateCursor(nullptr);
    }
    switch (event->key()) {
    case Qt::Key_Plus:
        zoomXAroundCursor(PlotNavigation::wheelAmount, cursorX);
        break;
    case Qt::Key_Minus:
        zoomXAroundCursor(-PlotNavigation::wheelAmount, cursorX);
        break;
    case Qt::Key_Escape:
        if (roiDrawing)
            cancelRoi();
        // startZoomRect switched following off, so giving up the rectangle must switch it on
        // again.
        if (zoom.isActive()) {
            zoom.cancel(*this);
            cursorFollowsMouse = true;
        }
        update();
        updateCursor(nullptr);
        break;
    case Qt::Key_F5:
        repaint();
        break;
    default:
        break;
    }
    // Every key goes on to the base class, also those handled above, so parents can still react to
    // them.
    QWidget::keyPressEvent(event);
}

// Key releases are taken here and go on to no parent.
void OstrelanalyzerSpectrumPlotWidget::keyReleaseEvent(QKeyEvent*) {}

// --------------------------------------------------------------- positions

double OstrelanalyzerSpectrumPlotWidget::dataXAtMouse(const QMouseEvent* event) const
{
    const CTrazor& plot = *trazorPlot;
    const double low = plot.xDataMin(PlotCurve::spectrum);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return std::clamp(plot.WC2DCx(pixelOf(*event).x()), low, std::max(low, plot.xDataMax(PlotCurve::spectrum)));
}
