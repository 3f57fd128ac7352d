#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/plotcurveids.h"
#include "analysis/plot/plotlook.h"
#include "analysis/plot/spectrumcurve.h"
#include "analysis/plot/spectrumexports.h"
#include "analysis/plot/spectrumplotmenu.h"
#include "analysis/plot/spectrumsection.h"
#include "common/cursorkeys.h"
#include "common/plotimageexport.h"
#include "common/spectrumplotlook.h"
#include "common/timeunits.h"
#include "common/widgets/colorchooser.h"
#include "common/widgets/qballoontip.h"
#include "common/zoomrectangle.h"
#include "trazor/ctrazor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using PlotNavigation::XRange;

namespace {

// Lines and the tracer of the engine.
constexpr int spectrumCurve = PlotCurve::spectrum;
constexpr int startLine = 0;
constexpr int endLine = 1;
constexpr int cursorTracer = 0;

constexpr int roiReport = 4;
// The smallest zoom rectangle, in channels and in counts.
constexpr double smallestZoomRect = 3.0;

// The event's position rounded to whole pixels, halves away from zero.
QPoint pixelOf(const QPointF& pos)
{
    return QPoint(static_cast<int>(std::lround(pos.x())), static_cast<int>(std::lround(pos.y())));
}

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

int truncatedToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double limited = std::clamp(value, double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

} // namespace

OstrelanalyzerSpectrumPlotWidget::OstrelanalyzerSpectrumPlotWidget(QWidget* parent)
    : QWidget(parent), channels(100, 0u), counts(100, 0u), trazorPlot(std::make_unique<CTrazor>()),
      timeUnit(AnalyzerSettings::plotXScaleUnits.read()),
      roiEditor(*this, *trazorPlot, rois, channels, counts, [this] { return units(); })
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    balloon = new QBalloonTip(this, QBalloonTip::AnalysisSettings);
    installEventFilter(balloon);
    initAxesFromSettings();
    updateSpectrumCurve();
    if (fullView)
        showFullView();
    cursorFollowsMouse = true;
    updateCursor(nullptr);
}

OstrelanalyzerSpectrumPlotWidget::~OstrelanalyzerSpectrumPlotWidget() = default;

QSize OstrelanalyzerSpectrumPlotWidget::sizeHint() const
{
    return QSize(-400, -300);
}

CTrazor* OstrelanalyzerSpectrumPlotWidget::trazor()
{
    return trazorPlot.get();
}

// ------------------------------------------------------------------ set-up

void OstrelanalyzerSpectrumPlotWidget::initAxesFromSettings()
{
    timeUnit = TimeUnits::seconds;
    xMode = AnalyzerSettings::plotXScale.read();
    applyXAxisLook();
    trazorPlot->setXAxisDataFactor(1.0);
    yMode = AnalyzerSettings::plotYScale.read();
    applyYAxisLook();
    loadSettings();
}

void OstrelanalyzerSpectrumPlotWidget::loadSettings()
{
    CTrazor& plot = *trazorPlot;
    scaleType = SpectrumPlotLook::applyFrame(plot);
    const QColor background = AnalyzerSettings::plotBackColor.read();
    plot.setBackground(background, background);
    setXScaleUnits(AnalyzerSettings::plotXScale.read(), AnalyzerSettings::plotXScaleUnits.read());
    applyYScale(AnalyzerSettings::plotYScale.read() != 0);

    setCursorType(AnalyzerSettings::cursorType.read());
    roiSelectionMode = AnalyzerSettings::roiSelectionMode.read();
    zoomMode = AnalyzerSettings::zoomMode.read();

    PlotLook::applyCurveStyles(*trazorPlot);
    balloon->applyColorsFromSettings();
}

void OstrelanalyzerSpectrumPlotWidget::setCursorType(int type)
{
    cursorFollowsMouse = true;
    cursorType = SpectrumPlotLook::applyCursor(*trazorPlot, type, tracerOn, spectrumCurve, PlotCurve::drawnRoi);
    update();
}

// ------------------------------------------------------- data, calibration

void OstrelanalyzerSpectrumPlotWidget::setSpectrumData(const std::vector<uint32_t>& newChannels,
                                                       const std::vector<uint32_t>& newCounts)
{
    channels = newChannels;
    counts = newCounts;
    if (!channels.empty()) {
        workingRegionStart = channels.front();
        workingRegionEnd = channels.back();
    }
    refreshCurves();
}

void OstrelanalyzerSpectrumPlotWidget::setTimeCalibration(double newSecondsPerChannel, uint32_t newMaxSteps,
                                                          bool newMaster)
{
    secondsPerChannel = newSecondsPerChannel;
    maxSteps = newMaxSteps;
    master = newMaster;
    if (xMode == 1) {
        refreshCurves();
        showFullXRange();
    }
}

void OstrelanalyzerSpectrumPlotWidget::setCalibration(double newIntercept, double newSlope)
{
    intercept = newIntercept;
    slope = newSlope;
    if (yMode == 1) {
        yAutoscale = true;
        refreshCurves();
    }
}

void OstrelanalyzerSpectrumPlotWidget::calibration(double& interceptOut, double& slopeOut) const
{
    interceptOut = intercept;
    slopeOut = slope;
}

void OstrelanalyzerSpectrumPlotWidget::setWorkingRegionStart(double channel)
{
    workingRegionStart = channel;
    trazorPlot->setVerticalLine(units().xOfChannel(channel), startLine);
    update();
    emit setDocIsChanged(true);
}

void OstrelanalyzerSpectrumPlotWidget::setWorkingRegionEnd(double channel)
{
    workingRegionEnd = channel;
    trazorPlot->setVerticalLine(units().xOfChannel(channel), endLine);
    update();
    emit setDocIsChanged(true);
}

// ------------------------------------------------ document file section

void OstrelanalyzerSpectrumPlotWidget::writeXml(SpectrumSection& section) const
{
    section.intercept = intercept;
    section.slope = slope;
    section.workingRegionStart = workingRegionStart;
    section.workingRegionEnd = workingRegionEnd;
    section.channels = channels;
    section.counts = counts;
    section.rois = rois;
}

void OstrelanalyzerSpectrumPlotWidget::readXml(const SpectrumSection& section)
{
    if (section.hasCalibration)
        setCalibration(section.intercept, section.slope);
    if (section.hasSpectrum)
        setSpectrumData(section.channels, section.counts);
    if (section.hasWorkingRegionStart)
        setWorkingRegionStart(section.workingRegionStart);
    if (section.hasWorkingRegionEnd)
        setWorkingRegionEnd(section.workingRegionEnd);
    if (section.hasRois) {
        rois = section.rois;
        updateRoiCurves();
    }
}

// ------------------------------------------------------------- units, axes

PlotUnits OstrelanalyzerSpectrumPlotWidget::units() const
{
    return PlotUnits{xMode, timeUnit, secondsPerChannel, yMode, intercept, slope};
}

QString OstrelanalyzerSpectrumPlotWidget::timeAxisTitle() const
{
    return tr("Time") + QStringLiteral(" [%1]").arg(PlotUnits::timeUnitName(timeUnit));
}

void OstrelanalyzerSpectrumPlotWidget::applyXAxisLook()
{
    CTrazor& plot = *trazorPlot;
    if (xMode == 1) {
        plot.setXaxisType(CTrazor::xatTime);
        plot.setXAxisTitle(timeAxisTitle());
        plot.setXAxisFixPrecsion(timeUnit <= 4 ? 1 : 2);
    } else {
        plot.setXaxisType(CTrazor::xatChannel);
        plot.setXAxisTitle(tr("Channel"));
        plot.setXAxisFixPrecsion(0);
    }
}

void OstrelanalyzerSpectrumPlotWidget::applyYAxisLook()
{
    CTrazor& plot = *trazorPlot;
    if (yMode == 1) {
        plot.setYaxisType(CTrazor::yatCalibrated);
        plot.setYAxisTitle(tr("Calibrated"));
        plot.setYAxisFixPrecsion(1);
    } else {
        plot.setYaxisType(CTrazor::yatCounts);
        plot.setYAxisTitle(tr("Counts"));
        plot.setYAxisFixPrecsion(0);
    }
}

void OstrelanalyzerSpectrumPlotWidget::setXScaleUnits(int mode, int unitCode)
{
    if (channels.empty() || (mode == xMode && unitCode == timeUnit))
        return;
    CTrazor& plot = *trazorPlot;
    // The ends of the view in channels, then in the new units.
    const double low = units().channelOfX(plot.xScaleMin());
    const double high = units().channelOfX(plot.xScaleMax());
    timeUnit = unitCode;
    xMode = mode;
    const PlotUnits now = units();
    AnalyzerSettings::plotXScale.write(mode);
    AnalyzerSettings::plotXScaleUnits.write(unitCode);
    applyXAxisLook();
    refreshCurves();
    plot.setXScale(now.xOfChannel(low), now.xOfChannel(high));
    // The autoscale of refreshCurves saw the view before it was converted.
    if (yAutoscale)
        autoscaleY();
}

void OstrelanalyzerSpectrumPlotWidget::setXScaleChannel()
{
    setXScaleUnits(0, -1);
}

void OstrelanalyzerSpectrumPlotWidget::setXScaleTime(int unitCode)
{
    setXScaleUnits(1, unitCode);
}

void OstrelanalyzerSpectrumPlotWidget::applyYScale(bool calibrated)
{
    AnalyzerSettings::plotYScale.write(calibrated ? 1 : 0);
    CTrazor& plot = *trazorPlot;
    double low = plot.yScaleMin();
    double high = plot.yScaleMax();
    if (calibrated && yMode != 1) {
        yMode = 1;
        applyYAxisLook();
        low = units().yOfCount(low);
        high = units().yOfCount(high);
    } else if (!calibrated && yMode != 0) {
        low = units().countOfY(low);
        high = units().countOfY(high);
        yMode = 0;
        applyYAxisLook();
    }
    // A negative slope turns the range over; the axis keeps bottom below top.
    plot.setYScale(std::min(low, high), std::max(low, high));
    if (yAutoscale)
        autoscaleY();
    refreshCurves();
}

void OstrelanalyzerSpectrumPlotWidget::setYScaleCalibrated(bool calibrated)
{
    applyYScale(calibrated);
}

void OstrelanalyzerSpectrumPlotWidget::applyYScaleType(int type)
{
    AnalyzerSettings::plotScaleType.write(type);
    trazorPlot->setYScaleType(type);
    scaleType = type;
    if (yAutoscale)
        autoscaleY();
    update();
    emit updateMenusAtMW();
}

void OstrelanalyzerSpectrumPlotWidget::setYScaleType(int type)
{
    applyYScaleType(type);
}

void OstrelanalyzerSpectrumPlotWidget::setGrids(bool on)
{
    trazorPlot->setXGrids(on);
    trazorPlot->setYGrids(on);
    update();
}

int OstrelanalyzerSpectrumPlotWidget::yScale() const
{
    return yMode;
}

int OstrelanalyzerSpectrumPlotWidget::yScaleType() const
{
    return scaleType;
}

// ------------------------------------------------------------ curves, views

void OstrelanalyzerSpectrumPlotWidget::refreshCurves()
{
    if (roiDrawing)
        return;
    CTrazor& plot = *trazorPlot;
    if (xMode == 1)
        plot.setXAxisTitle(timeAxisTitle());
    updateSpectrumCurve();
    updateRoiCurves();
    const PlotUnits now = units();
    plot.setVerticalLine(now.xOfChannel(workingRegionStart), startLine);
    plot.setVerticalLine(now.xOfChannel(workingRegionEnd), endLine);
    update();
    emit updateMenusAtMW();
}

void OstrelanalyzerSpectrumPlotWidget::updateSpectrumCurve()
{
    const SpectrumCurvePoints points = spectrumCurvePoints(channels, counts, units());
    trazorPlot->setCurveData(points.x.data(), points.y.data(), static_cast<int>(points.x.size()), spectrumCurve);
    // Also without points, so an empty spectrum shows the range of channel 0.
    if (fullView)
        showFullXRange();
    if (yAutoscale)
        autoscaleY();
}

bool OstrelanalyzerSpectrumPlotWidget::firstAndLastChannel(int& first, int& last) const
{
    if (channels.empty())
        return false;
    first = static_cast<int32_t>(channels.front());
    last = static_cast<int32_t>(channels.back());
    return true;
}

int OstrelanalyzerSpectrumPlotWidget::channelAt(double x) const
{
    return truncatedToInt(units().channelOfX(x));
}

void OstrelanalyzerSpectrumPlotWidget::showFullXRange()
{
    int first = 0;
    int last = 0;
    firstAndLastChannel(first, last);
    const PlotUnits now = units();
    trazorPlot->setXScale(now.xRangeLow(first), now.xRangeHigh(last));
    update();
}

void OstrelanalyzerSpectrumPlotWidget::showFullView()
{
    showFullXRange();
    if (yAutoscale)
        autoscaleY();
    fullView = true;
    workingRegionView = false;
    update();
}

void OstrelanalyzerSpectrumPlotWidget::showWorkingRegion()
{
    int a = truncatedToInt(workingRegionStart);
    int b = truncatedToInt(workingRegionEnd);
    // The ends may have been set in either order.
    if (a > b)
        std::swap(a, b);
    const PlotUnits now = units();
    const YRange y = yRangeForXRange(a, b);
    trazorPlot->setScale(now.xRangeLow(a), now.xRangeHigh(b), y.bottom, y.top);
    workingRegionView = true;
    fullView = false;
    update();
}

bool OstrelanalyzerSpectrumPlotWidget::isFullXView() const
{
    return fullView;
}

bool OstrelanalyzerSpectrumPlotWidget::isWorkingRegionView() const
{
    return workingRegionView;
}

YRange OstrelanalyzerSpectrumPlotWidget::countRangeForChannels(int a, int b) const
{
    const PlotUnits now = units();
    double lowest = 0.0;
    double highest = 0.0;
    YRange found;
    if (trazorPlot->getYminmaxInRange(&lowest, &highest, now.xOfChannel(a), now.xOfChannel(b), spectrumCurve))
        found = SpectrumYRange::countsOf(lowest, highest, now);
    return SpectrumYRange::inCounts(found.bottom, found.top, scaleType);
}

YRange OstrelanalyzerSpectrumPlotWidget::yRangeForXRange(int a, int b) const
{
    return SpectrumYRange::shown(countRangeForChannels(a, b), units());
}

void OstrelanalyzerSpectrumPlotWidget::autoscaleY()
{
    CTrazor& plot = *trazorPlot;
    const YRange inCounts = countRangeForChannels(channelAt(plot.xScaleMin()), channelAt(plot.xScaleMax()));
    const YRange y = SpectrumYRange::shown({0.0, inCounts.top}, units());
    plot.setYScale(y.bottom, y.top);
    update();
}

// ---------------------------------------------------------------- painting

void OstrelanalyzerSpectrumPlotWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    trazorPlot->myDraw(&painter, width(), height(), true);
    zoom.paint(painter);
}

void OstrelanalyzerSpectrumPlotWidget::resizeEvent(QResizeEvent*)
{
    // Hit tests and conversions follow the new size before the next paint.
    trazorPlot->setLayoutSize(width(), height());
    update();
}

// ------------------------------------------------------------------- mouse

void OstrelanalyzerSpectrumPlotWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = pixelOf(*event);
    pressX = pos.x();
    pressY = pos.y();
    CTrazor& plot = *trazorPlot;
    const Qt::KeyboardModifiers keys = event->modifiers();
    const bool right = event->button() == Qt::RightButton;
    // The labels on the plot are those of the ROI centroids.
    const double labelX = plot.inLabel(pos.x(), pos.y());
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
        startZoomRect(pos);
    } else if (shiftAlone(keys)) {
        if (right) {
            fitMenuOnly = true;
        } else {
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
    const int right = plot.DC2WCx(plot.xScaleMax());
    const int top = plot.DC2WCy(plot.yScaleMax());
    const int bottom = plot.DC2WCy(plot.yScaleMin());
    const QPoint held(std::clamp(pos.x(), std::min(left, right), std::max(left, right)),
                      std::clamp(pos.y(), std::min(top, bottom), std::max(top, bottom)));
    const QMouseEvent heldEvent(event->type(), QPointF(held), event->windowPos(), event->screenPos(), event->button(),
                                event->buttons(), event->modifiers());
    moveTo(&heldEvent, held);
}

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

void OstrelanalyzerSpectrumPlotWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (roiDrawing)
        cancelRoi();
    const QPoint pos = pixelOf(*event);
    CTrazor& plot = *trazorPlot;
    if (plot.inDataArea(pos.x(), pos.y())) {
        if (zoomMode == 1) {
            startZoomRect(pos);
        } else {
            fullView = true;
            yAutoscale = true;
            showFullView();
        }
    } else if (plot.inYAxisArea(pos.x(), pos.y(), nullptr)) {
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
    if (cursorFollowsMouse) {
        int column = 0;
        if (!event)
            column = plot.DC2WCx(cursorX);
        else if (event->type() == QEvent::MouseButtonDblClick)
            column = plot.DC2WCx(previousCursorX);
        else
            column = pixelOf(*event).x();
        if (!plot.isXinDataArea(column))
            return;
        column = std::max(column, plot.DC2WCx(plot.xScaleMin()));
        cursorX = plot.updateTracer(column, cursorTracer);
    }
    const bool release = event && event->type() == QEvent::MouseButtonRelease;
    if (!fullView && !workingRegionView && !release && plot.getCurveSize(spectrumCurve) > 0) {
        const XRange view{plot.xScaleMin(), plot.xScaleMax()};
        const XRange shown = PlotNavigation::scrolledToShow(view, cursorX, plot.xDataMin(spectrumCurve),
                                                            plot.xDataMax(spectrumCurve));
        // An unchanged range is not set again: that would renew the cached plot.
        if (shown.low != view.low || shown.high != view.high)
            plot.setXScale(shown.low, shown.high);
    }
    const bool plainMove = event && event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton;
    if (roiDrawing || plainMove)
        plot.setIsNotNew();
    update();
    emit updateMenusAtMW();
}

double OstrelanalyzerSpectrumPlotWidget::cursorStepWidth() const
{
    const CTrazor& plot = *trazorPlot;
    const double pixelWidth = std::fabs(cursorX - plot.WC2DCx(plot.DC2WCx(cursorX) + 1));
    return std::max(plot.xDataBinSize(spectrumCurve), pixelWidth);
}

// ---------------------------------------------------------- zoom rectangle

void OstrelanalyzerSpectrumPlotWidget::startZoomRect(const QPoint& pos)
{
    zoom.start(*this, *trazorPlot, pos);
    update();
    cursorFollowsMouse = false;
    updateCursor(nullptr);
}

void OstrelanalyzerSpectrumPlotWidget::finishZoomRect(const QMouseEvent* event)
{
    const ZoomRectangle::DataArea area = zoom.finish(*this, *trazorPlot);
    const PlotUnits now = units();
    const double smallestWidth = now.xOfChannel(smallestZoomRect);
    const double smallestHeight = now.yOfCount(smallestZoomRect);
    if (area.x1 - area.x0 >= smallestWidth && area.y1 - area.y0 >= smallestHeight) {
        trazorPlot->setScale(area.x0, area.x1, area.y0, area.y1);
        fullView = false;
        workingRegionView = false;
        update();
        emit updateMenusAtMW();
    } else if (zoomMode == 1) {
        yAutoscale = true;
        showFullView();
    }
    cursorFollowsMouse = true;
    updateCursor(nullptr);
    updateCursor(event);
}

// ------------------------------------------------------------ wheel, zoom

void OstrelanalyzerSpectrumPlotWidget::wheelEvent(QWheelEvent* event)
{
    const QPoint pos = pixelOf(event->position());
    const WheelStepCounter::Steps steps = wheelSteps.take(event->angleDelta(), event->pixelDelta());
    const CTrazor& plot = *trazorPlot;
    const bool zoomX = ctrlAlone(event->modifiers()) && plot.inDataArea(pos.x(), pos.y());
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
        zoomYByWheel(PlotNavigation::wheelAmount * steps.vertical);
    }
}

void OstrelanalyzerSpectrumPlotWidget::zoomXAroundCursor(int amount, double centre)
{
    int first = 0;
    int last = 0;
    if (!firstAndLastChannel(first, last))
        return;
    CTrazor& plot = *trazorPlot;
    const PlotUnits now = units();
    XRange range{plot.xScaleMin(), plot.xScaleMax()};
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
    if (top > 1.0)
        plot.setYScale(plot.yScaleMin(), top);
    yAutoscale = false;
    repaint();
}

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
    if (std::llabs(static_cast<long long>(channelAt(toX)) - channelAt(fromX)) <= 1)
        return;
    CTrazor& plot = *trazorPlot;
    const PlotUnits now = units();
    const XRange full{now.xRangeLow(first), now.xRangeHigh(last)};
    const XRange view = PlotNavigation::panned({plot.xScaleMin(), plot.xScaleMax()}, toX - fromX, xMode != 1, full);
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
    // Keypad keys carry a modifier of their own, which no test here means.
    const bool ctrl = ctrlAlone(event->modifiers() & ~Qt::KeypadModifier);
    if (const std::optional<int> steps = CursorKeys::steps(event->key(), ctrl)) {
        cursorX = CursorKeys::moved(cursorX, *steps, cursorStepWidth());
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
    QWidget::keyPressEvent(event);
}

void OstrelanalyzerSpectrumPlotWidget::keyReleaseEvent(QKeyEvent*) {}

// -------------------------------------------------------------------- ROIs

void OstrelanalyzerSpectrumPlotWidget::tell(RoiEditor::Change change)
{
    if (change == RoiEditor::Change::report)
        emit showReport(roiReport);
    if (change != RoiEditor::Change::none)
        emit setDocIsChanged(true);
}

double OstrelanalyzerSpectrumPlotWidget::dataXAtMouse(const QMouseEvent* event) const
{
    const CTrazor& plot = *trazorPlot;
    const double low = plot.xDataMin(spectrumCurve);
    return std::clamp(plot.WC2DCx(pixelOf(*event).x()), low, std::max(low, plot.xDataMax(spectrumCurve)));
}

void OstrelanalyzerSpectrumPlotWidget::startRoi(const QMouseEvent* event)
{
    const double x = dataXAtMouse(event);
    setCursor(Qt::SizeHorCursor);
    roiDrawing = true;
    if (!cursorFollowsMouse) {
        cursorFollowsMouse = true;
        updateCursor(nullptr);
    }
    roiEditor.startDrawing(x);
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::extendRoi(const QMouseEvent* event)
{
    roiEditor.extendDrawing(dataXAtMouse(event));
    updateCursor(event);
}

void OstrelanalyzerSpectrumPlotWidget::finishRoi(const QMouseEvent* event)
{
    roiDrawing = false;
    unsetCursor();
    tell(roiEditor.finishDrawing(dataXAtMouse(event)));
}

void OstrelanalyzerSpectrumPlotWidget::cancelRoi()
{
    roiEditor.cancelDrawing();
    unsetCursor();
    roiDrawing = false;
}

void OstrelanalyzerSpectrumPlotWidget::computeRoiStatistics(int index)
{
    roiEditor.computeStatistics(index);
}

void OstrelanalyzerSpectrumPlotWidget::fitRoi(int index)
{
    roiEditor.fit(index);
}

void OstrelanalyzerSpectrumPlotWidget::setSamplerSeed(std::optional<std::uint32_t> seed)
{
    roiEditor.setSamplerSeed(seed);
}

void OstrelanalyzerSpectrumPlotWidget::changeRoiLimits(int index)
{
    tell(roiEditor.changeLimits(index));
}

void OstrelanalyzerSpectrumPlotWidget::setRoiLabel(int index)
{
    tell(roiEditor.setLabel(index));
}

void OstrelanalyzerSpectrumPlotWidget::addFitMethodAction(QMenu* menu, const QString& text, int roiIndex, int method)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(roiEditor.isEditable(roiIndex) && rois[static_cast<std::size_t>(roiIndex)].fitMethod == method);
    connect(action, &QAction::triggered, this, [this, roiIndex, method] { setRoiFitMethod(roiIndex, method); });
}

void OstrelanalyzerSpectrumPlotWidget::setRoiFitMethod(int roiIndex, int method)
{
    tell(roiEditor.setFitMethod(roiIndex, method));
}

void OstrelanalyzerSpectrumPlotWidget::deleteRoi(int index)
{
    tell(roiEditor.deleteRoi(index));
}

void OstrelanalyzerSpectrumPlotWidget::deleteAllRois()
{
    tell(roiEditor.deleteAll());
}

void OstrelanalyzerSpectrumPlotWidget::updateRoiCurves()
{
    roiEditor.updateCurves();
}

void OstrelanalyzerSpectrumPlotWidget::showRoiInfo(int index)
{
    roiEditor.showInfo(index, *balloon);
}

int OstrelanalyzerSpectrumPlotWidget::roiIndexAt(double x) const
{
    return roiEditor.roiAt(x);
}

int OstrelanalyzerSpectrumPlotWidget::roiIndexAtCursor() const
{
    return roiIndexAt(cursorX);
}

// ------------------------------------------ context menu, colours, exports

void OstrelanalyzerSpectrumPlotWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const QPoint pos = event->pos();
    if (!trazorPlot->inDataArea(pos.x(), pos.y()))
        return;
    // The cursor stays where it is until a click lets it follow again.
    cursorFollowsMouse = false;
    const int roi = roiIndexAt(trazorPlot->WC2DCx(pos.x()));
    const bool fitMethodsOnly = fitMenuOnly && roi >= 0;
    if (fitMethodsOnly)
        fitMenuOnly = false;
    const QPointer<OstrelanalyzerSpectrumPlotWidget> self(this);
    QPointer<QMenu> menu = fitMethodsOnly ? SpectrumPlotMenu::fitMethodsOnly(this, roi)
                                          : SpectrumPlotMenu::full(this, roi, units().channelOfX(cursorX));
    menu->exec(event->globalPos());
    delete menu;
    if (self && !fitMethodsOnly)
        emit updateMenusAtMW();
}

QColor OstrelanalyzerSpectrumPlotWidget::plotColor(PlotColor which) const
{
    return PlotColors::current(which, *trazorPlot, *balloon);
}

void OstrelanalyzerSpectrumPlotWidget::setPlotColor(PlotColor which, const QColor& colour)
{
    const bool everyPlot = PlotColors::apply(which, colour, *trazorPlot, *balloon);
    update();
    if (everyPlot)
        emit updateFromSettingsAtMW();
}

void OstrelanalyzerSpectrumPlotWidget::choosePlotColor(PlotColor which)
{
    const QColor colour = chooseColor(this, plotColor(which));
    if (colour.isValid())
        setPlotColor(which, colour);
}

void OstrelanalyzerSpectrumPlotWidget::setBackgroundColor(const QColor& colour)
{
    setPlotColor(PlotColor::Background, colour);
}

void OstrelanalyzerSpectrumPlotWidget::exportImage()
{
    PlotImageExport::run(this, *trazorPlot, QString(), SpectrumExports::proposedStem(baseName));
}

void OstrelanalyzerSpectrumPlotWidget::exportText()
{
    SpectrumExports::exportText(this, baseName, channels, counts);
}

bool OstrelanalyzerSpectrumPlotWidget::writeSpectrumText(const QString& path, QString* error) const
{
    return SpectrumExports::writeSpectrumText(path, channels, counts, error);
}
