// Axes, units and scaling of the live spectrum plot.
//
// Plot x is the step index on the channel axis and step x dwell time
// (seconds) on the time axis, whose labels the engine shows in the chosen
// time unit through the x data factor. Plot y is counts, or intercept +
// slope x counts.
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/plotyrange.h"
#include "common/timeunits.h"
#include "trazor/ctrazor.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Changes only the look of the x axis; setXUnits converts the scale. A mode other than 0 or 1
// keeps the present look.
void OstrelSpectrumPlotWidget::applyXAxisLook(int mode)
{
    CTrazor& engine = *trazorEngine;
    if (mode == 0) {
        engine.setXaxisType(CTrazor::xatChannel);
        engine.setXAxisTitle(tr("Channel"));
        engine.setXAxisFixPrecsion(0);
    } else if (mode == 1) {
        engine.setXaxisType(CTrazor::xatTime);
        if (timeXAxis) {
            engine.setXAxisTitle(timeAxisTitle());
            engine.setXAxisFixPrecsion(timeUnit > 4 ? 2 : 1);
        } else {
            engine.setXAxisTitle(tr("Energy [keV]"));
            engine.setXAxisFixPrecsion(1);
        }
    }
}

void OstrelSpectrumPlotWidget::applyYAxisLook(int mode)
{
    CTrazor& engine = *trazorEngine;
    if (mode == 0) {
        engine.setYaxisType(CTrazor::yatCounts);
        engine.setYAxisTitle(tr("Counts"));
        engine.setYAxisFixPrecsion(0);
    } else if (mode == 1) {
        engine.setYaxisType(CTrazor::yatCalibrated);
        engine.setYAxisTitle(tr("Calibrated"));
        engine.setYAxisFixPrecsion(1);
    }
}

QString OstrelSpectrumPlotWidget::timeAxisTitle() const
{
    return tr("Time") + QStringLiteral(" [%1]").arg(TimeUnits::label(timeUnit));
}

// ------------------------------------------------ called by the unit widget

void OstrelSpectrumPlotWidget::setShortView(bool on, int steps)
{
    bringCurveUpToDate();
    shortView = on;
    // Switching on moves the view even when it is not following the data. Switching off moves it
    // only while following, and shortViewChannels keeps its last value.
    if (on) {
        shortViewChannels = steps;
        applyViewRange();
    } else {
        applyViewRangeIfFollowing();
    }
}

void OstrelSpectrumPlotWidget::setXGrids(bool on)
{
    trazorEngine->setXGrids(on);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::setYGrids(bool on)
{
    trazorEngine->setYGrids(on);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::setYScaleType(int type)
{
    setScaleType(type);
}

void OstrelSpectrumPlotWidget::setXAxisChannel()
{
    setXUnits(0);
}

void OstrelSpectrumPlotWidget::setTimeUnit(int code)
{
    // Stored first, because setXUnits takes the axis title and label factor from it. If the time
    // axis is already shown, the visible range stays put.
    timeUnit = code;
    setXUnits(1);
}

void OstrelSpectrumPlotWidget::setYCalibrated(bool on)
{
    setYMode(on ? 1 : 0);
}

double OstrelSpectrumPlotWidget::spectrumYMax()
{
    bringCurveUpToDate();
    double min = 0.0;
    double max = 0.0;
    trazorEngine->getYminmax(&min, &max, spectrumCurve);
    return max;
}

void OstrelSpectrumPlotWidget::setFixedYMax(bool on, double value)
{
    bringCurveUpToDate();
    fixedYMaxValue = value;
    fixedYMax = on;
    // Switching on rescales because the fixed top is set; off forces it.
    autoscaleY(!on);
}

// ------------------------------------------------------------ units, scale

void OstrelSpectrumPlotWidget::setXUnits(int mode)
{
    bringCurveUpToDate();
    OstrelSettings::plotXScale.write(mode);
    CTrazor& engine = *trazorEngine;
    // Read before xMode changes: these limits are still in the old units, and the branches below
    // convert them.
    double x0 = engine.xScaleMin();
    double x1 = engine.xScaleMax();
    if (mode == 0) {
        if (xMode != 0) {
            applyXAxisLook(0);
            xMode = 0;
            // The range back in channels, kept inside the data window.
            const qint64 from = firstViewStep(SpectrumDataWindow::length);
            const qint64 to = from + SpectrumDataWindow::length;
            // With a dwell time of 0.5 s, 10 s to 50 s becomes channels 20 to 100 if both lie in
            // the data window. A margin below 0 is cut off.
            x0 = std::max<double>(from, std::trunc(timeToChannel(x0)));
            x1 = std::min<double>(to, std::trunc(timeToChannel(x1)));
        }
    } else if (mode == 1) {
        applyXAxisLook(1);
        // Only a change of mode converts the range. A repeated call in time mode, as for a new
        // time unit, must not multiply by the dwell time again.
        if (xMode != 1) {
            x0 = std::trunc(x0) * dwellTime;
            x1 = std::trunc(x1) * dwellTime;
        }
        xMode = 1;
    } else {
        xMode = mode;
    }
    engine.setXAxisDataFactor(mode == 0 ? 1.0 : TimeUnits::secondsPerUnit(timeUnit));
    engine.setXScale(x0, x1);
    refreshTitleAndCurve();
}

void OstrelSpectrumPlotWidget::setYMode(int mode)
{
    bringCurveUpToDate();
    CTrazor& engine = *trazorEngine;
    // Taken in the old units and converted only when the mode really changes. With intercept 10
    // and slope 2, 0 to 100 counts becomes 10 to 210.
    double y0 = engine.yScaleMin();
    double y1 = engine.yScaleMax();
    if (mode == 1 && yMode != 1) {
        yMode = 1;
        applyYAxisLook(1);
        y0 = countsToCalibrated(y0);
        y1 = countsToCalibrated(y1);
    } else if (mode == 0 && yMode != 0) {
        yMode = 0;
        applyYAxisLook(0);
        y0 = calibratedToCounts(y0);
        y1 = calibratedToCounts(y1);
    }
    engine.setYScale(y0, y1);
    // Replaces the converted range when autoScaleY or fixedYMax is on; otherwise the converted one
    // stays.
    autoscaleY(false);
    refreshTitleAndCurve();
}

void OstrelSpectrumPlotWidget::setScaleType(int type)
{
    bringCurveUpToDate();
    OstrelSettings::plotScaleType.write(type);
    trazorEngine->setYScaleType(type);
    scaleType = type;
    autoscaleY(false);
    requestRepaint();
}

// ------------------------------------------------------------ view ranges

void OstrelSpectrumPlotWidget::channelRangeToX(qint64 from, qint64 to, double* x0, double* x1) const
{
    // The half step on both sides keeps the end points off the border: 450 to 500 gives 449.5 to
    // 500.5, or 224.75 to 250.25 s at 0.5 s per step.
    const double factor = xMode == 0 ? 1.0 : dwellTime;
    *x0 = (from - 0.5) * factor;
    *x1 = (to + 0.5) * factor;
}

void OstrelSpectrumPlotWidget::applyViewRange()
{
    const int n = shortView ? shortViewChannels : SpectrumDataWindow::length;
    // The view ends at the last step: 50 channels with last step 500 cover 450 to 500. With last
    // step 20 they cover 0 to 50, so the width stays the same.
    const qint64 from = firstViewStep(n);
    double x0 = 0.0;
    double x1 = 0.0;
    channelRangeToX(from, from + n, &x0, &x1);
    trazorEngine->setXScale(x0, x1);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::applyViewRangeIfFollowing()
{
    if (followData)
        applyViewRange();
}

// Moves the view even when followData is off, and leaves that flag unchanged.
void OstrelSpectrumPlotWidget::showDataWindow()
{
    applyViewRange();
}

void OstrelSpectrumPlotWidget::computeYRange(qint64 from, qint64 to, double* low, double* high)
{
    bringCurveUpToDate();
    const double factor = xMode == 1 ? dwellTime : 1.0;
    double min = 0.0;
    double max = 0.0;
    trazorEngine->getYminmaxInRange(&min, &max, double(from) * factor, double(to) * factor, spectrumCurve);
    // The low end comes from the data in the range; a fixed maximum replaces only the top, with
    // headroom added.
    const YRange range = plotYRangeOfCounts(min, max, scaleType);
    *low = range.bottom;
    *high = fixedYMax ? plotYTopWithHeadroom(fixedYMaxValue, scaleType) : range.top;
}

void OstrelSpectrumPlotWidget::autoscaleY(bool force)
{
    // A fixed maximum is a reason to rescale even with autoScaleY off; force overrides both and
    // changes neither flag.
    if (!force && !autoScaleY && !fixedYMax)
        return;
    bringCurveUpToDate();
    double low = 0.0;
    double high = 0.0;
    computeYRange(stepAt(trazorEngine->xScaleMin()), stepAt(trazorEngine->xScaleMax()), &low, &high);
    // The automatic range starts at 0; the floor serves the panning.
    trazorEngine->setYScale(0.0, high);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::centerOnCursor(double x)
{
    bringCurveUpToDate();
    // Stored before the early return, so cursorChannel and cursorTime follow the cursor even when
    // the view does not move.
    cursorX = x;
    if (cursorType == 0 || followData || regionView)
        return;
    CTrazor& engine = *trazorEngine;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    engine.dataArea(&left, &top, &width, &height);
    // The centring is done in pixels: for a data area 600 wide and a cursor at column 450, the new
    // limits are the x values at columns 150 and 750.
    const int centre = engine.DC2WCx(x);
    const double x0 = engine.WC2DCx(centre - width / 2.0);
    const double x1 = engine.WC2DCx(centre + width / 2.0);
    double low = 0.0;
    double high = 0.0;
    // Measured over the new limits, before setScale applies them. Here low becomes the bottom of
    // the scale, unlike in autoscaleY.
    computeYRange(stepAt(x0), stepAt(x1), &low, &high);
    engine.setScale(x0, x1, low, high);
    requestRepaint();
}

// ------------------------------------------------------------ conversions

qint64 OstrelSpectrumPlotWidget::firstViewStep(int steps) const
{
    // Widened before the subtraction; fewer steps than the view asks for give 0, never a negative
    // step.
    return std::max<qint64>(0, qint64(counts.lastStep()) - steps);
}

qint64 OstrelSpectrumPlotWidget::stepAt(double x) const
{
    // A range kept from before a shorter dwell time was set can lie far
    // beyond any step; NaN counts as step 0.
    constexpr double farthest = 1e15;
    const double step = std::trunc(xToChannel(x));
    // The comparison fails only for NaN. Clamping comes before the cast, because converting a
    // double outside the qint64 range is undefined.
    return step == step ? static_cast<qint64>(std::clamp(step, -farthest, farthest)) : 0;
}

// fromMode names the units of value, and the result is in those of the current axis: 100 from mode
// 0 gives 50 on a time axis with 0.5 s dwell time.
double OstrelSpectrumPlotWidget::convertX(double value, int fromMode) const
{
    if (fromMode == 0 && xMode == 1)
        return value * dwellTime;
    if (fromMode == 1 && xMode == 0)
        return timeToChannel(value);
    return value;
}

double OstrelSpectrumPlotWidget::convertY(double value, int fromMode) const
{
    if (fromMode == 0 && yMode == 1)
        return countsToCalibrated(value);
    if (fromMode == 1 && yMode == 0)
        return calibratedToCounts(value);
    return value;
}

double OstrelSpectrumPlotWidget::xDataFactor() const
{
    return xMode == 0 ? 1.0 : TimeUnits::secondsPerUnit(timeUnit);
}

// Calibrated values are already in plot y itself, so the labels need no factor.
double OstrelSpectrumPlotWidget::yDataFactor() const
{
    return 1.0;
}

PlotUnits OstrelSpectrumPlotWidget::units() const
{
    // Seconds and not timeUnit, because plot x on the time axis is in seconds. Built anew on each
    // call, so a changed dwell time or calibration counts at once.
    return PlotUnits{xMode, TimeUnits::seconds, dwellTime, yMode, intercept, slope};
}

double OstrelSpectrumPlotWidget::xToChannel(double x) const
{
    return units().channelOfX(x);
}

double OstrelSpectrumPlotWidget::xToTime(double x) const
{
    return xMode == 0 ? channelToTime(x) : x;
}

double OstrelSpectrumPlotWidget::channelToTime(double c) const
{
    return units().channelToTime(c);
}

double OstrelSpectrumPlotWidget::timeToChannel(double t) const
{
    return units().timeToChannel(t);
}

double OstrelSpectrumPlotWidget::yToCounts(double y) const
{
    return units().countOfY(y);
}

double OstrelSpectrumPlotWidget::yToCalibrated(double y) const
{
    return yMode == 0 ? countsToCalibrated(y) : y;
}

double OstrelSpectrumPlotWidget::countsToCalibrated(double c) const
{
    return units().calibratedOfCount(c);
}

double OstrelSpectrumPlotWidget::calibratedToCounts(double y) const
{
    return units().countOfCalibrated(y);
}

void OstrelSpectrumPlotWidget::setTimeXAxis(bool on)
{
    // Chooses between the time and energy titles and their decimals, and takes effect when
    // applyXAxisLook next runs for mode 1.
    timeXAxis = on;
}

bool OstrelSpectrumPlotWidget::xGridsOn() const
{
    return trazorEngine->isXGridsOn();
}

bool OstrelSpectrumPlotWidget::yGridsOn() const
{
    return trazorEngine->isYGridsOn();
}

double OstrelSpectrumPlotWidget::cursorChannel() const
{
    // cursorX is a plot x, so the present axis mode decides how it is converted.
    return xToChannel(cursorX);
}

double OstrelSpectrumPlotWidget::cursorTime() const
{
    return xToTime(cursorX);
}
