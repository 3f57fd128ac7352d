#include "platform/trazor/trazorticks.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using trazor::AxisMapping;
using trazor::AxisTransform;
using trazor::ScaleKind;
using trazor::Tick;
using trazor::TickStyle;

QStringList labelsOf(ScaleKind kind, double low, double high, const TickStyle& style, double pixels = 600.0)
{
    const AxisMapping mapping(AxisTransform(kind, low, high), 0.0, pixels);
    QStringList labels;
    for (const Tick& tick : trazor::makeTicks(mapping, style, 80.0, 10.0, [](const QString& t) { return 8.0 * t.size(); }))
        labels.append(tick.label);
    return labels;
}

TEST(Ticks, StepsOfOneTwoOrFiveTimesAPowerOfTen)
{
    EXPECT_EQ(labelsOf(ScaleKind::Linear, -0.5, 8192.5, TickStyle{0, 1.0, true}),
              QStringList({"0", "2000", "4000", "6000", "8000"}));
    EXPECT_EQ(labelsOf(ScaleKind::Linear, 0.0, 1.0, TickStyle{}),
              QStringList({"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
}

TEST(Ticks, WholeStepAxesNeverTickBetweenChannels)
{
    EXPECT_EQ(labelsOf(ScaleKind::Linear, -0.5, 3.5, TickStyle{-1, 1.0, true}), QStringList({"0", "1", "2", "3"}));
}

TEST(Ticks, FixedPrecisionSetsTheDecimals)
{
    EXPECT_EQ(labelsOf(ScaleKind::Linear, 0.0, 10.0, TickStyle{2, 1.0, false}, 300.0),
              QStringList({"0.00", "5.00", "10.00"}));
}

TEST(Ticks, TheTimeAxisShowsDataDividedByTheFactor)
{
    // 0 .. 3600 seconds shown in minutes with one decimal.
    EXPECT_EQ(labelsOf(ScaleKind::Linear, 0.0, 3600.0, TickStyle{1, 60.0, false}),
              QStringList({"0.0", "10.0", "20.0", "30.0", "40.0", "50.0", "60.0"}));
}

TEST(Ticks, TheLogarithmicAxisTicksOnDecades)
{
    EXPECT_EQ(labelsOf(ScaleKind::Logarithmic, 1.0, 100000.0, TickStyle{0, 1.0, true}),
              QStringList({"1", "10", "100", "1000", "10000", "100000"}));
    // From 0 the axis starts at 0.5; narrow ranges also tick on 2 and 5.
    EXPECT_EQ(labelsOf(ScaleKind::Logarithmic, 0.0, 188.36, TickStyle{0, 1.0, true}),
              QStringList({"1", "10", "100"}));
    EXPECT_EQ(labelsOf(ScaleKind::Logarithmic, 3.0, 70.0, TickStyle{0, 1.0, true}),
              QStringList({"5", "10", "20", "50"}));
}

// A short axis labels every tick it shows, and at least two of them: the
// tick step grows coarser (or finer) until the labels fit, rather than
// labels being dropped until only one is left. Label sizes as on screen: a
// line of 16 pixels, 8 pixels apart.
TEST(Ticks, AShortAxisLabelsAtLeastItsLowestAndHighestTick)
{
    struct Case {
        ScaleKind kind;
        double top;
        double pixels;
    };
    const std::vector<Case> cases = {
        {ScaleKind::Linear, 4400.0, 70.0},   {ScaleKind::Linear, 4840.0, 70.0}, {ScaleKind::Linear, 4400.0, 45.0},
        {ScaleKind::Linear, 950.0, 70.0},    {ScaleKind::Linear, 61234.0, 90.0},
        {ScaleKind::SquareRoot, 4400.0, 70.0}, {ScaleKind::SquareRoot, 4400.0, 300.0},
        {ScaleKind::Logarithmic, 4400.0, 70.0}, {ScaleKind::Logarithmic, 1e9, 70.0},
    };
    const double lineHeight = 16.0;
    for (const Case& c : cases) {
        const AxisMapping mapping(AxisTransform(c.kind, 0.0, c.top), c.pixels, 0.0);
        const QVector<Tick> ticks = trazor::makeTicks(mapping, TickStyle{0, 1.0, true}, lineHeight * 2.5,
                                                      lineHeight * 0.5, [&](const QString&) { return lineHeight; });
        const std::string name = std::to_string(int(c.kind)) + " up to " + std::to_string(c.top) + " on "
                                 + std::to_string(c.pixels) + " px";
        ASSERT_GE(ticks.size(), 2) << name;
        for (int i = 0; i < ticks.size(); ++i) {
            EXPECT_FALSE(ticks[i].label.isEmpty()) << name;
            EXPECT_GE(ticks[i].pixel, -0.5) << name;
            EXPECT_LE(ticks[i].pixel, c.pixels + 0.5) << name;
            if (i > 0) {
                EXPECT_GE(std::fabs(ticks[i].pixel - ticks[i - 1].pixel), lineHeight * 1.5) << name << " tick " << i;
            }
        }
    }
    // The case seen at the main window's first size: counts up to 4,400 on a
    // y axis of 70 pixels show 0, 2000 and 4000.
    QStringList labels;
    for (const Tick& tick : trazor::makeTicks(AxisMapping(AxisTransform(ScaleKind::Linear, 0.0, 4400.0), 70.0, 0.0),
                                              TickStyle{0, 1.0, true}, 40.0, 8.0,
                                              [](const QString&) { return 16.0; }))
        labels << tick.label;
    EXPECT_EQ(labels, QStringList({"0", "2000", "4000"}));
}

} // namespace
