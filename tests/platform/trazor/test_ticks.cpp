#include "trazorticks.h"

#include <QStringList>
#include <gtest/gtest.h>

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

} // namespace
