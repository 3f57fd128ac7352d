// The analysis spectrum plot's data, units, scales, views and drawing.
#include "tests/analysis/plot/analyzerplotfixture.h"

#include "analysis/plot/analyzersettings.h"

#include <QImage>
#include <QSignalSpy>

#include <cmath>

namespace {

using AnalyzerPlot = AnalyzerPlotTest;

// Copies a curve's points as x and y pairs in index order, so that a whole curve can be compared
// at once; an empty curve gives an empty vector.
std::vector<std::pair<double, double>> curvePoints(CTrazor& engine, int curve)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < engine.getCurveSize(curve); ++i)
        points.emplace_back(engine.xData(i, curve), engine.yData(i, curve));
    return points;
}

TEST_F(AnalyzerPlot, StartsWithOneHundredZerosInTheFullView)
{
    makePlot();
    // All 100 channel numbers are 0, not 0 to 99, which is why the x range further down is just
    // -0.5 to 0.5 although the curve has 100 points.
    EXPECT_EQ(plot->channels, std::vector<uint32_t>(100, 0u));
    EXPECT_EQ(plot->counts, std::vector<uint32_t>(100, 0u));
    EXPECT_TRUE(plot->rois.empty());
    EXPECT_FALSE(plot->acquisitionStart.isValid());
    EXPECT_EQ(plot->secondsPerChannel, 1.0);
    EXPECT_EQ(plot->maxSteps, 0u);
    EXPECT_TRUE(plot->master);
    EXPECT_EQ(plot->workingRegionStart, 0.0);
    EXPECT_EQ(plot->workingRegionEnd, 0.0);
    // Started at -1, which differs from both expected values, so that the checks prove both
    // outputs were written.
    double intercept = -1.0;
    double slope = -1.0;
    plot->calibration(intercept, slope);
    EXPECT_EQ(intercept, 0.0);
    EXPECT_EQ(slope, 1.0);
    EXPECT_TRUE(plot->isFullXView());
    EXPECT_FALSE(plot->isWorkingRegionView());
    EXPECT_EQ(plot->yScale(), 0);
    EXPECT_EQ(plot->yScaleType(), 0);
    EXPECT_EQ(plot->sizeHint(), QSize(-400, -300));
    EXPECT_EQ(plot->focusPolicy(), Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is down, and the tracer could not
    // follow a free pointer.
    EXPECT_TRUE(plot->hasMouseTracking());

    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    EXPECT_DOUBLE_EQ(xMax(), 0.5);
    EXPECT_DOUBLE_EQ(yMin(), 0.0);
    EXPECT_DOUBLE_EQ(yMax(), 11.0);
    EXPECT_EQ(engine().xAxisTitle(), "Channel");
    EXPECT_EQ(engine().yAxisTitle(), "Counts");
    EXPECT_EQ(engine().xAxisFixPrecsion(), 0);
    EXPECT_EQ(engine().getCurveSize(4), 100);

    // The tracer, on the spectrum, as a red vertical line with its values.
    EXPECT_TRUE(engine().isTracerEnabled(0));
    EXPECT_EQ(engine().tracerCurve(0), 4);
    EXPECT_EQ(engine().tracerMarkerType(0), CTrazor::mtVerticalLine);
    EXPECT_EQ(engine().tracerLabelKind(0), CTrazor::mlValues);
    EXPECT_EQ(engine().tracerColour(0), QColor(255, 0, 0));
    EXPECT_EQ(engine().roiMarkerCurve(), 20);
}

TEST_F(AnalyzerPlot, CurvesTakeTheirStylesFromThePreferences)
{
    AnalyzerSettings::spectrumLineType.write(4);
    AnalyzerSettings::spectrumLineColor.write(QColor(0, 128, 0));
    AnalyzerSettings::fitLineSize.write(3);
    AnalyzerSettings::roiColor.write(QColor(1, 2, 3));
    AnalyzerSettings::roiBackColor.write(QColor(4, 5, 6));
    AnalyzerSettings::roiSelectionColor.write(QColor(7, 8, 9));
    AnalyzerSettings::roiCentroidColor.write(QColor(10, 11, 12));
    AnalyzerSettings::cursorType.write(2);
    AnalyzerSettings::cursorColor.write(QColor(0, 0, 200));
    AnalyzerSettings::plotBackColor.write(QColor(20, 20, 20));
    AnalyzerSettings::plotGrids.write(true);
    makePlot();
    CTrazor& e = engine();
    // The curve numbers have fixed roles, seen from the preference that reaches each: 4 the
    // spectrum, 10 the fit, 7 and 8 the region's colour and back colour, 20 the selection, 103 the
    // centroid markers.
    EXPECT_EQ(e.lineType(4), 4);
    EXPECT_EQ(e.lineColor(4), QColor(0, 128, 0));
    EXPECT_EQ(e.markerType(4), 0);
    EXPECT_EQ(e.lineType(10), 1);
    EXPECT_EQ(e.lineWidth(10), 3);
    EXPECT_EQ(e.lineColor(10), QColor(255, 0, 0));
    EXPECT_EQ(e.lineType(7), 4);
    EXPECT_EQ(e.lineColor(7), QColor(1, 2, 3));
    EXPECT_EQ(e.lineWidth(8), 2);
    EXPECT_EQ(e.lineColor(8), QColor(4, 5, 6));
    EXPECT_EQ(e.markerColor(8), QColor(Qt::white));
    EXPECT_EQ(e.lineType(20), 5);
    EXPECT_EQ(e.lineColor(20), QColor(7, 8, 9));
    EXPECT_EQ(e.markerType(103), 12);
    EXPECT_EQ(e.markerSize(103), 2);
    EXPECT_EQ(e.markerColor(103), QColor(10, 11, 12));
    EXPECT_EQ(e.markerLabel(103), 32);
    EXPECT_EQ(e.lineType(103), 0);
    EXPECT_EQ(e.tracerMarkerType(0), CTrazor::mtSquare);
    EXPECT_EQ(e.tracerColour(0), QColor(0, 0, 200));
    EXPECT_EQ(e.backgroundTop(), QColor(20, 20, 20));
    EXPECT_TRUE(e.isXGridsOn());
    EXPECT_TRUE(e.isYGridsOn());

    // The main window's reload after a preference changed.
    AnalyzerSettings::spectrumLineColor.write(QColor(200, 0, 0));
    plot->loadSettings();
    EXPECT_EQ(e.lineColor(4), QColor(200, 0, 0));
    plot->setGrids(false);
    EXPECT_FALSE(e.isXGridsOn());
    EXPECT_FALSE(e.isYGridsOn());
}

TEST_F(AnalyzerPlot, CursorTypesChooseTheTracerMarker)
{
    // Pairs of stored cursor type and expected tracer marker. Types 0 and 3 share marker 12, and
    // type 9 gives marker 0. The preference is written before each makePlot, so every round builds
    // a plot that starts with it.
    const int markers[][2] = {{0, 12}, {1, 5}, {2, 10}, {3, 12}, {4, 13}, {5, 14}, {9, 0}};
    for (const auto& m : markers) {
        AnalyzerSettings::cursorType.write(m[0]);
        makePlot();
        EXPECT_EQ(engine().tracerMarkerType(0), m[1]) << m[0];
    }
}

TEST_F(AnalyzerPlot, TimeAxisInEveryUnit)
{
    makePlot();
    fill(200, [](int) { return 10u; });
    plot->setTimeCalibration(30.0, 500, false);
    EXPECT_EQ(plot->maxSteps, 500u);
    EXPECT_FALSE(plot->master);
    struct Case {
        int code;
        // Seconds in one unit; the month counts 30 days and the year 365.25.
        double seconds;
        const char* name;
        int decimals;
    };
    // Codes 0 and 10 fall back to seconds, but keep the decimals of their side of the table: 1 for
    // codes below 5, 2 from 5 upwards.
    const Case cases[] = {
        {1, 1e-06, "\xce\xbcs", 1}, {2, 0.001, "ms", 1},       {3, 1.0, "s", 1},          {4, 60.0, "min", 1},
        {5, 3600.0, "h", 2},        {6, 86400.0, "d", 2},      {7, 604800.0, "weeks", 2}, {8, 2592000.0, "months", 2},
        {9, 31557600.0, "years", 2}, {0, 1.0, "s", 1},         {10, 1.0, "s", 2},
    };
    for (const Case& c : cases) {
        plot->setXScaleTime(c.code);
        EXPECT_EQ(engine().xAxisTitle(), QString("Time [%1]").arg(QString::fromUtf8(c.name))) << c.code;
        EXPECT_EQ(engine().xAxisType(), CTrazor::xatTime) << c.code;
        EXPECT_EQ(engine().xAxisFixPrecsion(), c.decimals) << c.code;
        EXPECT_DOUBLE_EQ(engine().xData(100, 4), 100 * 30.0 / c.seconds) << c.code;
        // The view ends half a channel after the last point, 199, so in minutes at 199.5 * 30 / 60
        // = 99.75. The tolerance is relative because the same end is about 6e9 in microseconds and
        // 0.0002 in years.
        const double last = 199.5 * 30.0 / c.seconds;
        EXPECT_NEAR(xMax(), last, last * 1e-12) << c.code;
        EXPECT_EQ(AnalyzerSettings::plotXScale.read(), 1);
        EXPECT_EQ(AnalyzerSettings::plotXScaleUnits.read(), c.code);
    }
    plot->setXScaleChannel();
    EXPECT_EQ(engine().xAxisTitle(), "Channel");
    EXPECT_EQ(engine().xAxisFixPrecsion(), 0);
    EXPECT_DOUBLE_EQ(engine().xData(100, 4), 100.0);
    EXPECT_EQ(AnalyzerSettings::plotXScale.read(), 0);
    EXPECT_EQ(AnalyzerSettings::plotXScaleUnits.read(), -1);
}

TEST_F(AnalyzerPlot, StoredTimeAxisIsShownFromTheStart)
{
    AnalyzerSettings::plotXScale.write(1);
    AnalyzerSettings::plotXScaleUnits.write(4);
    makePlot();
    EXPECT_EQ(engine().xAxisTitle(), "Time [min]");
    fill(120, [](int) { return 1u; });
    // A new plot counts 1 second per channel, so the end at channel 119.5 is 119.5 seconds, shown
    // in minutes.
    EXPECT_DOUBLE_EQ(xMax(), 119.5 / 60.0);
}

TEST_F(AnalyzerPlot, ZeroDwellTimeMapsEveryChannelToTimeZero)
{
    makePlot();
    fill(50, [](int) { return 1u; });
    plot->setTimeCalibration(0.0, 0, true);
    plot->setXScaleTime(3);
    for (int i = 0; i < engine().getCurveSize(4); ++i)
        EXPECT_EQ(engine().xData(i, 4), 0.0);
}

TEST_F(AnalyzerPlot, GapPointsOfTheSpectrumCurve)
{
    makePlot();
    plot->setSpectrumData({10, 11, 14}, {5, 6, 7});
    // The missing channels 12 and 13 become points at -1, below any count, so the line drops out
    // between 11 and 14 instead of joining them.
    const std::vector<std::pair<double, double>> gap{{10, 5}, {11, 6}, {12, -1}, {13, -1}, {14, 7}};
    EXPECT_EQ(curvePoints(engine(), 4), gap);
    // New data also resets the working region, to the first and last channel.
    EXPECT_EQ(plot->workingRegionStart, 10.0);
    EXPECT_EQ(plot->workingRegionEnd, 14.0);
    EXPECT_DOUBLE_EQ(xMin(), 9.5);
    EXPECT_DOUBLE_EQ(xMax(), 14.5);

    // A single missing channel, 11, gets no such points: the line runs straight from 10 to 12.
    plot->setSpectrumData({10, 12}, {5, 6});
    const std::vector<std::pair<double, double>> joined{{10, 5}, {12, 6}};
    EXPECT_EQ(curvePoints(engine(), 4), joined);
}

TEST_F(AnalyzerPlot, AutoscaleRulesOnEveryScaleType)
{
    struct Case {
        uint32_t highest;
        int scaleType;
        double top;
    };
    // The highest count is raised to at least 10 before headroom is added. Type 0 multiplies by
    // 1.1, type 2 by 1.21, and type 1 by 10 to the power of 0.275 for each whole decade: 1 decade
    // for 10 gives 18.84, 4 decades for 20000 give the exponent 1.1.
    const Case cases[] = {
        {3, 0, 11.0},
        {3, 1, 10.0 * std::pow(10.0, 0.275)},
        {3, 2, 12.1},
        {20000, 1, 20000.0 * std::pow(10.0, 1.1)},
        {20000, 0, 22000.0},
        {20000, 2, 24200.0},
        {0, 0, 11.0}, // all zero
        {0, 1, 10.0 * std::pow(10.0, 0.275)},
        {0, 2, 12.1},
    };
    makePlot();
    for (const Case& c : cases) {
        fill(100, [&c](int i) { return i == 40 ? c.highest : 0u; });
        plot->setYScaleType(c.scaleType);
        EXPECT_EQ(plot->yScaleType(), c.scaleType);
        EXPECT_EQ(engine().yScaleType(), c.scaleType);
        EXPECT_EQ(AnalyzerSettings::plotScaleType.read(), c.scaleType);
        EXPECT_DOUBLE_EQ(yMin(), 0.0) << c.highest << " type " << c.scaleType;
        EXPECT_NEAR(yMax(), c.top, 1e-9 * c.top) << c.highest << " type " << c.scaleType;
    }
}

TEST_F(AnalyzerPlot, EmptySpectrumShowsTheRangeOfChannelZero)
{
    makePlot();
    fill(300, [](int i) { return uint32_t(i); });
    // Set before the data goes, because new data with points would set the region to its own ends,
    // while empty data must leave it alone.
    plot->setWorkingRegionStart(20);
    plot->setWorkingRegionEnd(80);
    for (int type : {0, 1, 2}) {
        plot->setYScaleType(type);
        plot->setSpectrumData({}, {});
        paint();
        EXPECT_EQ(engine().getCurveSize(4), 0);
        EXPECT_DOUBLE_EQ(xMin(), -0.5);
        EXPECT_DOUBLE_EQ(xMax(), 0.5);
        EXPECT_DOUBLE_EQ(yMin(), 0.0);
        EXPECT_DOUBLE_EQ(yMax(), type == 0 ? 11.0 : type == 1 ? 10.0 * std::pow(10.0, 0.275) : 12.1);
        // The working region stays.
        EXPECT_EQ(plot->workingRegionStart, 20.0);
        EXPECT_EQ(plot->workingRegionEnd, 80.0);
    }
    // Views, units and calibration on an empty plot read no point.
    plot->showFullView();
    plot->showWorkingRegion();
    EXPECT_DOUBLE_EQ(xMin(), 19.5);
    EXPECT_DOUBLE_EQ(xMax(), 80.5);
    plot->setXScaleTime(4);
    EXPECT_EQ(engine().xAxisTitle(), "Channel") << "a plot without points keeps its units";
    plot->setCalibration(1.0, 2.0);
    plot->setYScaleCalibrated(true);
    plot->setYScaleCalibrated(false);
    plot->showFullView();
    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    EXPECT_DOUBLE_EQ(xMax(), 0.5);
}

TEST_F(AnalyzerPlot, CalibratedAxisFramesTheCalibratedCurve)
{
    makePlot();
    fill(100, [](int i) { return i == 50 ? 50u : 10u; });
    plot->setCalibration(5.0, 2.0);
    EXPECT_EQ(engine().yData(50, 4), 50.0) << "a calibration on the counts axis changes nothing shown";
    EXPECT_DOUBLE_EQ(yMax(), 55.0);

    plot->setYScaleCalibrated(true);
    EXPECT_EQ(plot->yScale(), 1);
    EXPECT_EQ(AnalyzerSettings::plotYScale.read(), 1);
    EXPECT_EQ(engine().yAxisTitle(), "Calibrated");
    EXPECT_EQ(engine().yAxisType(), CTrazor::yatCalibrated);
    EXPECT_EQ(engine().yAxisFixPrecsion(), 1);
    // The calibrated value is intercept plus slope times counts: 5 + 2 * 50 = 105. The axis ends
    // go through the same formula, so 0 to 55 counts become 5 to 115.
    EXPECT_DOUBLE_EQ(engine().yData(50, 4), 105.0);
    EXPECT_DOUBLE_EQ(yMin(), 5.0);   // 0 counts
    EXPECT_DOUBLE_EQ(yMax(), 115.0); // 55 counts

    // A falling calibration with a negative intercept turns the axis over.
    plot->setCalibration(-100.0, -1.0);
    EXPECT_DOUBLE_EQ(engine().yData(50, 4), -150.0);
    // -100 - 55 = -155 is now the lower end, since the larger count has the smaller value; the
    // ends must be swapped to keep the minimum below the maximum.
    EXPECT_DOUBLE_EQ(yMin(), -155.0);
    EXPECT_DOUBLE_EQ(yMax(), -100.0);

    plot->setCalibration(7.0, 0.0);
    // Slope 0 puts every count at 7, so a range without height is opened by 1 on both sides.
    EXPECT_DOUBLE_EQ(yMin(), 6.0);
    EXPECT_DOUBLE_EQ(yMax(), 8.0);

    plot->setCalibration(5.0, 2.0);
    plot->setYScaleCalibrated(false);
    EXPECT_EQ(engine().yAxisTitle(), "Counts");
    EXPECT_EQ(engine().yData(50, 4), 50.0);
    EXPECT_DOUBLE_EQ(yMin(), 0.0);
    EXPECT_DOUBLE_EQ(yMax(), 55.0);
}

TEST_F(AnalyzerPlot, BackToCountsWithSlopeZeroGivesAnEmptyRangeWithoutAutoscale)
{
    makePlot();
    fill(100, [](int) { return 20u; });
    plot->setCalibration(3.0, 0.0);
    plot->setYScaleCalibrated(true);
    // A wheel zoom of y ends the autoscale.
    wheel(dataCentre(), QPoint(0, 120));
    // With slope 0 the counts cannot be worked back from the calibrated range, and with the
    // autoscale off nothing frames the curve anew, so both ends come out as 0.
    plot->setYScaleCalibrated(false);
    EXPECT_DOUBLE_EQ(yMin(), 0.0);
    EXPECT_DOUBLE_EQ(yMax(), 0.0);
}

TEST_F(AnalyzerPlot, WorkingRegionAndFullView)
{
    makePlot();
    // The function gets the point's index while the last argument is the first channel, so index
    // 300 to 500 is channel 400 to 600. The 2000 elsewhere shows whether a y range looked beyond
    // the region.
    fill(1000, [](int i) { return i >= 300 && i <= 500 ? uint32_t(i) : 2000u; }, 100);
    EXPECT_EQ(plot->workingRegionStart, 100.0);
    EXPECT_EQ(plot->workingRegionEnd, 1099.0);
    QSignalSpy changed(plot.get(), &OstrelanalyzerSpectrumPlotWidget::setDocIsChanged);
    plot->setWorkingRegionStart(400);
    plot->setWorkingRegionEnd(600);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());
    EXPECT_DOUBLE_EQ(engine().verticalLine(0), 400.0);
    EXPECT_DOUBLE_EQ(engine().verticalLine(1), 600.0);

    plot->showWorkingRegion();
    EXPECT_TRUE(plot->isWorkingRegionView());
    EXPECT_FALSE(plot->isFullXView());
    EXPECT_DOUBLE_EQ(xMin(), 399.5);
    EXPECT_DOUBLE_EQ(xMax(), 600.5);
    // Counts 300..500 at channels 400..600: the bottom is the lowest count.
    EXPECT_DOUBLE_EQ(yMin(), 300.0);
    // 500 * 1.1: the counts of 2000 outside the region take no part, as they do in the full view's
    // 2200.
    EXPECT_DOUBLE_EQ(yMax(), 550.0);

    plot->showFullView();
    EXPECT_TRUE(plot->isFullXView());
    EXPECT_FALSE(plot->isWorkingRegionView());
    EXPECT_DOUBLE_EQ(xMin(), 99.5);
    EXPECT_DOUBLE_EQ(xMax(), 1099.5);
    EXPECT_DOUBLE_EQ(yMin(), 0.0);
    EXPECT_DOUBLE_EQ(yMax(), 2200.0);

    // Ends set in the other order show the same region; on the time axis in
    // its units.
    plot->setWorkingRegionStart(600.7);
    plot->setWorkingRegionEnd(400.2);
    // One minute per channel and minutes as the unit make the numbers on the time axis equal to
    // channel numbers.
    plot->setTimeCalibration(60.0, 0, true);
    plot->setXScaleTime(4);
    EXPECT_DOUBLE_EQ(engine().verticalLine(0), 600.7);
    plot->showWorkingRegion();
    EXPECT_DOUBLE_EQ(xMin(), 399.5);
    EXPECT_DOUBLE_EQ(xMax(), 600.5);
    EXPECT_DOUBLE_EQ(yMin(), 300.0);
}

TEST_F(AnalyzerPlot, WorkingRegionBottomIsAtLeastOneCountBelowOne)
{
    makePlot();
    fill(100, [](int i) { return uint32_t(i % 5); });
    plot->setWorkingRegionStart(10);
    plot->setWorkingRegionEnd(20);
    for (int type : {0, 1, 2}) {
        plot->setYScaleType(type);
        plot->showWorkingRegion();
        // Channels 10 to 20 hold counts from 0 to 4. The bottom is not the lowest count here, as
        // it was with 300, but 0.8 on all three scale types.
        EXPECT_DOUBLE_EQ(yMin(), 0.8) << type;
    }
}

TEST_F(AnalyzerPlot, UnitSwitchKeepsTheStretchInView)
{
    makePlot();
    fill(1000, [](int i) { return uint32_t(i % 17); });
    plot->setTimeCalibration(30.0, 0, true);
    zoomTo(200.5, 400.5);
    plot->setXScaleTime(4);
    EXPECT_FALSE(plot->isFullXView());
    // 200.5 channels of 30 seconds are 100.25 minutes. Each switch keeps the same channels in
    // view, so going through milliseconds and back must return 200.5 to 400.5.
    EXPECT_DOUBLE_EQ(xMin(), 200.5 / 2.0);
    EXPECT_DOUBLE_EQ(xMax(), 400.5 / 2.0);
    plot->setXScaleTime(2);
    EXPECT_DOUBLE_EQ(xMin(), 200.5 * 30000.0);
    EXPECT_DOUBLE_EQ(xMax(), 400.5 * 30000.0);
    plot->setXScaleChannel();
    EXPECT_DOUBLE_EQ(xMin(), 200.5);
    EXPECT_DOUBLE_EQ(xMax(), 400.5);
    // The highest count is 16 and the stretch holds it many times, so the top is 16 * 1.1.
    EXPECT_DOUBLE_EQ(yMax(), 17.6) << "y follows the stretch in view";
}

TEST_F(AnalyzerPlot, RendersTheSpectrumInsideTheDataArea)
{
    makePlot();
    fill(2000, [](int i) { return i % 2 == 0 ? 40u : 60u; });
    paint();
    const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = dataArea();
    // The line swings between 40 and 60 counts in every pixel column.
    const int top = engine().DC2WCy(60.0);
    const int bottom = engine().DC2WCy(40.0);
    int columnsWithLine = 0;
    for (int x = area.left() + 1; x < area.right(); ++x) {
        bool dark = false;
        // One row of slack on both sides allows for rounding, and the scan stops at the first dark
        // pixel.
        for (int y = top - 1; y <= bottom + 1 && !dark; ++y)
            dark = qGray(image.pixel(x, y)) < 128;
        columnsWithLine += dark ? 1 : 0;
    }
    EXPECT_GT(columnsWithLine, (area.width() - 2) * 9 / 10);
    // Above the line the data area is background.
    int darkAbove = 0;
    // Stops 3 rows above the line so that its own thickness is not counted; the limit below is an
    // average of 3 dark pixels per column.
    for (int x = area.left() + 1; x < area.right(); ++x) {
        for (int y = area.top() + 1; y < top - 3; ++y)
            darkAbove += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_LT(darkAbove, area.width() * 3) << "only the two working-region lines";
}

} // namespace
