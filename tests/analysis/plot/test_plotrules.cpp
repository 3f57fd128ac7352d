// The rules of the analysis plot without a widget: units, the spectrum
// curve's gap points, the y range and the navigation arithmetic.
#include "analysis/plot/plotnavigation.h"
#include "common/plotunits.h"
#include "analysis/plot/spectrumcurve.h"
#include "analysis/plot/spectrumyrange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

PlotUnits timeAxis(int unit, double secondsPerChannel)
{
    PlotUnits units;
    units.xMode = 1;
    units.timeUnit = unit;
    units.secondsPerChannel = secondsPerChannel;
    return units;
}

PlotUnits calibrated(double intercept, double slope)
{
    PlotUnits units;
    units.yMode = 1;
    units.intercept = intercept;
    units.slope = slope;
    return units;
}

std::vector<std::pair<double, double>> pointsOf(const SpectrumCurvePoints& curve)
{
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < curve.x.size(); ++i)
        points.emplace_back(curve.x[i], curve.y[i]);
    return points;
}

} // namespace

TEST(PlotUnits, TimeUnitTable)
{
    struct Case {
        int code;
        double seconds;
        const char* name;
    };
    const Case cases[] = {
        {1, 1e-06, "\xce\xbcs"}, {2, 0.001, "ms"},       {3, 1.0, "s"},          {4, 60.0, "min"},
        {5, 3600.0, "h"},        {6, 86400.0, "d"},      {7, 604800.0, "weeks"}, {8, 2592000.0, "months"},
        {9, 31557600.0, "years"}, {0, 1.0, "s"},         {10, 1.0, "s"},         {-1, 1.0, "s"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PlotUnits::timeUnitFactor(c.code), c.seconds) << c.code;
        EXPECT_EQ(PlotUnits::timeUnitName(c.code), QString::fromUtf8(c.name)) << c.code;
        // 120 channels of 30 s each.
        EXPECT_DOUBLE_EQ(timeAxis(c.code, 30.0).channelToTime(120.0), 3600.0 / c.seconds) << c.code;
        EXPECT_DOUBLE_EQ(timeAxis(c.code, 30.0).timeToChannel(3600.0 / c.seconds), 120.0) << c.code;
    }
}

TEST(PlotUnits, ConversionsOfBothAxes)
{
    const PlotUnits minutes = timeAxis(4, 15.0);
    EXPECT_DOUBLE_EQ(minutes.xOfChannel(8.0), 2.0);
    EXPECT_DOUBLE_EQ(minutes.channelOfX(2.0), 8.0);
    EXPECT_DOUBLE_EQ(minutes.xRangeLow(10.0), 9.5 / 4.0);
    EXPECT_DOUBLE_EQ(minutes.xRangeHigh(10.0), 10.5 / 4.0);
    EXPECT_DOUBLE_EQ(PlotUnits().xOfChannel(8.0), 8.0);
    EXPECT_DOUBLE_EQ(PlotUnits().xRangeLow(10.0), 9.5);

    // A dwell time of 0: every time is channel 0 and every channel time 0.
    const PlotUnits noDwell = timeAxis(3, 0.0);
    EXPECT_DOUBLE_EQ(noDwell.timeToChannel(123.0), 0.0);
    EXPECT_DOUBLE_EQ(noDwell.channelToTime(123.0), 0.0);
    EXPECT_DOUBLE_EQ(timeAxis(3, -2.0).timeToChannel(10.0), 0.0);

    EXPECT_DOUBLE_EQ(calibrated(5.0, 2.0).yOfCount(10.0), 25.0);
    EXPECT_DOUBLE_EQ(calibrated(5.0, 2.0).countOfY(25.0), 10.0);
    EXPECT_DOUBLE_EQ(calibrated(5.0, 0.0).countOfY(25.0), 0.0);
    EXPECT_DOUBLE_EQ(PlotUnits().yOfCount(10.0), 10.0);
}

TEST(SpectrumCurve, TwoOrMoreMissingChannelsDropBelowTheAxis)
{
    const auto gap = pointsOf(spectrumCurvePoints({10, 11, 14}, {5, 6, 7}, PlotUnits(), -1.0));
    const std::vector<std::pair<double, double>> expected{{10, 5}, {11, 6}, {12, -1}, {13, -1}, {14, 7}};
    EXPECT_EQ(gap, expected);

    const auto bridged = pointsOf(spectrumCurvePoints({10, 12}, {5, 6}, PlotUnits(), -1.0));
    const std::vector<std::pair<double, double>> joined{{10, 5}, {12, 6}};
    EXPECT_EQ(bridged, joined);

    // On a time axis the gap points sit at the missing channels' times; on a
    // calibrated axis at the y given as below the axis.
    PlotUnits shown = timeAxis(4, 30.0);
    shown.yMode = 1;
    shown.intercept = 100.0;
    shown.slope = 2.0;
    const auto converted = pointsOf(spectrumCurvePoints({10, 11, 14}, {5, 6, 7}, shown, 98.0));
    const std::vector<std::pair<double, double>> inMinutes{{5, 110}, {5.5, 112}, {6, 98}, {6.5, 98}, {7, 114}};
    EXPECT_EQ(converted, inMinutes);

    // Channels at the top of the 32-bit range do not wrap into a gap.
    EXPECT_EQ(spectrumCurvePoints({4294967294u, 4294967295u}, {1, 2}, PlotUnits(), -1.0).x.size(), 2u);
    EXPECT_TRUE(spectrumCurvePoints({}, {}, PlotUnits(), -1.0).x.empty());
}

TEST(SpectrumCurve, PointsAreTheFirstOfBothVectors)
{
    EXPECT_EQ(spectrumCurvePoints({1, 2, 3, 4}, {7, 8}, PlotUnits(), -1.0).x.size(), 2u);
    EXPECT_EQ(spectrumCurvePoints({1}, {7, 8, 9}, PlotUnits(), -1.0).y, std::vector<double>{7});
}

TEST(SpectrumYRange, FloorsAndHeadroomInCounts)
{
    struct Case {
        double lowest, highest;
        int scaleType;
        double bottom, top;
    };
    const Case cases[] = {
        {0, 3, 0, 0.8, 11.0},
        {0, 3, 1, 0.8, 10.0 * std::pow(10.0, 0.275)},
        {0, 3, 2, 0.8, 12.1},
        {0, 20000, 1, 0.8, 20000.0 * std::pow(10.0, 1.1)},
        {0, 9999, 1, 0.8, 9999.0 * std::pow(10.0, 0.275)},
        {0, 20000, 0, 0.8, 22000.0},
        {5, 50, 2, 5.0, 60.5},
        {0.8, 10, 0, 0.8, 11.0},
        {-1, 0, 0, 0.8, 11.0}, // gap points and zeros
        {0, 0, 0, 0.8, 11.0},  // no point at all
        {2, 30, 7, 2.0, 30.0}, // a type of its own: no headroom
    };
    for (const Case& c : cases) {
        const YRange range = plotYRangeOfCounts(c.lowest, c.highest, c.scaleType);
        EXPECT_DOUBLE_EQ(range.bottom, c.bottom) << c.lowest << ".." << c.highest << " type " << c.scaleType;
        EXPECT_DOUBLE_EQ(range.top, c.top) << c.lowest << ".." << c.highest << " type " << c.scaleType;
    }
}

TEST(SpectrumYRange, CalibratedRangesFrameTheCalibratedCurve)
{
    // Counts 0..50 shown as 5 + 2 x counts: the frame of the counts, mapped.
    const PlotUnits rising = calibrated(5.0, 2.0);
    const YRange shown = SpectrumYRange::shown(plotYRangeOfCounts(0.0, 50.0, 0), rising);
    EXPECT_DOUBLE_EQ(shown.bottom, 6.6);
    EXPECT_DOUBLE_EQ(shown.top, 115.0);

    // A negative intercept and a falling line: bottom stays below top and
    // both ends lie outside the curve (-150 .. -100 for counts 0..50).
    const PlotUnits falling = calibrated(-100.0, -1.0);
    const YRange fallingShown = SpectrumYRange::shown({0.0, 55.0}, falling);
    EXPECT_DOUBLE_EQ(fallingShown.bottom, -155.0);
    EXPECT_DOUBLE_EQ(fallingShown.top, -100.0);

    // A slope of 0 puts every count at the intercept.
    const YRange flat = SpectrumYRange::shown({0.0, 11.0}, calibrated(7.0, 0.0));
    EXPECT_DOUBLE_EQ(flat.bottom, 6.0);
    EXPECT_DOUBLE_EQ(flat.top, 8.0);

    // In counts nothing is converted.
    const YRange plain = SpectrumYRange::shown({0.8, 11.0}, PlotUnits());
    EXPECT_DOUBLE_EQ(plain.bottom, 0.8);
    EXPECT_DOUBLE_EQ(plain.top, 11.0);
}

// One count's height under the bottom of the whole spectrum's automatic
// range, which runs from 0 counts to the top with headroom.
TEST(SpectrumYRange, BelowTheAxisIsOneCountUnderTheAutomaticBottom)
{
    struct Case {
        const char* name;
        PlotUnits units;
        double highest;
        int scaleType;
        double below;
    };
    const Case cases[] = {
        {"counts", PlotUnits(), 80.0, 0, -1.0},
        {"counts, logarithmic", PlotUnits(), 80.0, 1, -1.0},
        {"rising", calibrated(1000.0, 1.0), 80.0, 0, 999.0},
        {"rising from a negative intercept", calibrated(-1000.0, 2.0), 80.0, 0, -1002.0},
        {"falling: the view 912..1000", calibrated(1000.0, -1.0), 80.0, 0, 911.0},
        {"falling, square root", calibrated(1000.0, -1.0), 80.0, 2, 1000.0 - 80.0 * 1.21 - 1.0},
        {"falling, logarithmic", calibrated(1000.0, -1.0), 80.0, 1, 1000.0 - 80.0 * std::pow(10.0, 0.275) - 1.0},
        {"falling, under the top's floor of 10", calibrated(0.0, -2.0), 3.0, 0, -22.0 - 2.0},
        {"flat: the range 6..8", calibrated(7.0, 0.0), 80.0, 0, 5.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SpectrumYRange::belowAxis(c.highest, c.scaleType, c.units), c.below) << c.name;
}

TEST(PlotNavigation, ZoomFactorPerAmountIsHeldAboveZero)
{
    EXPECT_NEAR(PlotNavigation::zoomFactor(50), 0.958333, 1e-6);
    EXPECT_NEAR(PlotNavigation::zoomFactor(-50), 1.041667, 1e-6);
    EXPECT_DOUBLE_EQ(PlotNavigation::zoomFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(PlotNavigation::zoomFactor(1200), 0.1);
    EXPECT_DOUBLE_EQ(PlotNavigation::zoomFactor(50 * 1000), 0.1);
}

TEST(PlotNavigation, ZoomAroundACentreStaysOnTheData)
{
    PlotNavigation::XRange range{100.0, 200.0};
    ASSERT_TRUE(PlotNavigation::zoomAround(range, 120.0, 50, 0.0, 1000.0));
    const double f = 1.0 - 50 * 0.1 / 120.0;
    EXPECT_DOUBLE_EQ(range.low, 120.0 - f * 20.0);
    EXPECT_DOUBLE_EQ(range.high, 120.0 + f * 80.0);

    // Zooming out stops at the first and the last channel.
    PlotNavigation::XRange wide{-0.5, 999.5};
    ASSERT_TRUE(PlotNavigation::zoomAround(wide, 500.0, -50, 0.0, 999.0));
    EXPECT_DOUBLE_EQ(wide.low, 0.0);
    EXPECT_DOUBLE_EQ(wide.high, 999.0);

    // A huge amount zooms tenfold, never past the centre.
    PlotNavigation::XRange fast{0.0, 1000.0};
    ASSERT_TRUE(PlotNavigation::zoomAround(fast, 500.0, 50 * 400, 0.0, 1000.0));
    EXPECT_DOUBLE_EQ(fast.low, 450.0);
    EXPECT_DOUBLE_EQ(fast.high, 550.0);

    // Nothing left between first and last: the range stays.
    PlotNavigation::XRange beside{2000.0, 3000.0};
    EXPECT_FALSE(PlotNavigation::zoomAround(beside, 2500.0, 50, 0.0, 1000.0));
    EXPECT_DOUBLE_EQ(beside.low, 2000.0);
    PlotNavigation::XRange single{-0.5, 0.5};
    EXPECT_FALSE(PlotNavigation::zoomAround(single, 0.0, 50, 0.0, 0.0));
}

TEST(PlotNavigation, PanKeepsTheWidthInsideTheData)
{
    const PlotNavigation::XRange full{-0.5, 999.5};
    struct Case {
        double low, high, shift;
        bool whole;
        double newLow, newHigh;
    };
    const Case cases[] = {
        {300.5, 400.5, 50.0, true, 250.0, 351.0},  // whole channels, rounded outward
        {300.5, 400.5, -50.0, true, 350.0, 451.0},
        {300.5, 400.5, 50.0, false, 250.5, 350.5},
        {20.0, 120.0, 50.0, true, -0.5, 99.5},     // held at the start
        {900.0, 990.0, -50.0, false, 909.5, 999.5}, // held at the end
    };
    for (const Case& c : cases) {
        const PlotNavigation::XRange moved = PlotNavigation::panned({c.low, c.high}, c.shift, c.whole, full);
        EXPECT_DOUBLE_EQ(moved.low, c.newLow) << c.low << " by " << c.shift;
        EXPECT_DOUBLE_EQ(moved.high, c.newHigh) << c.low << " by " << c.shift;
    }
}

TEST(PlotNavigation, CursorOutsideTheViewScrollsItByTwiceTheOvershoot)
{
    struct Case {
        double low, high, cursor;
        double newLow, newHigh;
    };
    const Case cases[] = {
        {100, 200, 150, 100, 200}, // inside: unchanged
        {100, 200, 90, 80, 180},
        {100, 200, 210, 120, 220},
        {10, 110, 0, 0, 100},      // not below the data
        {900, 990, 995, 910, 1000}, // not above the data
        {-5, 95, -10, -5, 95},     // a view already below the data stays
    };
    for (const Case& c : cases) {
        const PlotNavigation::XRange view = PlotNavigation::scrolledToShow({c.low, c.high}, c.cursor, 0.0, 1000.0);
        EXPECT_DOUBLE_EQ(view.low, c.newLow) << c.cursor;
        EXPECT_DOUBLE_EQ(view.high, c.newHigh) << c.cursor;
    }
}

TEST(WheelStepCounter, NotchesAndPixelSwipes)
{
    WheelStepCounter wheel;
    struct Case {
        QPoint angle, pixels;
        int horizontal, vertical;
    };
    const Case cases[] = {
        {{0, 120}, {}, 0, 1},   {{0, -240}, {}, 0, -2}, {{120, 0}, {}, 1, 0},
        {{0, 56}, {}, 0, 0},    // 7 degrees: below half a step
        {{0, 60}, {}, 0, 1},    // 7.5 degrees round to 8: above half a step
        {{0, 0}, {0, 240}, 0, 2}, {{0, 120}, {0, 60}, 0, 0}, // the pixels decide
        {{0, 0}, {0, 60}, 0, 1},   // with the 60 left over from before
        {{0, 0}, {0, -12000}, 0, -100},
        {{0, 0}, {-130, 0}, -1, 0}, {{0, 0}, {-230, 0}, -2, 0}, // -10 kept, then -240
    };
    for (const Case& c : cases) {
        const WheelStepCounter::Steps steps = wheel.take(c.angle, c.pixels);
        EXPECT_EQ(steps.horizontal, c.horizontal) << c.angle.y() << " " << c.pixels.x() << "," << c.pixels.y();
        EXPECT_EQ(steps.vertical, c.vertical) << c.angle.y() << " " << c.pixels.x() << "," << c.pixels.y();
    }
}
