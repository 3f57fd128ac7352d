/*
 * Checks the least-squares line through pairs of counts and values, and the rule that decides
 * whether such a line is usable. Each case passes its points through pairs() into the map that
 * fitCalibrationLine takes, then compares intercept, slope and isUsable(). A second test covers
 * sums that overflow and lines with infinite or NaN members.
 */
#include "common/calibrationfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

QMap<int, QPointF> pairs(const std::vector<QPointF>& list)
{
    QMap<int, QPointF> map;
    for (const QPointF& p : list)
        map.insert(map.size(), p);
    return map;
}

} // namespace

TEST(CalibrationFit, LeastSquaresLineAndItsDegenerateCases)
{
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        double intercept;
        double slope;
        bool usable;
    };
    // For three pairs the means are 1 and 2/3, so the slope is 1/2 and the intercept 2/3 - 1/2 =
    // 1/6. Equal nonzero counts give a line through the origin: mean value 2 over 10 is 0.2. The
    // slope limit is exclusive and applies to the magnitude, so -0.1 passes.
    const Case cases[] = {
        {"no pair", {}, 0.0, 0.0, false},
        {"one pair through the origin", {{100, 5}}, 0.0, 0.05, true},
        {"one pair at counts 0", {{0, 5}}, 0.0, 0.0, false},
        {"one counts value twice", {{10, 1}, {10, 3}}, 0.0, 0.2, true},
        {"two pairs", {{0, 1}, {10, 21}}, 1.0, 2.0, true},
        {"three pairs", {{0, 0}, {1, 1}, {2, 1}}, 1.0 / 6.0, 0.5, true},
        {"falling line", {{0, 10}, {100, 0}}, 10.0, -0.1, true},
        {"flat line", {{0, 3}, {10, 3}}, 3.0, 0.0, false},
        {"slope at the limit", {{0, 0}, {1, 1e-6}}, 0.0, 1e-6, false},
        {"slope above the limit", {{0, 0}, {1, 2e-6}}, 0.0, 2e-6, true},
    };
    for (const Case& c : cases) {
        const CalibrationLine line = fitCalibrationLine(pairs(c.points));
        EXPECT_NEAR(line.intercept, c.intercept, 1e-12) << c.name;
        EXPECT_NEAR(line.slope, c.slope, 1e-15) << c.name;
        EXPECT_EQ(line.isUsable(), c.usable) << c.name;
    }
}

// Finite counts whose sums overflow give a line that is not finite; it is
// never usable, whatever its slope.
TEST(CalibrationFit, OverflowingSumsGiveAnUnusableLine)
{
    // The sum 2.5e308 exceeds the largest double, about 1.8e308, and becomes infinity.
    const CalibrationLine line = fitCalibrationLine(pairs({{1e308, 1}, {1.5e308, 2}}));
    EXPECT_FALSE(std::isfinite(line.intercept) && std::isfinite(line.slope));
    EXPECT_FALSE(line.isUsable());

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE((CalibrationLine{0.0, inf}.isUsable()));
    EXPECT_FALSE((CalibrationLine{0.0, nan}.isUsable()));
    EXPECT_FALSE((CalibrationLine{inf, 1.0}.isUsable()));
    EXPECT_FALSE((CalibrationLine{nan, 1.0}.isUsable()));
    EXPECT_TRUE((CalibrationLine{-1e300, 1.0}.isUsable()));
}
