/*
 * Turns scan counts into curves and keeps their axes and drawing up to date. initPlot styles graph
 * 0 from the stored preferences, setPhaData converts step counts to curve points, the scaling
 * methods fit the axes to them, and paintEvent draws the result once update() has asked for it.
 * numberOfSteps fixes the step-to-percent conversion that the data, the window lines and stepAt
 * share. The step count, roiStart and roiEnd have to be set before setPhaData, which reads them
 * while it builds the curves.
 */
#include "acquisition/plots/ostrelprobesetupphaplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "acquisition/plots/plotexports.h"
#include "common/plotimageexport.h"
#include "common/plotyrange.h"
#include "common/reportstyle.h"
#include "common/zoomrectangle.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

OstrelProbeSetupPHAPlotWidget::OstrelProbeSetupPHAPlotWidget(QWidget* parent) : QWidget(parent)
{
    // Without mouse tracking Qt sends move events only while a button is held, and the tracer
    // could not follow the bare pointer.
    setMouseTracking(true);
    initPlot();
}

OstrelProbeSetupPHAPlotWidget::~OstrelProbeSetupPHAPlotWidget() = default;

void OstrelProbeSetupPHAPlotWidget::initPlot()
{
    // The axis titles are shown untranslated.
    engine.setXAxisTitle(QStringLiteral("Discriminator level (%)"), 0);
    engine.setXAxisFixPrecsion(1, 0);
    engine.setYAxisTitle(QStringLiteral("Counts"), 0);
    engine.setYAxisFixPrecsion(0, 0);
    engine.clearCurve(0, 0);
    engine.setFrame(OstrelSettings::phaPlotFramed.read(), 0);
    engine.setFontSize(OstrelSettings::phaPlotFontSize.read(), 0);
    engine.setScale(0, 100, 0, 100, 0);

    engine.setMarkerAttribute(OstrelSettings::phaPlotMarkerType.read(), OstrelSettings::phaPlotMarkerColor.read(),
                              OstrelSettings::phaPlotMarkerSize.read(), kDataCurve, 0);
    engine.setLineAttribute(OstrelSettings::phaPlotLineType.read(), OstrelSettings::phaPlotDataColor.read(),
                            OstrelSettings::phaPlotLineSize.read(), kDataCurve, 0);
    const QColor back = OstrelSettings::phaPlotBackColor.read();
    engine.setBackground(back, back, 0);
    engine.setXGrids(true, 0);
    engine.setYGrids(true, 0);

    engine.setMarkerAttribute(CTrazor::mtCircle, Qt::blue, 6, 0, 0);
    engine.setLineAttribute(CTrazor::ltDashLine, Qt::blue, 1, 0, 0);

    // Kept here as well as in the engine, because computeYRange needs the type to choose the
    // headroom.
    scaleType = OstrelSettings::phaPlotScaleType.read();
    engine.setYScaleType(scaleType, 0);

    engine.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kDataCurve, 0, 0);
    engine.setTracerColour(contrastTextColor(OstrelSettings::phaPlotLineColor.read()), 0, 0);

    engine.setLineAttribute(CTrazor::ltLine, OstrelSettings::phaPlotWindowColor.read(), 1, kWindowCurve, 0);
    engine.setMarkerAttribute(CTrazor::mtNone, Qt::blue, 1, kWindowCurve, 0);

    engine.setROIMarkerCurve(kSelectionCurve, 0);
    engine.setLineAttribute(CTrazor::ltFilled, OstrelSettings::phaPlotSelectionColor.read(), 1, kSelectionCurve, 0);
    engine.setMarkerAttribute(CTrazor::mtNone, Qt::blue, 1, kSelectionCurve, 0);
}

// ------------------------------------------------------------------- data

void OstrelProbeSetupPHAPlotWidget::setNumberOfSteps(int n)
{
    if (n <= 0)
        return;
    numberOfSteps = n;
    clearData();
}

void OstrelProbeSetupPHAPlotWidget::setPhaData(QVector<int> counts)
{
    // A window selection being dragged runs along the data curve: new data
    // wait until it ends.
    if (roiSelecting)
        return;
    engine.clearCurve(kWindowCurve, 0);
    engine.clearCurve(kDataCurve, 0);
    // The curves are emptied before this test, so an empty vector blanks them and leaves the y
    // scale as it was.
    if (std::min(counts.size(), numberOfSteps) <= 0)
        return;
    for (int i = 1; i < numberOfSteps && i < counts.size(); ++i) {
        // With 128 steps, step 32 lands at 25 % and the last one, 127, at about 99.2 %.
        const double x = i * 100.0 / numberOfSteps;
        // The cast restores counts above 2147483647: a stored -1 is plotted as 4294967295.
        const double y = static_cast<quint32>(counts[i]);
        engine.addCurveData(x, y, kDataCurve, 0);
        // Both limits belong to the window: 32 to 64 gives 33 points. With both at 0 no point
        // matches, since the loop starts at 1.
        if (roiStart <= i && i <= roiEnd)
            engine.addCurveData(x, y, kWindowCurve, 0);
    }
    autoScaleYIfAuto();
    update();
}

void OstrelProbeSetupPHAPlotWidget::clearPlot()
{
    engine.clearCurve(kWindowCurve, 0);
    engine.clearCurve(kDataCurve, 0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::clearData()
{
    engine.clearCurve(kDataCurve, 0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::updateRoiLines()
{
    if (numberOfSteps <= 0 || !showRoiLines)
        return;
    // The same step-to-percent conversion as in setPhaData, so each line stands at its step's
    // point.
    engine.setVerticalLine(roiStart * 100.0 / numberOfSteps, 0, 0);
    engine.setVerticalLineColor(Qt::red, 0, 0);
    engine.setVerticalLine(roiEnd * 100.0 / numberOfSteps, 1, 0);
    engine.setVerticalLineColor(Qt::red, 1, 0);
    update();
}

int OstrelProbeSetupPHAPlotWidget::stepAt(double x) const
{
    // With 128 steps, x = 25.3 is raised to 26, and 26 * 128 / 100 = 33.28 gives step 33.
    const double step = std::trunc(std::ceil(x) * numberOfSteps / 100.0);
    // Written so that NaN (a plot x from a degenerate scale) gives step 1.
    if (!(step >= 1.0))
        return 1;
    // The limit is tested on the double, so a huge or infinite x never reaches the conversion to
    // int, which would be undefined for it.
    return step >= numberOfSteps ? numberOfSteps : static_cast<int>(step);
}

// ---------------------------------------------------------------- scaling

void OstrelProbeSetupPHAPlotWidget::computeYRange(double x0, double x1, double& low, double& high) const
{
    double min = 0.0;
    double max = 0.0;
    engine.getYminmaxInRange(&min, &max, x0, x1, kDataCurve, 0);
    const YRange range = plotYRangeOfCounts(min, max, scaleType);
    low = range.bottom;
    high = range.top;
}

void OstrelProbeSetupPHAPlotWidget::autoScaleY()
{
    double low = 0.0;
    double high = 0.0;
    // Only data within the visible x range count, so the x scale has to be final before this runs.
    // The low end is not used: the automatic axis starts at 0.
    computeYRange(engine.xScaleMin(0), engine.xScaleMax(0), low, high);
    engine.setYScale(0, high, 0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::autoScaleYIfAuto()
{
    if (autoY)
        autoScaleY();
}

void OstrelProbeSetupPHAPlotWidget::resetXScale()
{
    // One percent beyond full scale, so the last step's point is not on the border.
    engine.setXScale(0, 101, 0);
    update();
}

void OstrelProbeSetupPHAPlotWidget::autoScaleAll()
{
    // x goes first, as the y range is taken from the data between the new x limits. With autoY off
    // the y scale stays as it is.
    resetXScale();
    autoScaleYIfAuto();
    fullView = true;
}

void OstrelProbeSetupPHAPlotWidget::resetZoom()
{
    fullView = true;
    // Set before autoScaleAll, whose y step tests it; otherwise a fixed y scale would survive the
    // reset.
    autoY = true;
    autoScaleAll();
}

void OstrelProbeSetupPHAPlotWidget::setScaleType(int type)
{
    OstrelSettings::phaPlotScaleType.write(type);
    engine.setYScaleType(type, 0);
    // Has to change before the rescale, which passes it to plotYRangeOfCounts for the new
    // headroom.
    scaleType = type;
    autoScaleYIfAuto();
    update();
}

// ----------------------------------------------------------------- colours

void OstrelProbeSetupPHAPlotWidget::setBackgroundColor(const QColor& colour)
{
    engine.setBackground(colour, colour, 0);
    engine.setTracerColour(colour, 0, 0);
    engine.setLabelColor(colour, 0.0, 0, 0);
    OstrelSettings::phaPlotBackColor.write(colour);
    update();
}

void OstrelProbeSetupPHAPlotWidget::setDataColor(const QColor& colour)
{
    engine.setLineAttribute(CTrazor::ltLine, colour, OstrelSettings::phaPlotLineSize.read(), kDataCurve, 0);
    OstrelSettings::phaPlotDataColor.write(colour);
    update();
}

// ---------------------------------------------------------------- exports

void OstrelProbeSetupPHAPlotWidget::exportPlotImage()
{
    PlotImageExport::run(this, engine, plotExportFolder(), QStringLiteral("PHA_spectrum"));
}

void OstrelProbeSetupPHAPlotWidget::exportPlotData()
{
    PulseHeightTextExport::run(this, engine, kDataCurve);
}

// --------------------------------------------------------------- painting

void OstrelProbeSetupPHAPlotWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Drawn at the full widget size, so the layout does not depend on the exposed region; the clip
    // limits what is painted. The zoom rectangle comes afterwards to lie on top of the plot.
    engine.myDraw(&painter, width(), height(), true, 0);
    zoom.paint(painter);
}
