/*
 * Checks that data values and pixels convert into each other consistently on linear, logarithmic
 * and square-root scales. The parameterised fixture fixes a layout size and a scale, reads back
 * the data area's edges, and its tests compare DC2WC (data to pixel) with WC2DC (pixel to data)
 * along those edges. The later tests build their own plots for automatic ranges, degenerate ranges
 * and hit tests. No painting is needed: setLayoutSize stands in for a draw and must precede
 * dataArea.
 */
#include "trazor/ctrazor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct ScaleCase {
    const char* name;
    int scaleType;
    double low;
    double high;
};

class Conversions : public testing::TestWithParam<ScaleCase> {
protected:
    void SetUp() override
    {
        plot.setLayoutSize(800, 600);
        plot.setScale(-0.5, 8192.5, GetParam().low, GetParam().high);
        plot.setYScaleType(GetParam().scaleType);
        // Read last, so the edges belong to the final size and scale; the tests treat them as
        // inclusive from left to left + width - 1.
        plot.dataArea(&left, &top, &width, &height);
    }

    CTrazor plot;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

TEST_P(Conversions, EveryPixelOfTheDataAreaRoundTrips)
{
    for (int px = left; px < left + width; ++px)
        ASSERT_EQ(plot.DC2WCx(plot.WC2DCx(px)), px);
    for (int py = top; py < top + height; ++py)
        ASSERT_EQ(plot.DC2WCy(plot.WC2DCy(py)), py);
}

TEST_P(Conversions, ScaleEndsLieOnTheDataAreaEdges)
{
    EXPECT_EQ(plot.DC2WCx(plot.xScaleMin()), left);
    EXPECT_EQ(plot.DC2WCx(plot.xScaleMax()), left + width - 1);
    EXPECT_EQ(plot.DC2WCy(plot.yScaleMax()), top);
    // Zero has no logarithm, so the case with low 0.0 on the logarithmic scale has no bottom-edge
    // position for its minimum and skips this check.
    if (GetParam().low > 0.0 || GetParam().scaleType != CTrazor::stLogarithmic) {
        EXPECT_EQ(plot.DC2WCy(plot.yScaleMin()), top + height - 1);
    }
}

TEST_P(Conversions, DataValuesComeBackWithinOnePixel)
{
    std::vector<double> values{1.0, 3.0, 10.0, 55.0, 99.0};
    if (GetParam().low < 0.0)
        values.insert(values.end(), {-1.0, -4.0, -30.0, -81.0});
    for (double y : values) {
        const int py = plot.DC2WCy(y);
        const double back = plot.WC2DCy(py);
        // Data distance between the rows above and below, about two pixel steps. Taken at the
        // value itself because a pixel's worth of data varies along the logarithmic and
        // square-root scales.
        const double pixelSpan = std::fabs(plot.WC2DCy(py - 1) - plot.WC2DCy(py + 1));
        EXPECT_NEAR(back, y, pixelSpan) << "y " << y;
    }
    // 4096 is the centre of -0.5..8192.5; the tolerance is one column's share of that 8193 wide
    // range.
    EXPECT_NEAR(plot.WC2DCx(plot.DC2WCx(4096.0)), 4096.0, 8193.0 / (width - 1));
}

INSTANTIATE_TEST_SUITE_P(ScaleTypes, Conversions,
                         testing::Values(ScaleCase{"linear", CTrazor::stLinear, 0.0, 110.0},
                                         ScaleCase{"logarithmic", CTrazor::stLogarithmic, 0.5, 188.36},
                                         ScaleCase{"logarithmicFromZero", CTrazor::stLogarithmic, 0.0, 188.36},
                                         ScaleCase{"squareRoot", CTrazor::stSquareRoot, 0.0, 121.0},
                                         ScaleCase{"squareRootThroughZero", CTrazor::stSquareRoot, -100.0, 121.0}),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(Scales, AreKeptExactlyAsSetAndAutomaticOtherwise)
{
    CTrazor plot;
    const double x[] = {10.0, 20.0, 30.0};
    const double y[] = {5.0, -2.0, 7.0};
    plot.setCurveData(x, y, 3, 4);
    EXPECT_TRUE(plot.isXScaleAuto());
    EXPECT_LE(plot.xScaleMin(), 10.0);
    EXPECT_GE(plot.xScaleMax(), 30.0);
    EXPECT_LE(plot.yScaleMin(), -2.0);
    EXPECT_GE(plot.yScaleMax(), 7.0);

    // Equal x ends and reversed y ends must come back unaltered, neither widened nor swapped.
    plot.setScale(30.0, 30.0, 7.25, -3.5);
    EXPECT_FALSE(plot.isXScaleAuto());
    EXPECT_EQ(plot.xScaleMin(), 30.0);
    EXPECT_EQ(plot.xScaleMax(), 30.0);
    EXPECT_EQ(plot.yScaleMin(), 7.25);
    EXPECT_EQ(plot.yScaleMax(), -3.5);

    // Only x returns to automatic; the y range set above stays fixed.
    plot.setXScaleAuto();
    EXPECT_TRUE(plot.isXScaleAuto());
    EXPECT_LE(plot.xScaleMin(), 10.0);
    EXPECT_EQ(plot.yScaleMin(), 7.25);
}

TEST(Scales, AutomaticRangeLeavesOutHiddenCurvesAndTheRoiMarkerCurve)
{
    CTrazor plot;
    plot.addCurveData(0.0, 0.0, 4);
    plot.addCurveData(10.0, 10.0, 4);
    // If this hidden point counted, the upper ends would reach 1000; the marker curve's point
    // would likewise pull the x minimum to -500. The limits -1 and 11 leave a small margin around
    // the visible 0..10.
    plot.addCurveData(1000.0, 1000.0, 5);
    plot.setCurveHidden(true, 5);
    plot.setROIMarkerCurve(20);
    plot.addCurveData(-500.0, -500.0, 20);
    EXPECT_GT(plot.xScaleMin(), -1.0);
    EXPECT_LT(plot.xScaleMax(), 11.0);
    EXPECT_LT(plot.yScaleMax(), 11.0);
}

// Ranges that would divide by zero or take the logarithm of 0 still give
// finite conversions.
TEST(Scales, DegenerateRangesGiveFiniteConversions)
{
    struct Degenerate {
        int scaleType;
        double y0;
        double y1;
    };
    // Covers zero-width ranges, logarithmic ends at or below zero, a NaN end, and a span of 2e308
    // that overflows a double to infinity.
    const Degenerate cases[] = {
        {CTrazor::stLinear, 5.0, 5.0},        {CTrazor::stLinear, 0.0, 0.0},
        {CTrazor::stLogarithmic, 0.0, 100.0}, {CTrazor::stLogarithmic, -10.0, 0.0},
        {CTrazor::stLogarithmic, 0.0, 0.0},   {CTrazor::stSquareRoot, -4.0, -4.0},
        {CTrazor::stLinear, double(NAN), 1.0},        {CTrazor::stLinear, -1e308, 1e308},
    };
    for (const Degenerate& c : cases) {
        CTrazor plot;
        plot.setLayoutSize(640, 480);
        plot.setScale(2.0, 2.0, c.y0, c.y1);
        plot.setYScaleType(c.scaleType);
        int left, top, width, height;
        plot.dataArea(&left, &top, &width, &height);
        for (int p : {top, top + height / 2, top + height - 1, -5000, 100000}) {
            EXPECT_TRUE(std::isfinite(plot.WC2DCy(p))) << c.scaleType << " " << c.y0 << " " << c.y1;
            EXPECT_TRUE(std::isfinite(plot.WC2DCx(p)));
        }
        for (double v : {-1.0, 0.0, 1.0, 1e300, double(NAN)}) {
            const int py = plot.DC2WCy(v);
            // Converting NaN or a huge double to int is undefined in C++, so results must be
            // confined to -1000000000..1000000000, ends included.
            EXPECT_GT(py, -1000000001);
            EXPECT_LT(py, 1000000001);
        }
    }
}

TEST(Scales, NonPositiveValuesOnTheLogScaleAndNegativeOnesOnTheSquareRootFallBelowTheAxis)
{
    for (int type : {CTrazor::stLogarithmic, CTrazor::stSquareRoot}) {
        CTrazor plot;
        plot.setLayoutSize(640, 480);
        plot.setScale(0.0, 10.0, 0.0, 100.0);
        plot.setYScaleType(type);
        int left, top, width, height;
        plot.dataArea(&left, &top, &width, &height);
        EXPECT_GT(plot.DC2WCy(-1.0), top + height - 1) << type;
        // Zero is checked for the logarithm only: on the square-root scale it is the axis minimum
        // itself, not below it.
        if (type == CTrazor::stLogarithmic) {
            EXPECT_GT(plot.DC2WCy(0.0), top + height - 1);
        }
    }
}

TEST(HitTests, AreasAroundTheDataArea)
{
    CTrazor plot;
    plot.setLayoutSize(800, 600);
    plot.setScale(0.0, 100.0, 0.0, 50.0);
    int left, top, width, height;
    plot.dataArea(&left, &top, &width, &height);
    // With an even width this column is half a pixel past the exact centre, hence the 0.2
    // tolerance on the values 50 and 25 below.
    const int middleX = left + width / 2;
    const int middleY = top + height / 2;
    double value = 0.0;

    EXPECT_EQ(plot.clickedIn(middleX, middleY), CTrazor::paData);
    EXPECT_TRUE(plot.inDataArea(left, top));
    EXPECT_TRUE(plot.inDataArea(left + width - 1, top + height - 1));
    EXPECT_FALSE(plot.inDataArea(left - 1, middleY));

    EXPECT_EQ(plot.clickedIn(middleX, top + height + 3), CTrazor::paXAxis);
    EXPECT_TRUE(plot.inXAxisArea(middleX, top + height + 3, &value));
    EXPECT_NEAR(value, 50.0, 0.2);

    EXPECT_EQ(plot.clickedIn(left - 3, middleY), CTrazor::paYAxis);
    EXPECT_TRUE(plot.inYAxisArea(left - 3, middleY, &value));
    EXPECT_NEAR(value, 25.0, 0.2);

    // The corner left of and below the data belongs to neither axis.
    EXPECT_EQ(plot.clickedIn(left - 3, top + height + 3), CTrazor::paOutside);
    EXPECT_TRUE(plot.isXinDataArea(left));
    EXPECT_FALSE(plot.isXinDataArea(left + width));
}

} // namespace
