/*
 * Exercises the plot's curve storage and the lookups built on it: extents, nearest points,
 * tracers, linked selection curves, labels and attribute getters. Most tests fill a curve by id,
 * set a layout size and scale where pixels matter, and then compare query results with values
 * worked out by hand or by a plain loop. Curves are addressed by number, so lookups on absent ids
 * are tested beside those on filled ones. Only the cache test paints, because a valid cached layer
 * must exist before a change can invalidate it.
 */
#include "trazor/ctrazor.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kSpectrum = 4;
constexpr int kSelection = 20;

// A plot of ten points at x = 0..9 (y = 10 x) spread over 800 pixels.
class TenPoints : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i) {
            xs.push_back(i);
            ys.push_back(10.0 * i);
        }
        plot.setCurveData(xs.data(), ys.data(), 10, kSpectrum);
        plot.setLayoutSize(800, 600);
        // Half a unit of room on each side makes the range 10 wide, so neighbouring points are a
        // tenth of the data area apart and a shift of one pixel cannot reach the next point.
        plot.setScale(-0.5, 9.5, 0.0, 100.0);
    }

    CTrazor plot;
    std::vector<double> xs;
    std::vector<double> ys;
};

TEST_F(TenPoints, CurveQueries)
{
    EXPECT_TRUE(plot.isCurve(kSpectrum));
    EXPECT_EQ(plot.getCurveSize(kSpectrum), 10);
    EXPECT_EQ(plot.xData(3, kSpectrum), 3.0);
    EXPECT_EQ(plot.yData(3, kSpectrum), 30.0);
    // An index past either end yields 0.0 instead of reading outside the arrays; here 10 is one
    // past the last point.
    EXPECT_EQ(plot.xData(10, kSpectrum), 0.0);
    EXPECT_EQ(plot.yData(-1, kSpectrum), 0.0);
    EXPECT_EQ(plot.xDataMin(kSpectrum), 0.0);
    EXPECT_EQ(plot.xDataMax(kSpectrum), 9.0);
    EXPECT_EQ(plot.xDataBinSize(kSpectrum), 1.0);
    EXPECT_EQ(plot.getIndexFromData(3.4, kSpectrum), 3);
    // A position exactly halfway goes to the upper neighbour: 3.5 gives 4, while 3.4 gives 3.
    // Positions beyond the ends clamp to the first or last index.
    EXPECT_EQ(plot.getIndexFromData(3.5, kSpectrum), 4);
    EXPECT_EQ(plot.getIndexFromData(-7.0, kSpectrum), 0);
    EXPECT_EQ(plot.getIndexFromData(70.0, kSpectrum), 9);
    // -1 tells a missing curve apart from index 0, which is a real point.
    EXPECT_EQ(plot.getIndexFromData(1.0, 99), -1);

    double low = 0.0;
    double high = 0.0;
    EXPECT_TRUE(plot.getYminmax(&low, &high, kSpectrum));
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 90.0);
}

TEST_F(TenPoints, RangeExtremesAreInclusiveAndLeaveOutputsAloneWhenEmpty)
{
    double low = -1.0;
    double high = -1.0;
    EXPECT_TRUE(plot.getYminmaxInRange(&low, &high, 2.0, 5.0, kSpectrum));
    EXPECT_EQ(low, 20.0);
    EXPECT_EQ(high, 50.0);
    // The range ends may come in either order; 5..2 covers the same points as 2..5.
    EXPECT_TRUE(plot.getYminmaxInRange(&low, &high, 5.0, 2.0, kSpectrum));
    EXPECT_EQ(high, 50.0);

    // Marker values: both failing calls, one with no point between 2.2 and 2.8 and one on a
    // missing curve, must leave them as they are.
    low = high = 123.0;
    EXPECT_FALSE(plot.getYminmaxInRange(&low, &high, 2.2, 2.8, kSpectrum));
    EXPECT_FALSE(plot.getYminmaxInRange(&low, &high, 0.0, 9.0, 99));
    EXPECT_EQ(low, 123.0);
    EXPECT_EQ(high, 123.0);
}

TEST(Curves, BinSizeNeedsTwoPointsAndClearingKeepsTheLook)
{
    CTrazor plot;
    EXPECT_EQ(plot.xDataBinSize(1), 0.0);
    plot.setLineAttribute(CTrazor::ltSteps, Qt::red, 3, 1);
    plot.setMarkerAttribute(CTrazor::mtSquare, Qt::blue, 4, 1);
    plot.addCurveData(2.0, 1.0, 1);
    EXPECT_EQ(plot.xDataBinSize(1), 0.0);
    plot.addCurveData(4.0, 1.0, 1);
    plot.addCurveData(8.0, 1.0, 1);
    // The bin size is the mean spacing: (8 - 2) / (3 - 1) = 3, although the two gaps are 2 and 4.
    EXPECT_EQ(plot.xDataBinSize(1), 3.0);

    // Clearing drops the points but keeps the curve and its line and marker settings. Removing it
    // below forgets these too, so the line type falls back to ltLine.
    plot.clearCurve(1);
    EXPECT_TRUE(plot.isCurve(1));
    EXPECT_EQ(plot.getCurveSize(1), 0);
    EXPECT_EQ(plot.lineType(1), CTrazor::ltSteps);
    EXPECT_EQ(plot.lineColor(1), QColor(Qt::red));
    EXPECT_EQ(plot.lineWidth(1), 3);
    EXPECT_EQ(plot.markerType(1), CTrazor::mtSquare);
    EXPECT_EQ(plot.markerColor(1), QColor(Qt::blue));
    EXPECT_EQ(plot.markerSize(1), 4);

    plot.removeCurve(1);
    EXPECT_FALSE(plot.isCurve(1));
    EXPECT_EQ(plot.lineType(1), CTrazor::ltLine);
}

TEST_F(TenPoints, TracerGoesToTheFirstPointAtOrRightOfThePixel)
{
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrum, 0);
    // NaN marks a tracer that has not been placed yet; the first updateTracer call gives it a
    // position.
    EXPECT_TRUE(std::isnan(plot.tracerX()));
    EXPECT_EQ(plot.updateTracer(plot.DC2WCx(3.0)), 3.0);
    EXPECT_EQ(plot.tracerX(), 3.0);
    // One pixel right of point 3 already moves on to 4, while one pixel left still gives 3. The
    // rule is "first at or right of", not "nearest".
    EXPECT_EQ(plot.updateTracer(plot.DC2WCx(3.0) + 1), 4.0);
    EXPECT_EQ(plot.updateTracer(plot.DC2WCx(3.0) - 1), 3.0);
    EXPECT_EQ(plot.updateTracer(plot.DC2WCx(-0.5)), 0.0);
    EXPECT_EQ(plot.updateTracer(-100000), 0.0);
    // Right of every point: the last one.
    EXPECT_EQ(plot.updateTracer(plot.DC2WCx(9.0) + 1), 9.0);
    EXPECT_EQ(plot.updateTracer(100000), 9.0);
}

TEST(Tracer, OnAnEmptyCurveGivesThePixelsDataValue)
{
    CTrazor plot;
    plot.setLayoutSize(800, 600);
    plot.setScale(0.0, 100.0, 0.0, 1.0);
    // The tracer is tied to curve 4, which holds no points, so there is nothing to snap to and the
    // pixel's own x value is returned.
    plot.enableTracer(true, CTrazor::mtCross, CTrazor::mlValues, 4, 0);
    EXPECT_DOUBLE_EQ(plot.updateTracer(300), plot.WC2DCx(300));
    CTrazor withoutTracer;
    // Asking for a tracer that was never enabled gives the same plain conversion.
    EXPECT_DOUBLE_EQ(withoutTracer.updateTracer(300, 3), withoutTracer.WC2DCx(300));
}

TEST(Tracer, ManyPointsPerPixelPicksTheFirstOfThePixel)
{
    CTrazor plot;
    // 100000 points share fewer than 800 columns, so each column holds more than a hundred and the
    // lookup must settle on one of them.
    std::vector<double> x(100000);
    std::vector<double> y(100000, 1.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    plot.setCurveData(x.data(), y.data(), 100000, 4);
    plot.setLayoutSize(800, 600);
    plot.setScale(0.0, 99999.0, 0.0, 2.0);
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, 4, 0);
    const int px = plot.DC2WCx(50000.0);
    const double found = plot.updateTracer(px);
    EXPECT_EQ(plot.DC2WCx(found), px);
    // The points are 1 apart, so found - 1 is the preceding point. It must fall in an earlier
    // column, which proves that no point before found shares this one.
    EXPECT_LT(plot.DC2WCx(found - 1.0), px);
}

TEST_F(TenPoints, LinkedPointTakesTheYOfTheNearestSourcePoint)
{
    plot.addLinkedCurveData(2.4, kSelection, kSpectrum);
    plot.addLinkedCurveData(6.6, kSelection, kSpectrum);
    ASSERT_EQ(plot.getCurveSize(kSelection), 2);
    // The linked point keeps the x it was given and borrows only y: 2.4 is nearest to source point
    // 2, so y is 20, and 6.6 is nearest to 7, giving 70.
    EXPECT_EQ(plot.xData(0, kSelection), 2.4);
    EXPECT_EQ(plot.yData(0, kSelection), 20.0);
    EXPECT_EQ(plot.xData(1, kSelection), 6.6);
    EXPECT_EQ(plot.yData(1, kSelection), 70.0);

    // A missing source curve still creates the target curve, but adds no point to it.
    plot.addLinkedCurveData(1.0, 21, 99);
    EXPECT_TRUE(plot.isCurve(21));
    EXPECT_EQ(plot.getCurveSize(21), 0);
}

TEST_F(TenPoints, FillAddsTheSourcePointsOfTheRangeInTheDirectionOfTheDrag)
{
    plot.addLinkedCurveData(2.4, kSelection, kSpectrum);
    // Dragging right from 2.4 adds 3, 4 and 5; dragging back from 5 to 3 then adds 4 and 3. The
    // start of the second drag is not repeated, and earlier points stay, so x runs both ways
    // within one curve.
    plot.fillCurveData(2.4, 5.0, kSelection, kSpectrum);
    plot.fillCurveData(5.0, 3.0, kSelection, kSpectrum);
    const std::vector<double> expected = {2.4, 3.0, 4.0, 5.0, 4.0, 3.0};
    ASSERT_EQ(plot.getCurveSize(kSelection), static_cast<int>(expected.size()));
    for (int i = 0; i < plot.getCurveSize(kSelection); ++i) {
        EXPECT_EQ(plot.xData(i, kSelection), expected[static_cast<size_t>(i)]) << i;
        // The first point is skipped because it was linked at x = 2.4 with the y of source point
        // 2, so y = 10 x does not hold for it.
        if (i > 0) {
            EXPECT_EQ(plot.yData(i, kSelection), 10.0 * expected[static_cast<size_t>(i)]);
        }
    }
}

TEST(Curves, SetCurveDataCopiesAndToleratesNothingToCopy)
{
    CTrazor plot;
    std::vector<double> x = {1.0, 2.0};
    std::vector<double> y = {3.0, 4.0};
    plot.setCurveData(x.data(), y.data(), 2, 4);
    // The curve owns a copy, so a later change to the caller's array must not show.
    x[0] = 100.0;
    EXPECT_EQ(plot.xData(0, 4), 1.0);
    // A null array or a negative count leaves an empty curve; the two points stored before are
    // gone after the first of these calls.
    plot.setCurveData(nullptr, y.data(), 2, 4);
    EXPECT_EQ(plot.getCurveSize(4), 0);
    plot.setCurveData(x.data(), y.data(), -3, 4);
    EXPECT_EQ(plot.getCurveSize(4), 0);
}

TEST_F(TenPoints, ReplacingAStretchOfYKeepsXAndTheExtents)
{
    const std::vector<double> stretch = {-5.0, 500.0};
    // The first argument is a start index: the two values replace points 3 and 4, and point 5
    // keeps its 50.
    plot.setCurveYData(3, stretch.data(), 2, kSpectrum);
    EXPECT_EQ(plot.yData(3, kSpectrum), -5.0);
    EXPECT_EQ(plot.yData(4, kSpectrum), 500.0);
    EXPECT_EQ(plot.xData(4, kSpectrum), 4.0);
    EXPECT_EQ(plot.yData(5, kSpectrum), 50.0);
    double low = 0.0, high = 0.0;
    ASSERT_TRUE(plot.getYminmax(&low, &high, kSpectrum));
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 500.0);

    // The values that held both ends go: the extent is found anew.
    const std::vector<double> back = {30.0, 40.0};
    // Widening an extent needs only the new values, but here both extremes are overwritten, so the
    // remaining points must be looked at again: 0 comes from point 0 and 90 from point 9.
    plot.setCurveYData(3, back.data(), 2, kSpectrum);
    ASSERT_TRUE(plot.getYminmax(&low, &high, kSpectrum));
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 90.0);

    // Only the points that exist change; a missing curve is left alone.
    const std::vector<double> over = {1.0, 2.0, 3.0};
    // Starting at 8, the values land on points 8 and 9 and the third is dropped; the curve does
    // not grow.
    plot.setCurveYData(8, over.data(), 3, kSpectrum);
    EXPECT_EQ(plot.yData(9, kSpectrum), 2.0);
    EXPECT_EQ(plot.getCurveSize(kSpectrum), 10);
    // With a start of -2 the first two values fall before the curve, so point 0 receives the third
    // one, 3.0.
    plot.setCurveYData(-2, over.data(), 3, kSpectrum);
    EXPECT_EQ(plot.yData(0, kSpectrum), 3.0);
    plot.setCurveYData(0, over.data(), 3, 77);
    EXPECT_FALSE(plot.isCurve(77));
}

TEST_F(TenPoints, ReplacingYInvalidatesTheCachedLayer)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    // Drawing builds the cached layer. Without this call the final check would pass without
    // showing that setCurveYData invalidates anything.
    plot.myDraw(&painter, 800, 600);
    ASSERT_TRUE(plot.isCacheValid());
    const double y = 55.0;
    plot.setCurveYData(2, &y, 1, kSpectrum);
    EXPECT_FALSE(plot.isCacheValid());
}

// What setCurveData learns in its one pass over the points, whichever way
// they are handed over: extents of the finite values, and the order that
// lookups by x rely on. Lengths not a multiple of four reach the tail of the
// scan.
TEST(Curves, EveryWayOfHandingOverScansThePointsAlike)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One input with its expected extents, plus a lookup that depends on the scan having judged
    // the order of x correctly.
    struct Case {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
        double xLow, xHigh, yLow, yHigh;
        // The point nearest to probe: a binary search of points out of order
        // would miss it.
        double probe;
        int nearest;
    };
    const std::vector<Case> cases = {
        {"ascending", {0, 1, 2, 3, 4, 5, 6}, {5, -2, 9, 1, 1, 0, 3}, 0, 6, -2, 9, 3.4, 3},
        {"repeated x", {0, 1, 1, 3, 3, 5, 6, 7, 8}, {1, 1, 1, 1, 1, 1, 1, 1, 7}, 0, 8, 1, 7, 6.9, 7},
        {"one step back", {0, 1, 2, 3, 4, 5, 4.5, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 7, 0, 0, 4.9, 5},
        {"NaN x", {0, 1, 2, nan, 4, 5}, {1, 2, 3, 4, 5, 6}, 0, 5, 1, 6, 3.9, 4},
        {"NaN and infinite y", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {1, nan, -inf, 4, inf, 2, 2, 2, 2, 2, 8}, 0, 10, 1, 8, 9.2, 9},
        {"one point", {3}, {4}, 3, 3, 4, 4, 100.0, 0},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        // Reversed y values of the same length fill the curve first, so the second call must
        // overwrite them in the existing arrays; any value left over would fail the point-by-point
        // comparison.
        std::vector<double> shuffled(c.y.rbegin(), c.y.rend());
        CTrazor copied;
        copied.setCurveData(c.x.data(), shuffled.data(), n, kSpectrum);
        // The same length again: the copy into the curve's own arrays.
        copied.setCurveData(c.x.data(), c.y.data(), n, kSpectrum);
        CTrazor fresh;
        fresh.setCurveData(c.x.data(), c.y.data(), n, kSpectrum);
        CTrazor movedIn;
        std::vector<double> longerY = c.y;
        // If this value were kept, the lowest y would be -1000 and the size check would fail as
        // well.
        longerY.push_back(-1000.0); // cut off: the curve takes the shorter length
        movedIn.setCurveData(c.x, longerY, kSpectrum);
        for (CTrazor* plot : {&copied, &fresh, &movedIn}) {
            EXPECT_EQ(plot->getCurveSize(kSpectrum), n) << c.name;
            EXPECT_EQ(plot->xDataMin(kSpectrum), c.xLow) << c.name;
            EXPECT_EQ(plot->xDataMax(kSpectrum), c.xHigh) << c.name;
            double low = 0.0;
            double high = 0.0;
            EXPECT_TRUE(plot->getYminmax(&low, &high, kSpectrum)) << c.name;
            EXPECT_EQ(low, c.yLow) << c.name;
            EXPECT_EQ(high, c.yHigh) << c.name;
            EXPECT_EQ(plot->getIndexFromData(c.probe, kSpectrum), c.nearest) << c.name;
            for (int i = 0; i < n; ++i) {
                const double expected = c.y[static_cast<size_t>(i)];
                const double actual = plot->yData(i, kSpectrum);
                // NaN never equals itself, so a stored NaN needs its own comparison.
                EXPECT_TRUE(actual == expected || (std::isnan(actual) && std::isnan(expected))) << c.name << i;
            }
        }
    }
}

// The extents of stretches, which long curves take by blocks of points,
// match a look at every point after each way of changing the curve: random
// stretches short and long, whole blocks and parts of them.
TEST(Curves, StretchExtentsMatchEveryPointAfterEveryChange)
{
    // The fixed seed repeats the same values and stretches in each run, so a failure can be
    // reproduced.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    std::vector<double> xs;
    std::vector<double> ys;
    // The 3000 points are used in portions: 2000 at the start, 100 appended, and 777 from index
    // 2100 for the slide.
    for (int i = 0; i < 3000; ++i) {
        xs.push_back(i);
        ys.push_back(value(random));
    }
    // An infinite value inside the first portion must be left out of the extents of each stretch
    // that contains it.
    ys[700] = std::numeric_limits<double>::infinity();
    CTrazor plot;
    plot.setCurveData(xs.data(), ys.data(), 2000, kSpectrum);
    // The changes build on each other in this order; appending continues at x = 2000, right after
    // the points handed over first.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"handed over", [] {}},
        {"stretch replaced",
         [&] {
             // -80 is below the random range of -50..50, so a stretch touching points 130 to 429
             // shows at once whether its minimum was refreshed.
             const std::vector<double> lower(300, -80.0);
             plot.setCurveYData(130, lower.data(), 300, kSpectrum);
         }},
        {"end raised",
         [&] {
             // 99 is above all the random values and sits on the very last point, where an
             // incomplete final block would end.
             const double high = 99.0;
             plot.setCurveYData(1999, &high, 1, kSpectrum);
         }},
        {"points appended",
         [&] {
             for (int i = 2000; i < 2100; ++i)
                 plot.addCurveData(i, ys[static_cast<size_t>(i)], kSpectrum);
         }},
        {"slid along", [&] { plot.slideCurveData(xs.data() + 2100, ys.data() + 2100, 777, kSpectrum); }},
    };
    std::uniform_int_distribution<int> index(0, 2099);
    for (const auto& [name, change] : changes) {
        change();
        const int n = plot.getCurveSize(kSpectrum);
        for (int round = 0; round < 300; ++round) {
            int a = index(random) % n;
            // Each third round takes a short stretch of at most 70 points, cut at the curve's end;
            // the other rounds take two random ends, which are mostly far apart.
            int b = round % 3 == 0 ? std::min(n - 1, a + round % 70) : index(random) % n;
            if (a > b)
                std::swap(a, b);
            // The plain loop starts from an inverted range. If it meets no finite value, low stays
            // infinite and the query below is expected to return false, as for the stretch
            // 700..700 before the slide.
            double low = std::numeric_limits<double>::infinity();
            double high = -low;
            for (int i = a; i <= b; ++i) {
                const double y = plot.yData(i, kSpectrum);
                if (std::isfinite(y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
            }
            double foundLow = 0.0;
            double foundHigh = 0.0;
            // The query takes x values, not indices. With x ascending and free of repeats, the x
            // of points a and b select exactly a to b, ends included.
            ASSERT_EQ(plot.getYminmaxInRange(&foundLow, &foundHigh, plot.xData(a, kSpectrum),
                                             plot.xData(b, kSpectrum), kSpectrum),
                      std::isfinite(low))
                << name;
            if (std::isfinite(low)) {
                EXPECT_EQ(foundLow, low) << name << " " << a << ".." << b;
                EXPECT_EQ(foundHigh, high) << name << " " << a << ".." << b;
            }
        }
    }
}

TEST(Curves, LocateDataPointFindsTheNearestShownPoint)
{
    CTrazor plot;
    plot.setLayoutSize(600, 400);
    plot.setScale(0.0, 200.0, 0.0, 10.0);
    plot.addCurveData(100.7, 5.0, 0);
    plot.addCurveData(150.0, 8.0, 0);
    plot.addCurveData(300.0, 5.0, 0); // outside the scale: not shown
    const int px = plot.DC2WCx(100.7);
    const int py = plot.DC2WCy(5.0);
    int graph = -1;
    int curve = -1;
    int index = -1;
    double dx = 0.0;
    double dy = 0.0;
    double distance = 0.0;
    ASSERT_TRUE(plot.locateDataPoint(px + 9, py, &graph, &curve, &index, &dx, &dy, &distance));
    EXPECT_EQ(graph, 0);
    EXPECT_EQ(curve, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(dx, 100.7);
    EXPECT_EQ(dy, 5.0);
    // Nine columns to the right on the same row gives a distance of 9; the tolerance allows for
    // half a pixel of rounding in the point's position.
    EXPECT_NEAR(distance, 9.0, 0.51);

    // At the right edge of the scale the point at 150 is the nearer of the two shown.
    ASSERT_TRUE(plot.locateDataPoint(plot.DC2WCx(200.0), py, &graph, &curve, &index, &dx, &dy, &distance));
    EXPECT_EQ(index, 1);

    CTrazor empty;
    EXPECT_FALSE(empty.locateDataPoint(10, 10, &graph, &curve, &index, &dx, &dy, &distance));
}

TEST_F(TenPoints, VerticalCursorDataFollowsTheTracerRule)
{
    double dx = 0.0;
    double dy = 0.0;
    int top = 0;
    int bottom = 0;
    int index = 0;
    // One pixel left of x = 6 still selects point 6, the first at or right of the pixel.
    ASSERT_TRUE(plot.verticalCursorData(plot.DC2WCx(6.0) - 1, 0, kSpectrum, &dx, &dy, &top, &bottom, &index));
    EXPECT_EQ(index, 6);
    EXPECT_EQ(dx, 6.0);
    EXPECT_EQ(dy, 60.0);
    EXPECT_EQ(top, plot.DC2WCy(60.0));
    int left, areaTop, width, height;
    plot.dataArea(&left, &areaTop, &width, &height);
    // The returned rows run from the point down to the last row of the data area.
    EXPECT_EQ(bottom, areaTop + height - 1);
    EXPECT_FALSE(plot.verticalCursorData(100, 0, 99, &dx, &dy, &top, &bottom, &index));
}

TEST(Labels, CustomPointLabelsAreFoundByTheirBox)
{
    CTrazor plot;
    plot.setLayoutSize(800, 600);
    plot.setScale(0.0, 100.0, 0.0, 100.0);
    plot.addCurveData(40.0, 50.0, 103);
    plot.addCurveData(70.0, 50.0, 103);
    plot.setMarkerLabel(CTrazor::mlCustom, 103);
    plot.setCustomLabels({"ROI-1 [40]", "ROI-2 [70]"}, 103);
    const int px = plot.DC2WCx(70.0);
    double found = -1.0;
    // The label's exact place above its point is not assumed: the loop climbs up to 40 rows until
    // a box is hit. inLabel returns the x of the labelled point, or -1.0 when no box is there.
    for (int py = plot.DC2WCy(50.0); py > plot.DC2WCy(50.0) - 40 && found < 0.0; --py)
        found = plot.inLabel(px, py);
    EXPECT_EQ(found, 70.0);
    EXPECT_EQ(plot.inLabel(plot.DC2WCx(55.0), plot.DC2WCy(10.0)), -1.0);

    plot.setMarkerLabel(CTrazor::mlNone, 103);
    // With labels switched off the boxes must go too, even though the custom texts are still
    // stored.
    EXPECT_EQ(plot.inLabel(px, plot.DC2WCy(50.0) - 12), -1.0);
}

TEST(Labels, TextLabelsAndTheirColours)
{
    CTrazor plot;
    const int first = plot.addLabel(1.0, 2.0, "first");
    const int second = plot.addLabel(3.0, 4.0, "second");
    EXPECT_NE(first, second);
    EXPECT_EQ(plot.labelIds(), QList<int>({first, second}));
    EXPECT_EQ(plot.labelText(second), "second");
    EXPECT_EQ(plot.labelPosition(second), QPointF(3.0, 4.0));

    plot.setLabelColor(Qt::yellow, 0.25, second);
    EXPECT_EQ(plot.labelColor(second), QColor(Qt::yellow));
    EXPECT_EQ(plot.labelTransparency(second), 0.25);
    EXPECT_EQ(plot.labelColor(first), QColor(Qt::white));
    // Without an id the colour applies to existing labels, overriding the yellow set for one of
    // them, and becomes the default that labelColor() returns.
    plot.setLabelColor(Qt::green, 0.0);
    EXPECT_EQ(plot.labelColor(second), QColor(Qt::green));
    EXPECT_EQ(plot.labelColor(), QColor(Qt::green));

    plot.removeLabel(first);
    EXPECT_EQ(plot.labelIds(), QList<int>({second}));
    plot.removeAllLabels();
    EXPECT_TRUE(plot.labelIds().isEmpty());
}

TEST(State, EveryAttributeReadsBackAsSet)
{
    CTrazor plot;
    // The invalid lower colour must read back as invalid instead of being replaced by a real one.
    // All setters run before the first check, so one that disturbs another's state is noticed.
    plot.setBackground(Qt::red, QColor());
    plot.setFontSize(12);
    plot.setFrame(true);
    plot.setXGrids(true);
    plot.setYGrids(false);
    plot.setXAxisTitle("Time [min]");
    plot.setYAxisTitle("Counts");
    plot.setXAxisFixPrecsion(1);
    plot.setYAxisFixPrecsion(0);
    plot.setXaxisType(CTrazor::xatTime);
    plot.setYaxisType(CTrazor::yatCalibrated);
    plot.setXAxisDataFactor(60.0);
    plot.setYScaleType(CTrazor::stSquareRoot);
    plot.setVerticalLine(12.5, 1);
    plot.setVerticalLineColor(Qt::red, 1);
    plot.setVerticalLine(1.0, 2);
    plot.enableTracer(true, CTrazor::mtCrossHair, CTrazor::mlValues, 4, 0);
    plot.setTracerColour(Qt::white, 0);
    plot.setTracerRotationAngle(45.0);
    plot.setROIMarkerCurve(20);
    plot.setMarkerLabel(CTrazor::mlCustom, 103);
    plot.setCustomLabels({"a", "b"}, 103);
    // Curve 7 has no points, yet the hidden flag must be remembered for it.
    plot.setCurveHidden(true, 7);

    EXPECT_EQ(plot.backgroundTop(), QColor(Qt::red));
    EXPECT_FALSE(plot.backgroundBottom().isValid());
    EXPECT_EQ(plot.fontSize(), 12);
    EXPECT_TRUE(plot.isFrame());
    EXPECT_TRUE(plot.isXGridsOn());
    EXPECT_FALSE(plot.isYGridsOn());
    EXPECT_EQ(plot.xAxisTitle(), "Time [min]");
    EXPECT_EQ(plot.yAxisTitle(), "Counts");
    EXPECT_EQ(plot.xAxisFixPrecsion(), 1);
    EXPECT_EQ(plot.yAxisFixPrecsion(), 0);
    EXPECT_EQ(plot.xAxisType(), CTrazor::xatTime);
    EXPECT_EQ(plot.yAxisType(), CTrazor::yatCalibrated);
    EXPECT_EQ(plot.xAxisDataFactor(), 60.0);
    EXPECT_EQ(plot.yScaleType(), CTrazor::stSquareRoot);
    EXPECT_FALSE(plot.isVerticalLineShown(0));
    EXPECT_TRUE(plot.isVerticalLineShown(1));
    EXPECT_EQ(plot.verticalLine(1), 12.5);
    EXPECT_EQ(plot.verticalLineColor(1), QColor(Qt::red));
    EXPECT_FALSE(plot.isVerticalLineShown(2));
    EXPECT_TRUE(plot.isTracerEnabled(0));
    EXPECT_EQ(plot.tracerMarkerType(0), CTrazor::mtCrossHair);
    EXPECT_EQ(plot.tracerLabelKind(0), CTrazor::mlValues);
    EXPECT_EQ(plot.tracerCurve(0), 4);
    EXPECT_EQ(plot.tracerColour(0), QColor(Qt::white));
    EXPECT_EQ(plot.tracerRotationAngle(), 45.0);
    EXPECT_FALSE(plot.isTracerEnabled(1));
    EXPECT_EQ(plot.roiMarkerCurve(), 20);
    EXPECT_EQ(plot.markerLabel(103), CTrazor::mlCustom);
    EXPECT_EQ(plot.customLabels(103), QStringList({"a", "b"}));
    EXPECT_TRUE(plot.isCurveHidden(7));
    EXPECT_FALSE(plot.isCurveHidden(8));
}

} // namespace
