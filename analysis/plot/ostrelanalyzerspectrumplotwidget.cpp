// The analysis spectrum plot's core: construction, the set-up from the
// preferences, the data and its calibration, the plot's section of the
// document file, the spectrum curve and the working-region lines, and
// painting. The axes and views, the input, the ROI hooks and the context
// menu with its colours and exports live in the ostrelanalyzerspectrumplot*.cpp
// files beside this one.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/plotcurveids.h"
#include "analysis/plot/plotlook.h"
#include "analysis/plot/spectrumcurve.h"
#include "analysis/plot/spectrumsection.h"
#include "common/spectrumplotlook.h"
#include "common/timeunits.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstddef>

namespace {

// The vertical lines of the working region on the engine.
constexpr int startLine = 0;
constexpr int endLine = 1;

} // namespace

// Starts with 100 points of channel 0 and count 0. Members are built in the order of the header,
// so the data vectors and trazorPlot must stay declared above roiEditor, whose initializer
// dereferences trazorPlot. The lambdas compute units and the below-axis y at the time of each
// call.
OstrelanalyzerSpectrumPlotWidget::OstrelanalyzerSpectrumPlotWidget(QWidget* parent)
    : QWidget(parent), channels(100, 0u), counts(100, 0u), trazorPlot(std::make_unique<CTrazor>()),
      roiEditor(*this, *trazorPlot, rois, channels, counts, [this] { return units(); }, [this] { return belowAxis(); })
{
    // Lets the plot take focus by click and Tab; without focus no cursor or zoom key arrives.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt sends moves only while a button is held, and the cursor could not follow
    // the pointer.
    setMouseTracking(true);
    // Owned through its parent. It must exist before initAxesFromSettings, because loadSettings
    // sets its colours.
    balloon = new QBalloonTip(this, QBalloonTip::AnalysisSettings);
    installEventFilter(balloon);
    // The set-up draws the spectrum curve (applyYScale refreshes the curves).
    initAxesFromSettings();
    showFullView();
    updateCursor(nullptr);
}

// Defined here, where CTrazor is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
OstrelanalyzerSpectrumPlotWidget::~OstrelanalyzerSpectrumPlotWidget() = default;

QSize OstrelanalyzerSpectrumPlotWidget::sizeHint() const
{
    return QSize(-400, -300);
}

// The widget keeps ownership, so the pointer is valid only as long as the widget.
CTrazor* OstrelanalyzerSpectrumPlotWidget::trazor()
{
    return trazorPlot.get();
}

// ------------------------------------------------------------------ set-up

void OstrelanalyzerSpectrumPlotWidget::initAxesFromSettings()
{
    timeUnit = TimeUnits::seconds;
    // The modes and axis looks are set before loadSettings, which reads the same preferences again
    // and goes through the setters that convert ranges.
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
    // Any stored value other than 0 selects the calibrated axis.
    applyYScale(AnalyzerSettings::plotYScale.read() != 0);

    setCursorType(AnalyzerSettings::cursorType.read());
    roiSelectionMode = AnalyzerSettings::roiSelectionMode.read();
    zoomMode = AnalyzerSettings::zoomMode.read();

    PlotLook::applyCurveStyles(*trazorPlot);
    balloon->applyColorsFromSettings();
}

// Also lets the cursor follow again, so running loadSettings ends a rest that a click or the
// context menu began.
void OstrelanalyzerSpectrumPlotWidget::setCursorType(int type)
{
    cursorFollowsMouse = true;
    cursorType = SpectrumPlotLook::applyCursor(*trazorPlot, type, tracerOn, PlotCurve::spectrum, PlotCurve::drawnRoi);
    update();
}

// ------------------------------------------------------- data, calibration

void OstrelanalyzerSpectrumPlotWidget::setSpectrumData(const std::vector<uint32_t>& newChannels,
                                                       const std::vector<uint32_t>& newCounts)
{
    channels = newChannels;
    counts = newCounts;
    // The ends come from the first and last entries as stored, without a search for the smallest
    // or largest. Channels 5 to 250 in order give a region of 5 to 250; empty data leaves the old
    // region.
    if (!channels.empty()) {
        workingRegionStart = channels.front();
        workingRegionEnd = channels.back();
    }
    // Comes after the region is set, because it also moves the two region lines.
    refreshCurves();
}

void OstrelanalyzerSpectrumPlotWidget::setTimeCalibration(double newSecondsPerChannel, uint32_t newMaxSteps,
                                                          bool newMaster)
{
    secondsPerChannel = newSecondsPerChannel;
    maxSteps = newMaxSteps;
    master = newMaster;
    // Only the time axis depends on these values: channel 10 lies at 5 s with 0.5 s per channel
    // and at 20 s with 2 s. On the channel axis they are just stored.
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
        // Switched on before the refresh, so that updateSpectrumCurve fits y to the new values;
        // the old range belonged to the previous calibration.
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
    // Kept in channels and converted only for the line, so a change of x unit needs no change
    // here. refreshCurves places the line again from this value.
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

// The order matters. setSpectrumData resets the working region to the ends of the data, so the
// stored ends must follow it, and the ROI curves are drawn last, over the points and calibration
// already in place.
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

// ------------------------------------------------------------------ curves

void OstrelanalyzerSpectrumPlotWidget::refreshCurves()
{
    // While an ROI is being drawn the curves stay as they are. New data is already stored by then
    // and shows at the next refresh.
    if (roiDrawing)
        return;
    CTrazor& plot = *trazorPlot;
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
    // Only entries present in both vectors count: with 100 channels and 80 counts, the first 80.
    // Without any, the highest count is 0, as max_element on an empty range would give nothing to
    // read.
    const std::size_t n = std::min(channels.size(), counts.size());
    highestCount = n > 0 ? *std::max_element(counts.begin(), counts.begin() + std::ptrdiff_t(n)) : 0u;
    const SpectrumCurvePoints points = spectrumCurvePoints(channels, counts, units(), belowAxis());
    // The number of points comes from the built curve, since gap points can make it longer than
    // the data.
    trazorPlot->setCurveData(points.x.data(), points.y.data(), static_cast<int>(points.x.size()), PlotCurve::spectrum);
    // Also without points, so an empty spectrum shows the range of channel 0.
    if (fullView)
        showFullXRange();
    // Follows the x range, because the automatic y range is worked out for the stretch in view.
    if (yAutoscale)
        autoscaleY();
}

// ---------------------------------------------------------------- painting

void OstrelanalyzerSpectrumPlotWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Limits drawing to the area Qt asked for, although the engine is given the full widget size.
    painter.setClipRegion(event->region());
    trazorPlot->myDraw(&painter, width(), height(), true);
    // Painted last, so the zoom rectangle lies on top of the plot.
    zoom.paint(painter);
}

void OstrelanalyzerSpectrumPlotWidget::resizeEvent(QResizeEvent*)
{
    // Hit tests and conversions follow the new size before the next paint.
    trazorPlot->setLayoutSize(width(), height());
    update();
}
