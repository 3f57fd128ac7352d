// The data window of the live spectrum plot, the curve drawn from it and the
// pending points kept for the spectra file.
#include "acquisition/plots/pendingpoints.h"
#include "acquisition/plots/spectrumdatawindow.h"
#include "common/plotunits.h"
#include "common/timeunits.h"
#include "tests/acquisition/plots/spectrumplotfixture.h"

#include <QSettings>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// Number of steps the window holds, 8192, which is also the number of points of the drawn curve;
// valid positions are 0 to 8191.
constexpr int windowLength = SpectrumDataWindow::length;

// ------------------------------------------------------------ data window

struct WindowCase {
    const char* name;
    // Fed to one window in this order; a later pair with the same step replaces the count and does
    // not add to it.
    std::vector<std::pair<int, quint32>> points;
    int lastStep;
    int firstStep;
    // (step, count) pairs the window must show; steps outside it are not
    // checked here.
    std::vector<std::pair<int, quint32>> shown;
};

// at() takes a position counted from the window's first step, not a step. With the window at 809,
// step 9000 is position 8191. The step must lie inside the window.
quint32 countAtStep(const SpectrumDataWindow& window, int step)
{
    return window.at(step - window.firstStep());
}

TEST(SpectrumDataWindow, KeepsTheNewest8192Steps)
{
    // The first step is the newest step minus 8191, but not below 0: 9000 gives 809 and 9005 gives
    // 814. The jump from 9000 to 17192 is exactly 8192 steps, so the first step becomes 9001 and
    // the old count falls out by one. Steps skipped by a jump read 0, and an older step never
    // moves the window back.
    const std::vector<WindowCase> cases = {
        {"empty", {}, 0, 0, {{0, 0}, {8191, 0}}},
        {"filling", {{0, 5}, {1, 6}, {2, 7}, {2, 9}}, 2, 0, {{0, 5}, {1, 6}, {2, 9}}},
        {"last step of the unmoved window", {{0, 1}, {8191, 4}}, 8191, 0, {{0, 1}, {8191, 4}}},
        {"first move drops step 0", {{0, 1}, {1, 2}, {8191, 4}, {8192, 8}}, 8192, 1, {{1, 2}, {8191, 4}, {8192, 8}}},
        {"repeated step beyond 8191 overwrites", {{9000, 3}, {9000, 11}}, 9000, 809, {{9000, 11}}},
        {"jump of 5 reads 0 in between", {{9000, 3}, {8999, 2}, {9005, 7}}, 9005, 814,
         {{8999, 2}, {9000, 3}, {9001, 0}, {9004, 0}, {9005, 7}}},
        {"jump of the whole window empties it", {{9000, 3}, {17192, 6}}, 17192, 9001, {{9001, 0}, {17191, 0}, {17192, 6}}},
        {"step back inside the moved window", {{20000, 5}, {19990, 4}}, 20000, 11809, {{19990, 4}, {20000, 5}}},
        {"step back below the moved window is not kept", {{20000, 5}, {100, 4}}, 20000, 11809, {{20000, 5}}},
        {"negative step is ignored", {{3, 5}, {-1, 4}}, 3, 0, {{3, 5}}},
        {"largest step index", {{2147483646, 1}, {2147483647, 2}}, 2147483647, 2147483647 - 8191,
         {{2147483646, 1}, {2147483647, 2}}},
    };
    for (const WindowCase& c : cases) {
        // Each case starts with a new window, since the newest step seen so far decides what a
        // later step does.
        SpectrumDataWindow window;
        for (const auto& [step, count] : c.points)
            window.add(step, count);
        EXPECT_EQ(window.lastStep(), c.lastStep) << c.name;
        EXPECT_EQ(window.firstStep(), c.firstStep) << c.name;
        for (const auto& [step, count] : c.shown)
            EXPECT_EQ(countAtStep(window, step), count) << c.name << ", step " << step;
    }
}

// Steps are unsigned 32-bit: the window and the pending points hold steps up
// to the largest index a unit counts.
TEST(SpectrumDataWindow, StepsPast2To31UpToTheLargestIndex)
{
    // 2^32 - 1. Read as a signed int it would be -1, the value that is ignored as a negative step.
    const quint32 largest = 4294967295u;
    SpectrumDataWindow window;
    PendingPoints pending;
    // The first step is 2^31, one past the signed range. The counts step % 7 are 2, 0, 2 and 3, so
    // the second step also shows that a pending count of 0 is listed and not taken for a missing
    // one.
    for (const quint32 step : {2147483648u, 2147483653u, largest - 1, largest}) {
        EXPECT_TRUE(window.add(step, step % 7)) << step;
        pending.set(step, step % 7);
    }
    EXPECT_EQ(window.lastStep(), largest);
    EXPECT_EQ(window.firstStep(), largest - 8191);
    EXPECT_EQ(window.at(8190), (largest - 1) % 7);
    EXPECT_EQ(window.at(8191), largest % 7);
    // The window now begins at 4294967295 - 8191 = 4294959104. add() returns false for a step
    // before that, and true for a step it stores.
    EXPECT_FALSE(window.add(2147483653u, 1)); // far below the window now
    std::vector<quint32> steps;
    pending.forEach([&steps](quint32 step, quint32) { steps.push_back(step); });
    EXPECT_EQ(steps, std::vector<quint32>({2147483648u, 2147483653u, largest - 1, largest}));
    quint32 count = 0;
    EXPECT_TRUE(pending.find(largest, &count));
    EXPECT_EQ(count, largest % 7);
}

TEST(SpectrumDataWindow, ClearEmptiesWindowAndStartsAgainAtStep0)
{
    SpectrumDataWindow window;
    // Step 9000 moves the window to 809, so the clear has to reset the position as well as the
    // counts.
    window.add(9000, 3);
    window.clear();
    EXPECT_EQ(window.lastStep(), 0);
    EXPECT_EQ(window.firstStep(), 0);
    // Before the clear the count was at position 8191, the last one. 808 is 9000 % 8192, the place
    // where a store indexed by step modulo length would hold it.
    for (int position : {0, 808, 8191})
        EXPECT_EQ(window.at(position), 0u);
    EXPECT_TRUE(window.add(5, 2));
    EXPECT_EQ(window.at(5), 2u);
}

// ------------------------------------------------------------------ curve

using SpectrumPlotData = SpectrumPlotTest;

TEST_F(SpectrumPlotData, NewPlotShows8192ZeroPointsWithTheWholeWindowInView)
{
    // Curve 4 of the engine is the spectrum. The size is asserted first because the reads below
    // index up to the last point.
    ASSERT_EQ(engine().getCurveSize(4), windowLength);
    EXPECT_EQ(engine().xData(0, 4), 0.0);
    EXPECT_EQ(engine().xData(windowLength - 1, 4), 8191.0);
    EXPECT_EQ(plot->spectrumYMax(), 0.0);
    // The full view reaches from half a step before step 0 to 8192.5, a width of 8193 steps that
    // stays the same when the window moves.
    expectXScale(-0.5, 8192.5);
}

struct CurveCase {
    const char* name;
    // Puts the new plot into the state to check, including its units, which therefore belong to
    // the case and not to the loop.
    std::function<void(OstrelSpectrumPlotWidget&)> feed;
    // Index in the curve, not a step: once step 8193 has arrived it is drawn at point 8191.
    int point;
    double x;
    double y;
    // The x of point 0, which shows where the window begins: 0 before the first move, 1 after step
    // 8192 and 2 after step 8193.
    double firstX;
};

TEST_F(SpectrumPlotData, CountOfStepKIsDrawnAtK)
{
    // On the time axis x is step times dwell, 10 * 2.0 = 20. Calibrated y is intercept plus slope
    // times count, 1.5 + 2.0 * 10 = 21.5. The last count would be drawn at -1 if it passed through
    // a signed int.
    const std::vector<CurveCase> cases = {
        {"steps 0 1 2, step 2 twice",
         [](OstrelSpectrumPlotWidget& p) {
             p.addDataPoint(0, 4);
             p.addDataPoint(1, 5);
             p.addDataPoint(2, 6);
             p.addDataPoint(2, 8);
         },
         2, 2.0, 8.0, 0.0},
        {"window before its first move",
         [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(8191, 9); }, windowLength - 1, 8191.0, 9.0, 0.0},
        {"step 8192 moves the window",
         [](OstrelSpectrumPlotWidget& p) {
             p.addDataPoint(8191, 9);
             p.addDataPoint(8192, 12);
         },
         windowLength - 1, 8192.0, 12.0, 1.0},
        {"repeated step beyond 8191",
         [](OstrelSpectrumPlotWidget& p) {
             p.addDataPoint(8192, 12);
             p.addDataPoint(8193, 13);
             p.addDataPoint(8193, 15);
         },
         windowLength - 1, 8193.0, 15.0, 2.0},
        {"time axis with dwell 2.0",
         [](OstrelSpectrumPlotWidget& p) {
             p.dwellTime = 2.0;
             p.setTimeUnit(3);
             p.addDataPoint(10, 7);
         },
         10, 20.0, 7.0, 0.0},
        {"calibrated values",
         [](OstrelSpectrumPlotWidget& p) {
             p.setCalibration(1.5, 2.0);
             p.setYCalibrated(true);
             p.addDataPoint(3, 10);
         },
         3, 3.0, 21.5, 0.0},
        {"count above the signed range",
         [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(1, 4294967295u); }, 1, 1.0, 4294967295.0, 0.0},
    };
    for (const CurveCase& c : cases) {
        QSettings().clear(); // a case on the time axis stores it
        // The plot is made after the settings are cleared, so that it starts on the default axis
        // and not on the one stored by the case before.
        makePlot();
        c.feed(*plot);
        ASSERT_EQ(engine().getCurveSize(4), windowLength) << c.name;
        EXPECT_DOUBLE_EQ(engine().xData(c.point, 4), c.x) << c.name;
        EXPECT_DOUBLE_EQ(engine().yData(c.point, 4), c.y) << c.name;
        EXPECT_DOUBLE_EQ(engine().xData(0, 4), c.firstX) << c.name;
    }
}

TEST_F(SpectrumPlotData, MovedWindowFollowsTheNewestStep)
{
    for (int step = 8100; step <= 8300; ++step)
        plot->addDataPoint(step, 1);
    // The view keeps its width of 8193: the right edge is half a step after the newest step and
    // the left edge is 107.5. The first point is at 8300 - 8191 = 109.
    expectXScale(8300 - 8192.5, 8300.5);
    EXPECT_EQ(engine().xData(0, 4), 8300.0 - 8191.0);
}

// A burst of counts is drawn once, when the plot is next painted or asked.
TEST_F(SpectrumPlotData, BurstIsDrawnAtTheNextPaintOrQuery)
{
    for (int step = 0; step < 512; ++step)
        plot->addDataPoint(step, static_cast<uint>(step));
    // grab() paints the widget, so the curve read next must hold all 512 steps. The count added
    // afterwards gets no paint and is seen through the query alone.
    plot->grab();
    EXPECT_EQ(plot->trazor()->yData(511, 4), 511.0);
    plot->addDataPoint(512, 1000);
    EXPECT_EQ(plot->spectrumYMax(), 1000.0);
}

// The engine's curve holds the whole window in the plot's units, whatever
// came in since the last time it was brought up to date.
void expectCurveIsTheWindow(OstrelSpectrumPlotWidget& plot, const char* after)
{
    double intercept = 0.0;
    double slope = 1.0;
    plot.getCalibration(&intercept, &slope);
    // Mode, dwell time and calibration are read at the time of the call, so changes made by a
    // burst count. The time unit is passed as seconds even when the plot has been set to another
    // one.
    const PlotUnits units{plot.getXMode(), TimeUnits::seconds, plot.dwellTime, plot.getYMode(), intercept, slope};
    CTrazor& engine = *plot.trazor();
    const SpectrumDataWindow& window = plot.dataWindow();
    ASSERT_EQ(engine.getCurveSize(4), windowLength) << after;
    // Starting from the first point avoids an artificial start value. The range is followed in
    // plot units and not in counts, because a negative slope turns the order round: with 1.5 - 2.0
    // * count, a count of 0 gives the highest y.
    double low = units.yOfCount(window.at(0));
    double high = low;
    for (int i = 0; i < windowLength; ++i) {
        const double y = units.yOfCount(window.at(i));
        // ASSERT stops at the first wrong point instead of listing thousands. It leaves this
        // function only, so the caller goes on with its next burst.
        ASSERT_EQ(engine.xData(i, 4), units.xOfChannel(double(window.firstStep()) + i)) << after << ", at " << i;
        ASSERT_EQ(engine.yData(i, 4), y) << after << ", at " << i;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    double shownLow = 0.0;
    double shownHigh = 0.0;
    // The reported range must be that of the points now in the window; one that only ever grew
    // would still include counts that have moved out.
    engine.getYminmax(&shownLow, &shownHigh, 4);
    EXPECT_EQ(shownLow, low) << after;
    EXPECT_EQ(shownHigh, high) << after;
}

// Bursts of every kind, each brought up to date (by a query or a paint)
// before the next: the window filling, a step arriving again, the first
// moves, jumps short and long, steps below the window, new units between
// bursts and a cleared plot.
TEST_F(SpectrumPlotData, CurveHandedOverInPartsIsTheWholeWindow)
{
    // Both ends are included. The counts run through 0 to 60 in a scattered order, with step 1
    // giving 50 and step 2 giving 39, so a curve shifted by one point does not match. For the
    // largest step fed, 20000, the product still fits an int.
    const auto feed = [](OstrelSpectrumPlotWidget& p, int from, int to) {
        for (int step = from; step <= to; ++step)
            p.addDataPoint(step, static_cast<uint>((step * 7919) % 61));
    };
    // The bursts share one plot and build on each other, so their order matters. After the jump to
    // 12000 the window starts at 3809, which puts step 100 below it and step 11000 inside. The
    // long burst at the end passes more steps than the window holds before the curve is next
    // brought up to date.
    const std::vector<std::pair<const char*, std::function<void(OstrelSpectrumPlotWidget&)>>> bursts = {
        {"the first steps", [&](OstrelSpectrumPlotWidget& p) { feed(p, 0, 99); }},
        {"a step again", [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(50, 999); }},
        {"the window filled", [&](OstrelSpectrumPlotWidget& p) { feed(p, 100, 8191); }},
        {"the first moves", [&](OstrelSpectrumPlotWidget& p) { feed(p, 8192, 8703); }},
        {"the step in progress again",
         [&](OstrelSpectrumPlotWidget& p) {
             // This step was already drawn as the newest one; its new count must reach the curve
             // along with the steps after it.
             p.addDataPoint(8703, 1000);
             feed(p, 8704, 8710);
         }},
        {"a jump", [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(12000, 5); }},
        {"a step below the window", [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(100, 4); }},
        {"a step back inside it", [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(11000, 70); }},
        {"the time axis",
         [&](OstrelSpectrumPlotWidget& p) {
             p.setTimeUnit(4);
             feed(p, 12001, 12100);
         }},
        {"a new dwell time",
         [&](OstrelSpectrumPlotWidget& p) {
             // The dwell time is assigned directly, and all points must follow it, not only the
             // new ones: step 12200 then lies at 12200 * 2.5 = 30500.
             p.dwellTime = 2.5;
             feed(p, 12101, 12200);
         }},
        {"calibrated values",
         [&](OstrelSpectrumPlotWidget& p) {
             // The negative slope makes zero counts the top of the curve, so the range has to be
             // worked out again as well.
             p.setCalibration(1.5, -2.0);
             p.setYCalibrated(true);
             feed(p, 12201, 12300);
         }},
        {"a jump of more than the window", [](OstrelSpectrumPlotWidget& p) { p.addDataPoint(40000, 9); }},
        {"cleared",
         [&](OstrelSpectrumPlotWidget& p) {
             p.clearSpectrum();
             feed(p, 0, 10);
         }},
        {"a long burst", [&](OstrelSpectrumPlotWidget& p) { feed(p, 11, 20000); }},
    };
    // Alternates between the bursts: the first, third and so on are brought up to date by the
    // queries of the check, the others by a repaint before it.
    bool paint = false;
    for (const auto& [name, burst] : bursts) {
        burst(*plot);
        if (paint)
            plot->repaint();
        paint = !paint;
        expectCurveIsTheWindow(*plot, name);
    }
}

TEST_F(SpectrumPlotData, ClearEmptiesTheCurveUntilTheNextCountAndKeepsPendingPoints)
{
    // Ten steps, 0 to 9, which are the ten pending points that must outlive the clear.
    fill(10, 3);
    plot->clearSpectrum();
    EXPECT_EQ(engine().getCurveSize(4), 0);
    EXPECT_EQ(plot->dataWindow().lastStep(), 0);
    EXPECT_EQ(plot->pendingPoints().size(), 10);
    EXPECT_TRUE(plot->hasPendingCounts());
    // One count brings back the full 8192 points, not a curve of one point. Step 5 held 3 before
    // the clear and must now read 0.
    plot->addDataPoint(0, 2);
    EXPECT_EQ(engine().getCurveSize(4), windowLength);
    EXPECT_EQ(engine().yData(5, 4), 0.0);
}

TEST_F(SpectrumPlotData, NegativeStepOnlyRedraws)
{
    // A negative step must neither reach the store nor raise the maximum, although its count of 5
    // is above 0.
    plot->addDataPoint(-1, 5);
    EXPECT_TRUE(plot->pendingPoints().isEmpty());
    EXPECT_EQ(plot->spectrumYMax(), 0.0);
}

TEST_F(SpectrumPlotData, StepBelowTheMovedWindowIsKeptPendingOnly)
{
    // Step 20000 moves the window to 11809, so step 100 has no place in the curve, and the maximum
    // stays 5 and not 7. Its count is kept for the spectra file all the same.
    plot->addDataPoint(20000, 5);
    plot->addDataPoint(100, 7);
    quint32 count = 0;
    ASSERT_TRUE(plot->pendingPoints().find(100, &count));
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(plot->dataWindow().lastStep(), 20000);
    EXPECT_EQ(plot->spectrumYMax(), 5.0);
}

TEST_F(SpectrumPlotData, CalibrationRedrawsOnlyOnTheCalibratedAxis)
{
    plot->addDataPoint(0, 10);
    // The calibration is stored but the drawn count stays 10. Switching the axis gives 1 + 3 * 10
    // = 31, and from then on a new calibration redraws at once: 0 + 2 * 10 = 20.
    plot->setCalibration(1.0, 3.0);
    EXPECT_EQ(engine().yData(0, 4), 10.0);
    double a = 0.0;
    double b = 0.0;
    plot->getCalibration(&a, &b);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 3.0);
    plot->setYCalibrated(true);
    EXPECT_EQ(engine().yData(0, 4), 31.0);
    plot->setCalibration(0.0, 2.0);
    EXPECT_EQ(engine().yData(0, 4), 20.0);
}

// The curve groups of the class; on this plot only the spectrum has points.
TEST_F(SpectrumPlotData, CurveGroupsHideAndClearTheirCurves)
{
    // Group 0 is the spectrum's curve 4, while group 9 stands for the four curves 101 to 104.
    plot->setCurveGroupVisible(false, 0);
    EXPECT_TRUE(engine().isCurveHidden(4));
    plot->setCurveGroupVisible(false, 9);
    for (int curve : {101, 102, 103, 104})
        EXPECT_TRUE(engine().isCurveHidden(curve)) << curve;
    plot->setCurveGroupVisible(false, 1);
    plot->setCurveGroupVisible(false, 7);
    plot->hideCurves5And6(true);
    EXPECT_TRUE(engine().isCurveHidden(5));
    EXPECT_TRUE(engine().isCurveHidden(6));
    // Comparing whole maps checks the keys too: groups 1 and 7 were hidden above and yet must have
    // no entry.
    const std::map<int, bool> shown = {{0, false}, {2, false}, {3, true}, {4, false},
                                        {5, true},  {6, true},  {8, false}, {9, false}};
    EXPECT_EQ(plot->curveGroupVisibility(), shown);
    plot->setCurveGroupVisible(true, 0);
    plot->setCurveGroupVisible(true, 2);
    EXPECT_FALSE(engine().isCurveHidden(4));
    EXPECT_TRUE(plot->curveGroupVisibility().at(2));
    EXPECT_FALSE(plot->curveGroupVisibility().at(8)) << "curve 6 is still hidden";

    // The curves get two points each, so that a clear has something to remove and a curve left
    // alone can be told from a cleared one.
    const double x[] = {1.0, 2.0};
    const double y[] = {3.0, 4.0};
    for (int curve : {5, 6, 10, 11, 12})
        engine().setCurveData(x, y, 2, curve);
    // The narrower clear comes first, while curve 5 still has its points to show that it was
    // spared.
    plot->clearCurves10To12();
    for (int curve : {10, 11, 12})
        EXPECT_EQ(engine().getCurveSize(curve), 0) << curve;
    EXPECT_EQ(engine().getCurveSize(5), 2);
    plot->clearCurves5To12();
    EXPECT_EQ(engine().getCurveSize(5), 0);
    EXPECT_EQ(engine().getCurveSize(6), 0);
    EXPECT_EQ(engine().getCurveSize(4), windowLength) << "the spectrum stays";
}

// ---------------------------------------------------------- pending points

std::vector<std::pair<int, quint32>> listOf(const PendingPoints& points)
{
    // Holds one pair per step, also for steps stored together in a run, so the expected lists do
    // not depend on how the points are stored.
    std::vector<std::pair<int, quint32>> list;
    points.forEach([&list](int step, quint32 count) { list.emplace_back(step, count); });
    return list;
}

using Points = std::vector<std::pair<int, quint32>>;

TEST(PendingPoints, LastCountOfAStepWinsInAscendingOrder)
{
    PendingPoints points;
    // Steps 5 and 6 arrive twice, 3 arrives after later steps, and 7 arrives with a count of 0
    // after 8. The zero is an entry like the others, and the first step becomes 3 though 5 came
    // first.
    for (const auto& [step, count] : Points{{5, 1}, {6, 2}, {6, 3}, {3, 9}, {8, 4}, {7, 0}, {5, 6}})
        points.set(step, count);
    EXPECT_EQ(listOf(points), (Points{{3, 9}, {5, 6}, {6, 3}, {7, 0}, {8, 4}}));
    EXPECT_EQ(points.firstStep(), 3);
}

TEST(PendingPoints, ZeroRunsTakeOneEntryWhateverTheirLength)
{
    PendingPoints points;
    constexpr int steps = 1728000;
    for (int step = 0; step < steps; ++step) {
        points.set(step, 0); // partial count of the step in progress
        points.set(step, 0); // and its final count
    }
    // One run stands for all 1728000 steps, and setting each step twice must not split it. The
    // memory limit would be broken by even one byte per step.
    EXPECT_EQ(points.runCount(), 1u);
    EXPECT_LT(points.memoryBytes(), 1024u);
    EXPECT_EQ(points.size(), steps);
    EXPECT_FALSE(points.hasNonZeroCount());

    points.set(steps, 1);
    EXPECT_TRUE(points.hasNonZeroCount());
    // forEach still visits each step of the run, which is what lets the caller write a line for
    // every zero.
    qint64 zeroSteps = 0;
    points.forEach([&zeroSteps](int, quint32 count) { zeroSteps += count == 0 ? 1 : 0; });
    EXPECT_EQ(zeroSteps, steps);
}

TEST(PendingPoints, StepInProgressOverwritesItsEntry)
{
    PendingPoints points;
    points.set(0, 0);
    points.set(1, 0);
    points.set(2, 3);
    points.set(2, 8);
    points.set(3, 0);
    points.set(3, 5); // a zero run's last step gets a count
    EXPECT_EQ(listOf(points), (Points{{0, 0}, {1, 0}, {2, 8}, {3, 5}}));
    // The three runs are the zeros of steps 0 and 1, the 8 at step 2 and the 5 at step 3.
    EXPECT_EQ(points.runCount(), 3u);
    // The count cuts step 1 out of the zero run, leaving step 0 alone. Setting it back to 0 must
    // merge the two again, otherwise repeated deliveries would split the runs further and further.
    points.set(1, 4); // a step inside a run, delivered again
    EXPECT_EQ(listOf(points), (Points{{0, 0}, {1, 4}, {2, 8}, {3, 5}}));
    points.set(1, 0);
    EXPECT_EQ(points.runCount(), 3u) << "the run joins again";
}

TEST(PendingPoints, CountsAboveTheSignedRangeAreCounts)
{
    PendingPoints points;
    points.set(0, 0);
    // 2^31 is negative when read as a signed int, so a check for counts greater than 0 made on a
    // signed value would miss it.
    points.set(1, 2147483648u);
    EXPECT_TRUE(points.hasNonZeroCount());
    quint32 count = 0;
    ASSERT_TRUE(points.find(1, &count));
    EXPECT_EQ(count, 2147483648u);
    // find() tells a step that was never set from one with a count of 0 by its return value.
    EXPECT_FALSE(points.find(2, &count));
}

TEST(PendingPoints, DropRemovesExactlyWhatWasHandedOver)
{
    PendingPoints points;
    for (int step = 0; step < 10; ++step)
        points.set(step, 0);
    points.set(10, 3);
    // Steps 0 to 10 are marked. Whatever is set after this point must outlive the drop, even where
    // it touches a marked run.
    points.markHandedOver();
    points.set(10, 4);  // the step in progress counted on
    points.set(11, 0);  // new steps, one joining the handed-over zero run
    points.set(12, 0);
    points.set(5, 0);   // delivered again with the same count
    points.dropHandedOver();
    // Step 5 stays because it was set again, although its count did not change; the other nine
    // zeros are dropped. Step 10 stays with its newer count of 4.
    EXPECT_EQ(listOf(points), (Points{{5, 0}, {10, 4}, {11, 0}, {12, 0}}));
    points.dropHandedOver();
    EXPECT_EQ(points.size(), 4) << "a second drop without a hand-over keeps everything";
}

TEST(PendingPoints, FailedSaveKeepsEverythingForTheNextHandOver)
{
    PendingPoints points;
    points.set(0, 1);
    points.markHandedOver(); // its file could not be written
    points.set(1, 2);
    // The second mark covers step 0 as well, which was never dropped, so one successful save
    // removes steps 0 and 1 together.
    points.markHandedOver();
    points.set(2, 3);
    points.dropHandedOver();
    EXPECT_EQ(listOf(points), (Points{{2, 3}}));

    points.markHandedOver();
    // Takes the mark back without removing points, so the drop that follows finds nothing to
    // remove.
    points.clearHandOver();
    points.dropHandedOver();
    EXPECT_EQ(listOf(points), (Points{{2, 3}}));
}

} // namespace
