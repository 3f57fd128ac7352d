#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"

OstrelanalyzerSpectrumPlotWidget::OstrelanalyzerSpectrumPlotWidget(QWidget* parent)
    : QWidget(parent), channels(100, 0), counts(100, 0)
{
}

void OstrelanalyzerSpectrumPlotWidget::initAxesFromSettings() {}

void OstrelanalyzerSpectrumPlotWidget::loadSettings() {}

QSize OstrelanalyzerSpectrumPlotWidget::sizeHint() const
{
    return QSize(-400, -300);
}

void OstrelanalyzerSpectrumPlotWidget::setSpectrumData(const std::vector<uint32_t>& newChannels,
                                                       const std::vector<uint32_t>& newCounts)
{
    channels = newChannels;
    counts = newCounts;
}

void OstrelanalyzerSpectrumPlotWidget::setTimeCalibration(double newSecondsPerChannel, uint32_t newMaxSteps,
                                                          bool newMaster)
{
    secondsPerChannel = newSecondsPerChannel;
    maxSteps = newMaxSteps;
    master = newMaster;
}

void OstrelanalyzerSpectrumPlotWidget::setCalibration(double newIntercept, double newSlope)
{
    intercept = newIntercept;
    slope = newSlope;
}

void OstrelanalyzerSpectrumPlotWidget::calibration(double& outIntercept, double& outSlope) const
{
    outIntercept = intercept;
    outSlope = slope;
}

void OstrelanalyzerSpectrumPlotWidget::setWorkingRegionStart(double channel)
{
    workingRegionStart = channel;
}

void OstrelanalyzerSpectrumPlotWidget::setWorkingRegionEnd(double channel)
{
    workingRegionEnd = channel;
}

void OstrelanalyzerSpectrumPlotWidget::setXScaleUnits(int mode, int unitCode)
{
    xMode = mode;
    xUnitCode = unitCode;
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
    yMode = calibrated ? 1 : 0;
}

void OstrelanalyzerSpectrumPlotWidget::setYScaleCalibrated(bool calibrated)
{
    applyYScale(calibrated);
}

void OstrelanalyzerSpectrumPlotWidget::applyYScaleType(int type)
{
    yType = type;
}

void OstrelanalyzerSpectrumPlotWidget::setYScaleType(int type)
{
    applyYScaleType(type);
}

void OstrelanalyzerSpectrumPlotWidget::showFullView()
{
    fullXView = true;
    workingRegionView = false;
}

void OstrelanalyzerSpectrumPlotWidget::showWorkingRegion()
{
    fullXView = false;
    workingRegionView = true;
}

bool OstrelanalyzerSpectrumPlotWidget::isFullXView() const
{
    return fullXView;
}

bool OstrelanalyzerSpectrumPlotWidget::isWorkingRegionView() const
{
    return workingRegionView;
}

int OstrelanalyzerSpectrumPlotWidget::yScale() const
{
    return yMode;
}

int OstrelanalyzerSpectrumPlotWidget::yScaleType() const
{
    return yType;
}

void OstrelanalyzerSpectrumPlotWidget::setGrids(bool on)
{
    grids = on;
}

CTrazor* OstrelanalyzerSpectrumPlotWidget::trazor()
{
    return &graph;
}
