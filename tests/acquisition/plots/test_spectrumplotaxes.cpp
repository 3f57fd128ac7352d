// Axes, units and scaling of the live spectrum plot, read back from its
// plotting engine.
#include "common/timeunits.h"
#include "tests/acquisition/plots/spectrumplotfixture.h"

#include <QSettings>

#include <cmath>

namespace {

using SpectrumPlotAxes = SpectrumPlotTest;

// Leaves the view where the user put it: no longer following the data.
void stopFollowing(OstrelSpectrumPlotWidget& plot)
{
    // The zoom is there for its side effect of ending the following. The ASSERT returns from this
    // helper alone, so after a failure the calling test still runs on.
    plot.zoomXByDelta(120, 100.0);
    ASSERT_FALSE(plot.isFollowingData());
}

TEST_F(SpectrumPlotAxes, NewPlotShowsTheWindowWithTheSmallestYRange)
{
    // The window reaches half a step beyond steps 0 and 8192, so the outermost steps are not cut
    // at their middle.
    expectXScale(-0.5, 8192.5);
    expectYScale(0.0, 11.0); // top 10 at least, with 10 % headroom
}

TEST_F(SpectrumPlotAxes, YRangeHeadroomFollowsTheScaleType)
{
    // The headroom is 10 % of the peak for type 0 (100 gives 110) and 10 % of its square root for
    // type 2 (11 squared is 121). For type 1 the factor itself grows with the peak: about 1.88 at
    // 100 and 12.6 at 20000. A peak of 5 falls back to the smallest top, 10, before the headroom
    // is added.
    struct Case {
        int scaleType;
        uint peak;
        double top;
    };
    const Case cases[] = {
        {0, 100, 110.0},
        {2, 100, 121.0},
        {1, 100, 100.0 * std::pow(10.0, 0.275)},
        {1, 20000, 20000.0 * std::pow(10.0, 1.1)},
        {0, 5, 11.0},
    };
    for (const Case& c : cases) {
        // Each case counts at the same step 50, so a new plot keeps the peak of 20000 out of the
        // last case.
        makePlot();
        plot->addDataPoint(50, c.peak);
        // Set after the count, so the range read back must come from the change of type itself.
        plot->setScaleType(c.scaleType);
        expectYScale(0.0, c.top, 1e-9 * c.top);
        EXPECT_EQ(engine().yScaleType(), c.scaleType);
    }
    // These pin two of the computed tops to plain numbers, so that a slip in the formulas of the
    // table would show.
    EXPECT_NEAR(engine().yScaleMax(), 11.0, 1e-12);
    EXPECT_NEAR(20000.0 * std::pow(10.0, 1.1), 251785.08, 0.01);
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/scaleType").toInt(), 0);
}

TEST_F(SpectrumPlotAxes, FixedMaximumIsUsedAsItStandsAndSwitchesBack)
{
    plot->addDataPoint(10, 3);
    // A fixed 5 stays below the automatic minimum of 10 and still gets its headroom: 5 * 1.1 =
    // 5.5.
    plot->setFixedYMax(true, 5.0);
    expectYScale(0.0, 5.5);
    EXPECT_TRUE(plot->isFixedYMax());
    plot->addDataPoint(11, 8); // the data do not move the fixed top
    expectYScale(0.0, 5.5);
    plot->setFixedYMax(false, 0.0);
    expectYScale(0.0, 11.0);
}

TEST_F(SpectrumPlotAxes, SpectrumYMaxRunsOverTheWholeCurve)
{
    plot->addDataPoint(7000, 77);
    plot->addDataPoint(10, 3);
    // The short view goes by the step counted last, 10, and not by the highest, 7000. Step 7000 is
    // therefore out of view, yet its 77 still counts for spectrumYMax().
    plot->setShortView(true, 50);
    expectXScale(-0.5, 50.5);
    EXPECT_EQ(plot->spectrumYMax(), 77.0);
    plot->addDataPoint(10, 3); // the y range follows at the next count
    expectYScale(0.0, 11.0);
}

TEST_F(SpectrumPlotAxes, ShortViewEndsAtTheNewestStep)
{
    plot->setShortView(true, 50);
    plot->addDataPoint(20, 1);
    expectXScale(-0.5, 50.5);
    plot->addDataPoint(100, 1);
    // The view starts 50 steps before the newest one: 100 - 50 = 50, less the half step. At step
    // 20 that start would be negative, so the view began at step 0.
    expectXScale(49.5, 100.5);
    EXPECT_EQ(plot->shortViewStepCount(), 50);
    plot->setShortView(false, 10);
    expectXScale(-0.5, 8192.5);
    EXPECT_EQ(plot->shortViewStepCount(), 50) << "turning it off keeps the step count";
}

TEST_F(SpectrumPlotAxes, TimeAxisTitlePrecisionAndFactorFollowTheUnit)
{
    // Codes outside 1 to 9 fall back to seconds in title and factor, but not in precision: 0 gets
    // one decimal like codes 1 to 4, 10 gets two like 5 to 9. A month is 30 days (2592000 / 86400)
    // and a year 365.25 days.
    struct Case {
        int code;
        QString title;
        int precision;
        double factor;
    };
    const Case cases[] = {
        {1, QString::fromUtf8("Time [\xce\xbcs]"), 1, 0.000001},
        {2, "Time [ms]", 1, 0.001},
        {3, "Time [s]", 1, 1.0},
        {4, "Time [min]", 1, 60.0},
        {5, "Time [h]", 2, 3600.0},
        {6, "Time [d]", 2, 86400.0},
        {7, "Time [weeks]", 2, 604800.0},
        {8, "Time [months]", 2, 2592000.0},
        {9, "Time [years]", 2, 31557600.0},
        {0, "Time [s]", 1, 1.0},
        {10, "Time [s]", 2, 1.0},
    };
    for (const Case& c : cases) {
        plot->setTimeUnit(c.code);
        EXPECT_EQ(engine().xAxisTitle(), c.title) << c.code;
        EXPECT_EQ(engine().xAxisFixPrecsion(), c.precision) << c.code;
        EXPECT_DOUBLE_EQ(engine().xAxisDataFactor(), c.factor) << c.code;
        EXPECT_DOUBLE_EQ(plot->xDataFactor(), c.factor) << c.code;
        EXPECT_EQ(engine().xAxisType(), CTrazor::xatTime) << c.code;
    }
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/xScale").toInt(), 1);
    plot->setXAxisChannel();
    EXPECT_EQ(engine().xAxisTitle(), "Channel");
    EXPECT_EQ(engine().xAxisFixPrecsion(), 0);
    EXPECT_EQ(engine().xAxisDataFactor(), 1.0);
    EXPECT_EQ(QSettings().value("preferences/spectrumplot/xScale").toInt(), 0);
}

TEST_F(SpectrumPlotAxes, FollowingViewShowsTheWindowInSecondsOrChannels)
{
    plot->setTimeUnit(3);
    // The fixture's dwell time is 3 s per step: -0.5 * 3 = -1.5 and 8192.5 * 3 = 24577.5.
    expectXScale(-1.5, 24577.5);
    plot->setXAxisChannel();
    expectXScale(-0.5, 8192.5);
}

TEST_F(SpectrumPlotAxes, UserRangeIsConvertedBetweenSecondsAndChannels)
{
    plot->setTimeUnit(3);
    stopFollowing(*plot);
    // Set once the view has stopped following, so this counts as a user range, which a change of
    // unit converts: 30 s / 3 = step 10, 300 s / 3 = step 100.
    engine().setXScale(30.0, 300.0);
    plot->setXAxisChannel();
    expectXScale(10.0, 100.0);
    plot->setTimeUnit(3);
    expectXScale(30.0, 300.0);
    plot->setTimeUnit(4); // only the unit changes: the range stays
    expectXScale(30.0, 300.0);
    EXPECT_EQ(engine().xAxisTitle(), "Time [min]");
    EXPECT_EQ(engine().xAxisDataFactor(), 60.0);
}

TEST_F(SpectrumPlotAxes, ChannelRangeFromTheTimeAxisStaysInTheDataWindow)
{
    plot->setTimeUnit(3);
    stopFollowing(*plot);
    // In steps this would be -10 to 30000; both ends are clamped to the window.
    engine().setXScale(-30.0, 90000.0);
    plot->setXAxisChannel();
    expectXScale(0.0, 8192.0);

    plot->setTimeUnit(3);
    // With no dwell time seconds cannot be divided into steps, so both ends become 0.
    plot->dwellTime = 0.0;
    plot->setXAxisChannel();
    expectXScale(0.0, 0.0);
}

// The probe widget sets a new dwell time without a redraw; a user range in
// seconds kept from before then spans more steps than an int holds.
TEST_F(SpectrumPlotAxes, YRangeOfARangeBeyondTheIntStepsAfterAShorterDwellTime)
{
    plot->setTimeUnit(3);
    stopFollowing(*plot);
    engine().setXScale(0.0, 24000.0);
    // 24000 s at a microsecond per step are 2.4e10 steps, past the int limit of about 2.1e9. The
    // peak of 50 must still be found for the top of 55.
    plot->dwellTime = 0.000001;
    plot->addDataPoint(5, 50);
    expectXScale(0.0, 24000.0);
    expectYScale(0.0, 55.0, 1e-9);
}

TEST_F(SpectrumPlotAxes, CalibratedAxisConvertsTheYRange)
{
    plot->setCalibration(2.0, 0.5);
    // Ends the automatic y range, so that switching the axis converts the range set below instead
    // of computing a new one: 2 + 0.5 * 100 = 52, and back (52 - 2) / 0.5 = 100.
    plot->zoomYByDelta(120);
    ASSERT_FALSE(plot->isAutoScaleY());
    engine().setYScale(0.0, 100.0);
    plot->setYCalibrated(true);
    expectYScale(2.0, 52.0);
    EXPECT_EQ(engine().yAxisTitle(), "Calibrated");
    EXPECT_EQ(engine().yAxisType(), CTrazor::yatCalibrated);
    EXPECT_EQ(engine().yAxisFixPrecsion(), 1);
    plot->setYCalibrated(false);
    expectYScale(0.0, 100.0);
    EXPECT_EQ(engine().yAxisTitle(), "Counts");
    EXPECT_EQ(engine().yAxisFixPrecsion(), 0);

    // With slope 0 both ends collapse to the offset 2. The way back has no inverse and gives 0.
    plot->setCalibration(2.0, 0.0);
    plot->setYCalibrated(true);
    expectYScale(2.0, 2.0);
    plot->setYCalibrated(false);
    expectYScale(0.0, 0.0);
}

TEST_F(SpectrumPlotAxes, CalibratedAutomaticRangeIsInCalibratedValues)
{
    plot->addDataPoint(3, 100);
    plot->setCalibration(5.0, 2.0);
    plot->setYCalibrated(true);
    // The peak is 5 + 2 * 100 = 205. The range starts at 0, not at the offset 5.
    expectYScale(0.0, 205.0 * 1.1, 1e-9);
    EXPECT_EQ(plot->spectrumYMax(), 205.0);
}

TEST_F(SpectrumPlotAxes, YRangeFloorServesThePan)
{
    // Every step asked for below is filled, so the smallest count is 5 and becomes the low end.
    // With counts of 0 the low end is 0.8 instead.
    for (int step = 0; step < 8192; ++step)
        plot->addDataPoint(step, 5);
    double low = 0.0;
    double high = 0.0;
    plot->computeYRange(0, 8191, &low, &high);
    EXPECT_EQ(low, 5.0);
    EXPECT_NEAR(high, 11.0, 1e-12);
    plot->clearSpectrum();
    plot->addDataPoint(0, 0);
    plot->computeYRange(0, 8191, &low, &high);
    EXPECT_EQ(low, 0.8);
}

TEST_F(SpectrumPlotAxes, ConversionsBetweenUnits)
{
    // The second argument names the unit of the value passed in, 0 for channels or counts and 1
    // for seconds or calibrated values. The result is in the unit the axis shows, so the same call
    // changes its result after setTimeUnit() or setYCalibrated().
    plot->dwellTime = 2.0;
    plot->setCalibration(1.0, 4.0);
    EXPECT_EQ(plot->convertX(10.0, 0), 10.0);
    EXPECT_EQ(plot->convertX(10.0, 1), 5.0);
    EXPECT_EQ(plot->convertY(10.0, 0), 10.0);
    EXPECT_EQ(plot->convertY(41.0, 1), 10.0);
    EXPECT_EQ(plot->xToTime(10.0), 20.0);
    plot->setTimeUnit(3);
    EXPECT_EQ(plot->convertX(10.0, 0), 20.0);
    EXPECT_EQ(plot->convertX(10.0, 1), 10.0);
    EXPECT_EQ(plot->xToChannel(20.0), 10.0);
    plot->setYCalibrated(true);
    EXPECT_EQ(plot->convertY(10.0, 0), 41.0);
    EXPECT_EQ(plot->yToCounts(41.0), 10.0);
    // A dwell time below zero is treated like none, and a slope of 0 likewise: the result is 0.
    plot->dwellTime = -1.0;
    EXPECT_EQ(plot->xToChannel(20.0), 0.0);
    EXPECT_EQ(plot->timeToChannel(20.0), 0.0);
    plot->setCalibration(1.0, 0.0);
    EXPECT_EQ(plot->calibratedToCounts(41.0), 0.0);
}

TEST_F(SpectrumPlotAxes, GridsAreSetOnBothAxesApart)
{
    plot->setXGrids(true);
    EXPECT_TRUE(plot->xGridsOn());
    EXPECT_FALSE(plot->yGridsOn());
    plot->setYGrids(true);
    plot->setXGrids(false);
    EXPECT_FALSE(engine().isXGridsOn());
    EXPECT_TRUE(engine().isYGridsOn());
}

TEST(TimeUnits, SecondsPerUnitAndLabels)
{
    // The factors match the table of the axis test above; a changed unit has to be changed in
    // both. Codes 0, -3 and 10 are unknown and count as seconds.
    const std::pair<int, double> seconds[] = {{1, 0.000001}, {2, 0.001}, {3, 1.0},        {4, 60.0},
                                              {5, 3600.0},   {6, 86400.0}, {7, 604800.0}, {8, 2592000.0},
                                              {9, 31557600.0}, {0, 1.0},   {-3, 1.0},     {10, 1.0}};
    for (const auto& [code, value] : seconds)
        EXPECT_DOUBLE_EQ(TimeUnits::secondsPerUnit(code), value) << code;
    EXPECT_EQ(TimeUnits::label(1), QString::fromUtf8("\xce\xbcs"));
    EXPECT_EQ(TimeUnits::label(7), "weeks");
    EXPECT_EQ(TimeUnits::label(42), "s");
}

} // namespace
