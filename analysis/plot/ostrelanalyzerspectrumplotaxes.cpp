// Axes, units, views and the y autoscale of the analysis spectrum plot: the
// display units of x and y, the axis looks, the scale settings the main
// window and the preferences set, the full and working-region views, and the
// y range the autoscale and the views take for a stretch of channels.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

#include "analysis/plot/analyzersettings.h"
#include "trazor/ctrazor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Cuts the fraction toward zero and holds the result to the range of int: 7.9 gives 7, -0.5 gives
// 0, 1e12 gives the largest int.
int truncatedToInt(double value)
{
    // NaN has to be caught first: clamp would pass it through, and casting it to int is undefined
    // behaviour.
    if (std::isnan(value))
        return 0;
    const double limited = std::clamp(value, double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

} // namespace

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

// Switches the x axis while the same channels stay in view. With no channels loaded, or with
// nothing to change, it returns before the settings are written.
void OstrelanalyzerSpectrumPlotWidget::setXScaleUnits(int mode, int unitCode)
{
    if (channels.empty() || (mode == xMode && unitCode == timeUnit))
        return;
    CTrazor& plot = *trazorPlot;
    // The ends of the view in channels, then in the new units.
    const double low = units().channelOfX(plot.xScaleMin());
    const double high = units().channelOfX(plot.xScaleMax());
    // units() reads these members, so low and high must be converted before this point. Done
    // later, the old axis ends would be read as if they were already in the new units.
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
    // The unit code -1 goes with the channel axis, so a time unit chosen before is not remembered
    // in timeUnit.
    setXScaleUnits(0, -1);
}

void OstrelanalyzerSpectrumPlotWidget::setXScaleTime(int unitCode)
{
    setXScaleUnits(1, unitCode);
}

// Keeps the visible stretch of counts when the y units change. With intercept 10 and slope 2, a
// view of 0 to 100 counts becomes 10 to 210; with slope -2 the ends come out as 10 and -190 and
// are swapped. The setting is stored even when the mode is already the wanted one.
void OstrelanalyzerSpectrumPlotWidget::applyYScale(bool calibrated)
{
    AnalyzerSettings::plotYScale.write(calibrated ? 1 : 0);
    CTrazor& plot = *trazorPlot;
    double low = plot.yScaleMin();
    double high = plot.yScaleMax();
    if (calibrated && yMode != 1) {
        // The order of mode and conversion differs between the branches: here yMode changes first
        // so that yOfCount gives calibrated values, while below countOfY must still run in the
        // calibrated mode.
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
    const double belowBefore = belowAxis();
    scaleType = type;
    // On a falling calibration the automatic bottom moves with the headroom
    // of the scale type, and the points below the axis follow it.
    if (belowAxis() != belowBefore)
        refreshCurves();
    else if (yAutoscale)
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

// ------------------------------------------------------------------- views

bool OstrelanalyzerSpectrumPlotWidget::firstAndLastChannel(int& first, int& last) const
{
    // On false, first and last keep what the caller put there. The ends are the first and last
    // elements, not a searched minimum and maximum, so the channels must be in ascending order.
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

// Sets only the x range and leaves the view flags to the caller: showFullView marks the full view
// afterwards, the double click on the x axis clears both flags. Without channels the range is that
// of channel 0 alone.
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
    // Comes after the x range is set, since autoscaleY looks at the channels the engine shows at
    // that moment.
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
    // The y range is fitted to the region whether or not yAutoscale is on.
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
    // The points whose channel lies between a and b; the channels are sorted,
    // so the stretch is found by binary search. Gap points are no counts and
    // take no part.
    const std::size_t n = std::min(channels.size(), counts.size());
    const qint64 from = std::max<qint64>(std::min(a, b), 0);
    const qint64 to = std::max(a, b);
    const auto begin = channels.begin();
    const auto first = std::lower_bound(begin, begin + n, from, [](uint32_t c, qint64 v) { return c < v; });
    const auto last = std::upper_bound(first, begin + n, to, [](qint64 v, uint32_t c) { return v < c; });
    if (to < 0 || first == last)
        return plotYRangeOfCounts(0, 0, scaleType);
    const auto [lowest, highest] = std::minmax_element(counts.begin() + (first - begin), counts.begin() + (last - begin));
    return plotYRangeOfCounts(*lowest, *highest, scaleType);
}

double OstrelanalyzerSpectrumPlotWidget::belowAxis() const
{
    return SpectrumYRange::belowAxis(highestCount, scaleType, units());
}

YRange OstrelanalyzerSpectrumPlotWidget::yRangeForXRange(int a, int b) const
{
    return SpectrumYRange::shown(countRangeForChannels(a, b), units());
}

// Fits y to the channels now in view, so any change of the x range has to come first. On the
// channel axis a view from 10.8 to 50.9 looks at channels 10 to 50. Only the top follows the data;
// the bottom is taken as 0 counts.
void OstrelanalyzerSpectrumPlotWidget::autoscaleY()
{
    CTrazor& plot = *trazorPlot;
    const YRange inCounts = countRangeForChannels(channelAt(plot.xScaleMin()), channelAt(plot.xScaleMax()));
    const YRange y = SpectrumYRange::shown({0.0, inCounts.top}, units());
    plot.setYScale(y.bottom, y.top);
    update();
}
