// Mouse, wheel and keys on a shown analysis spectrum plot, driven by input
// events.
#include "tests/analysis/plot/analyzerplotfixture.h"

#include "analysis/plot/analyzersettings.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

namespace {

using AnalyzerPlotInput = AnalyzerPlotTest;

// One wheel notch is 50 steps of 0.1/120, so the range shrinks to 0.9583 of its size. The steps
// add up within one event: two notches give 1 - 100 x 0.1/120 = 0.9167, not 0.9583 squared.
constexpr double oneStepIn = 1.0 - 50 * 0.1 / 120.0;
// Growth by one notch back, 1.0417. In and then out gives 0.9983 of the range and not the range
// itself, so tests that do both must read the limits in between.
constexpr double oneStepOut = 1.0 + 50 * 0.1 / 120.0;

// Each click switches between a cursor that follows the mouse and one that stays. The click itself
// does not move a cursor that is already under the pointer.
TEST_F(AnalyzerPlotInput, TracerFollowsTheMouseUntilAClick)
{
    makePlot();
    fill(1000, [](int) { return 50u; });
    zoomTo(100.5, 300.5);
    move(pixelOf(150.0, 20.0));
    EXPECT_DOUBLE_EQ(cursor(), 150.0);
    move(pixelOf(220.0, 20.0));
    EXPECT_DOUBLE_EQ(cursor(), 220.0);

    click(pixelOf(220.0, 20.0));
    move(pixelOf(180.0, 20.0));
    EXPECT_DOUBLE_EQ(cursor(), 220.0) << "after a click the cursor stays";
    click(pixelOf(180.0, 20.0));
    move(pixelOf(190.0, 20.0));
    EXPECT_DOUBLE_EQ(cursor(), 190.0) << "a second click turns following back on";

    // Left of the data area the move is held to the scale's first column.
    move(QPoint(2, dataCentre().y()));
    // The scale starts at 100.5, so the first whole channel in view is 101.
    EXPECT_DOUBLE_EQ(cursor(), 101.0);
}

TEST_F(AnalyzerPlotInput, CursorStepsTellTheMainWindow)
{
    makePlot();
    fill(1000, [](int) { return 50u; });
    // Created after the plot is filled, so the counts below hold only the signals of the cursor
    // steps, one for each.
    QSignalSpy menus(plot.get(), &OstrelanalyzerSpectrumPlotWidget::updateMenusAtMW);
    move(dataCentre());
    EXPECT_EQ(menus.count(), 1);
    key(Qt::Key_Right);
    EXPECT_EQ(menus.count(), 2);
}

// A zoom rectangle from one data point to another, by the gesture of the
// zoom mode: Ctrl+drag in mode 0, a double click and a drag in mode 1.
struct ZoomCase {
    // The name is added to each failure message, since all cases run through the same checks.
    const char* name;
    int zoomMode;
    Qt::KeyboardModifiers keys;
    bool doubleClick;
    // Corners in channels and counts. The test turns them into pixels for the view it has set up.
    double x0, y0, x1, y1;
    // Whether the press alone starts a rectangle, seen by the cross cursor before any drag. A case
    // can draw and still not zoom, when the rectangle ends up too small.
    bool draws;
    bool zooms;
    bool fullViewAfter; // when it does not zoom
};

TEST_F(AnalyzerPlotInput, ZoomRectangleByModeAndModifiers)
{
    const ZoomCase cases[] = {
        {"Ctrl drag in mode 0", 0, Qt::ControlModifier, false, 200, 20, 400, 80, true, true, false},
        {"Ctrl drag backwards", 0, Qt::ControlModifier, false, 400, 80, 200, 20, true, true, false},
        {"too narrow: 2 channels", 0, Qt::ControlModifier, false, 300, 20, 302, 120, true, false, false},
        {"too low: 2 counts", 0, Qt::ControlModifier, false, 200, 20, 400, 22, true, false, false},
        {"Ctrl and Shift draw none", 0, Qt::ControlModifier | Qt::ShiftModifier, false, 200, 20, 400, 80, false,
         false, false},
        {"a plain drag draws none", 0, Qt::NoModifier, false, 200, 20, 400, 80, false, false, false},
        {"Ctrl plays no part in mode 1", 1, Qt::ControlModifier, false, 200, 20, 400, 80, false, false, false},
        {"double click and drag in mode 1", 1, Qt::NoModifier, true, 200, 20, 400, 80, true, true, false},
        {"too narrow in mode 1: full view", 1, Qt::NoModifier, true, 300, 20, 302, 120, true, false, true},
    };
    for (const ZoomCase& c : cases) {
        // Written before the plot is made, so the mode holds from its first event on. Each case
        // writes it, because the setting outlives the plot.
        AnalyzerSettings::zoomMode.write(c.zoomMode);
        makePlot();
        fill(1000, [](int i) { return uint32_t(i % 101); });
        zoomTo(100.5, 600.5);
        wheel(dataCentre(), QPoint(0, 120)); // y autoscale off
        // The wheel has pulled the top from 110 down to about 105.4. The three outcomes can
        // therefore be told apart: a new range, the same 105.4, or 110 after a return to the full
        // view.
        const double yTopBefore = yMax();
        const QPoint from = pixelOf(c.x0, c.y0);
        const QPoint to = pixelOf(c.x1, c.y1);
        // pixelOf() can only give whole pixels, so the corners are not exactly the channels and
        // counts of the table. Taking the limits back from the pixels allows an exact comparison.
        const double xa = engine().WC2DCx(from.x());
        const double xb = engine().WC2DCx(to.x());
        const double ya = engine().WC2DCy(from.y());
        const double yb = engine().WC2DCy(to.y());
        move(from); // the pointer comes in before it presses
        // Created after the move, so that the signal of that cursor step does not count as one
        // from the rectangle.
        QSignalSpy menus(plot.get(), &OstrelanalyzerSpectrumPlotWidget::updateMenusAtMW);
        if (c.doubleClick) {
            // A double click arrives as a press, a release and then the double click event. The
            // last one leaves the button down, and the drag goes on from there.
            click(from);
            mouse(QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton);
        } else {
            press(from, c.keys);
        }
        // Read between press and drag, so it shows what the press did and not what the drag did.
        const bool drawing = plot->cursor().shape() == Qt::CrossCursor;
        EXPECT_EQ(drawing, c.draws) << c.name;
        drag(to);
        release(to, c.keys);
        EXPECT_EQ(plot->cursor().shape(), Qt::ArrowCursor) << c.name;
        EXPECT_GT(menus.count(), 0) << c.name;
        if (c.zooms) {
            // The smaller limit comes first whichever way the rectangle was drawn; in the
            // backwards case xa is about 400 and xb about 200.
            EXPECT_DOUBLE_EQ(xMin(), std::min(xa, xb)) << c.name;
            EXPECT_DOUBLE_EQ(xMax(), std::max(xa, xb)) << c.name;
            EXPECT_DOUBLE_EQ(yMin(), std::min(ya, yb)) << c.name;
            EXPECT_DOUBLE_EQ(yMax(), std::max(ya, yb)) << c.name;
            EXPECT_FALSE(plot->isFullXView()) << c.name;
        } else if (c.fullViewAfter) {
            EXPECT_TRUE(plot->isFullXView()) << c.name;
            // The full view begins half a channel before the first point.
            EXPECT_DOUBLE_EQ(xMin(), -0.5) << c.name;
            EXPECT_DOUBLE_EQ(yMax(), 110.0) << c.name << ": y autoscale on again";
        } else {
            EXPECT_DOUBLE_EQ(xMin(), 100.5) << c.name;
            EXPECT_DOUBLE_EQ(xMax(), 600.5) << c.name;
            EXPECT_DOUBLE_EQ(yMax(), yTopBefore) << c.name;
        }
        // The cursor follows the mouse again.
        const double middle = c.zooms ? (c.x0 + c.x1) / 2.0 : 350.0;
        move(pixelOf(middle, 30.0));
        // Two channels of tolerance, because a pixel does not fall exactly on a channel, least of
        // all with 1000 channels in view.
        EXPECT_NEAR(cursor(), middle, 2.0) << c.name;
    }
}

// On a calibrated axis the smallest zoom rectangle is 3 counts high, that is
// 3 x |slope| in calibrated units, wherever the intercept puts the axis.
TEST_F(AnalyzerPlotInput, ZoomRectangleOnACalibratedAxisIsThreeCountsHighAtLeast)
{
    struct Case {
        double intercept;
        double slope;
        double countsHigh;
        bool zooms;
    };
    const Case cases[] = {
        {1000.0, 1.0, 4.0, true},   {1000.0, 1.0, 2.0, false},  {-1000.0, 1.0, 4.0, true},
        {-1000.0, 1.0, 2.0, false}, {1000.0, -1.0, 4.0, true},  {1000.0, -1.0, 2.0, false},
        {0.0, 2.0, 4.0, true},      {0.0, 2.0, 2.0, false}, // 2 counts are 4 units high
    };
    // Mode 0 is the one in which Ctrl and a drag draw the rectangle.
    AnalyzerSettings::zoomMode.write(0);
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.intercept) + " + " + std::to_string(c.slope) + " x counts, " +
                                 std::to_string(c.countsHigh) + " counts high";
        makePlot();
        fill(1000, [](int i) { return uint32_t(i % 101); });
        plot->setCalibration(c.intercept, c.slope);
        plot->setYScaleCalibrated(true);
        zoomTo(100.5, 600.5);
        paint();
        // Starts at 40 counts and goes up by countsHigh counts, which on a falling calibration is
        // downwards in units: from 960 to 956 with slope -1. With slope 2 and 2 counts it goes
        // from 80 to 84; that is more than 3 units but less than 3 counts, so it must not zoom.
        const double y0 = c.intercept + c.slope * 40.0;
        const QPoint from = pixelOf(200.0, y0);
        const QPoint to = pixelOf(400.0, y0 + c.slope * c.countsHigh);
        // The range is compared with the values at the pixels, which are not exactly y0 and its
        // counterpart.
        const double ya = engine().WC2DCy(from.y());
        const double yb = engine().WC2DCy(to.y());
        move(from);
        press(from, Qt::ControlModifier);
        drag(to);
        release(to, Qt::ControlModifier);
        if (c.zooms) {
            EXPECT_DOUBLE_EQ(yMin(), std::min(ya, yb)) << name;
            EXPECT_DOUBLE_EQ(yMax(), std::max(ya, yb)) << name;
            EXPECT_FALSE(plot->isFullXView()) << name;
        } else {
            // A rectangle that is too low is dropped as a whole: the x range stays too, although
            // 200 channels would have been wide enough.
            EXPECT_DOUBLE_EQ(xMin(), 100.5) << name << ": the view stays";
            EXPECT_DOUBLE_EQ(xMax(), 600.5) << name;
        }
    }
}

TEST_F(AnalyzerPlotInput, EscapeEndsTheZoomRectangle)
{
    makePlot();
    fill(1000, [](int i) { return uint32_t(i % 101); });
    press(pixelOf(200, 20), Qt::ControlModifier);
    drag(pixelOf(400, 80));
    key(Qt::Key_Escape);
    EXPECT_EQ(plot->cursor().shape(), Qt::ArrowCursor);
    // The button is still down when Escape ends the rectangle, so its release comes later and must
    // not zoom to the area dragged before.
    release(pixelOf(400, 80));
    EXPECT_TRUE(plot->isFullXView());
    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    // Escape must also hand the mouse back to the cursor, and not leave it held as during the
    // drag.
    move(pixelOf(300, 30));
    EXPECT_NEAR(cursor(), 300.0, 2.0) << "the cursor follows the mouse again";
}

TEST_F(AnalyzerPlotInput, DoubleClicksResetTheViewOrAnAxis)
{
    makePlot();
    fill(1000, [](int i) { return uint32_t(i % 101); });
    zoomTo(100.5, 300.5);
    wheel(dataCentre(), QPoint(0, 120));
    // The autoscaled top is the largest count in view, 100, plus a tenth, and one notch brings 110
    // to about 105.4.
    EXPECT_DOUBLE_EQ(yMax(), 110.0 * oneStepIn);

    doubleClick(dataCentre());
    EXPECT_TRUE(plot->isFullXView());
    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    EXPECT_DOUBLE_EQ(xMax(), 999.5);
    EXPECT_DOUBLE_EQ(yMax(), 110.0);

    // Over the y axis: the engine's automatic y range while the autoscale is
    // off, and the autoscale on for later.
    zoomTo(100.5, 300.5);
    // Switches the autoscale off again, which is the state this part of the test is about.
    wheel(dataCentre(), QPoint(0, 120));
    doubleClick(yAxisPoint());
    EXPECT_FALSE(plot->isFullXView());
    EXPECT_FALSE(plot->isWorkingRegionView());
    EXPECT_TRUE(engine().isYScaleAuto());
    wheel(xAxisPoint(), QPoint(0, -120)); // a pan autoscales y again
    // The pan has worked out the y range itself, so the engine's own automatic is off again and
    // the top is back at 110.
    EXPECT_FALSE(engine().isYScaleAuto());
    EXPECT_DOUBLE_EQ(yMax(), 110.0);

    // Over the x axis: the whole data, though not the full view.
    zoomTo(100.5, 300.5);
    doubleClick(xAxisPoint());
    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    EXPECT_DOUBLE_EQ(xMax(), 999.5);
    // The limits equal those of the full view, but the plot does not count as being in it. The
    // range alone therefore does not tell the two states apart.
    EXPECT_FALSE(plot->isFullXView());
}

enum class Place { data, xAxis, yAxis };

// One wheel event on a plot of 1000 points of 100 counts that shows
// channels 300.5 to 500.5 with the cursor at channel 400 (or the full view).
struct WheelCase {
    const char* name;
    bool fullView;
    Place place;
    // Angle as Qt reports it, 120 for one notch of a common wheel; x is the horizontal wheel.
    QPoint angle;
    // Pixel distance as touchpads send it. Empty for a plain wheel.
    QPoint pixels;
    Qt::KeyboardModifiers keys;
    // Expected x range and y top; NaN: unchanged.
    double xLow, xHigh, yTop;
};

TEST_F(AnalyzerPlotInput, WheelTable)
{
    // Marks a limit that must stay as it was. It has to be tested with isnan(), as NaN is not
    // equal even to itself.
    const double nan = std::nan("");
    // Zooming in x keeps the cursor in place and scales the distances on both sides: one notch in
    // gives 400 - 0.9583 x 99.5 = 304.65 and 400 + 0.9583 x 100.5 = 496.31.
    const double c = 400.0;
    // A pan moves by 50 channels and then widens to whole channels: 300.5..500.5 becomes
    // 250.5..450.5 and is shown as 250..451. A swipe of 12000 pixels counts as 5000 channels; the
    // zoom factor 1 - 5000 x 0.1/120 would be negative and is held at 0.1, and the pan stops at
    // -0.5 with its width of 200 kept.
    const WheelCase cases[] = {
        {"wheel in the data area zooms y", false, Place::data, {0, 120}, {}, Qt::NoModifier, nan,
         nan, 110.0 * oneStepIn},
        {"wheel back zooms y out", false, Place::data, {0, -120}, {}, Qt::NoModifier, nan, nan,
         110.0 * oneStepOut},
        {"two notches", false, Place::data, {0, 240}, {}, Qt::NoModifier, nan, nan,
         110.0 * (1.0 - 100 * 0.1 / 120.0)},
        {"Ctrl wheel zooms x around the cursor", false, Place::data, {0, 120}, {},
         Qt::ControlModifier, c - oneStepIn * (c - 300.5), c + oneStepIn * (500.5 - c), nan},
        {"Ctrl wheel back zooms x out", false, Place::data, {0, -120}, {}, Qt::ControlModifier,
         c - oneStepOut * (c - 300.5), c + oneStepOut * (500.5 - c), nan},
        {"wheel over the x axis pans", false, Place::xAxis, {0, 120}, {}, Qt::NoModifier, 250.0,
         451.0, 110.0},
        {"wheel back over the x axis pans up", false, Place::xAxis, {0, -120}, {}, Qt::NoModifier,
         350.0, 551.0, 110.0},
        {"wheel over the y axis zooms y", false, Place::yAxis, {0, 120}, {}, Qt::NoModifier, nan, nan,
         110.0 * oneStepIn},
        {"horizontal wheel pans anywhere", false, Place::yAxis, {120, 0}, {}, Qt::NoModifier, 250.0,
         451.0, 110.0},
        {"Ctrl horizontal wheel zooms x", false, Place::data, {120, 0}, {}, Qt::ControlModifier,
         c - oneStepIn * (c - 300.5), c + oneStepIn * (500.5 - c), nan},
        {"full view: x axis wheel does nothing", true, Place::xAxis, {0, 120}, {}, Qt::NoModifier,
         -0.5, 999.5, 110.0},
        {"full view: horizontal wheel does nothing", true, Place::yAxis, {120, 0}, {},
         Qt::NoModifier, -0.5, 999.5, 110.0},
        {"Ctrl with Shift zooms y", false, Place::data, {0, 120}, {},
         Qt::ControlModifier | Qt::ShiftModifier, nan, nan, 110.0 * oneStepIn},
        {"pixel swipe: 120 pixels pan one step", false, Place::xAxis, {0, 120}, {0, 120},
         Qt::NoModifier, 250.0, 451.0, 110.0},
        {"pixel swipe below a step does nothing", false, Place::data, {0, 0}, {0, 60},
         Qt::NoModifier, nan, nan, nan},
        {"fast pixel swipe zooms x at most tenfold", false, Place::data, {0, 0}, {0, 12000},
         Qt::ControlModifier, c - 0.1 * (c - 300.5), c + 0.1 * (500.5 - c), nan},
        {"fast pixel swipe back stops at the data", false, Place::data, {0, 0}, {0, -12000},
         Qt::ControlModifier, 0.0, c + (1.0 + 5000 * 0.1 / 120.0) * (500.5 - c), nan},
        {"fast pixel swipe pans within the data", false, Place::xAxis, {0, 0}, {0, 12000},
         Qt::NoModifier, -0.5, 200.5, 110.0},
    };
    for (const WheelCase& w : cases) {
        makePlot();
        fill(1000, [](int) { return 100u; });
        if (!w.fullView) {
            zoomTo(300.5, 500.5);
            // The zoom in x is centred on the cursor, so it has to be exactly on channel 400
            // before the wheel turns.
            move(pixelOf(c, 50.0));
            ASSERT_DOUBLE_EQ(cursor(), c) << w.name;
        }
        // Taken after the view and the cursor are set up, so that unchanged means unchanged by the
        // wheel event alone.
        const double xLowBefore = xMin();
        const double xHighBefore = xMax();
        const double yTopBefore = yMax();
        const QPoint at = w.place == Place::data ? dataCentre() : w.place == Place::xAxis ? xAxisPoint() : yAxisPoint();
        wheel(at, w.angle, w.keys, w.pixels);
        EXPECT_DOUBLE_EQ(xMin(), std::isnan(w.xLow) ? xLowBefore : w.xLow) << w.name;
        EXPECT_DOUBLE_EQ(xMax(), std::isnan(w.xHigh) ? xHighBefore : w.xHigh) << w.name;
        EXPECT_DOUBLE_EQ(yMax(), std::isnan(w.yTop) ? yTopBefore : w.yTop) << w.name;
        // Holds for every case, the fast swipes above all, where an unlimited factor would turn
        // the range around.
        EXPECT_LT(xMin(), xMax()) << w.name;
    }
}

TEST_F(AnalyzerPlotInput, SlowPixelSwipesAddUpToSteps)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    // Half a step changes nothing yet but must be remembered: the second 60 pixels complete the
    // 120 of one notch.
    wheel(dataCentre(), QPoint(), Qt::NoModifier, QPoint(0, 60));
    EXPECT_DOUBLE_EQ(yMax(), 110.0);
    wheel(dataCentre(), QPoint(), Qt::NoModifier, QPoint(0, 60));
    EXPECT_DOUBLE_EQ(yMax(), 110.0 * oneStepIn);
}

TEST_F(AnalyzerPlotInput, YZoomBelowOneTurnsOnlyTheAutoscaleOff)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    zoomTo(300.5, 500.5);
    // One notch would bring the top to 1.02 x 0.9583 = 0.98, below one count, so the range is
    // kept. The event still has to switch the autoscale off.
    engine().setYScale(0.0, 1.02);
    wheel(dataCentre(), QPoint(0, 120));
    EXPECT_DOUBLE_EQ(yMax(), 1.02);
    // The autoscale is off: a pan keeps the y range.
    wheel(xAxisPoint(), QPoint(0, 120));
    EXPECT_DOUBLE_EQ(xMin(), 250.0);
    // With the autoscale on, the pan would have set the top to 110.
    EXPECT_DOUBLE_EQ(yMax(), 1.02);
}

TEST_F(AnalyzerPlotInput, PanOnTheTimeAxis)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    // 6 s per channel are 0.1 minutes, so the view of 30.05 to 50.05 minutes is that of channels
    // 300.5 to 500.5 in the other tests.
    plot->setTimeCalibration(6.0, 0, true);
    plot->setXScaleTime(4); // a channel is a tenth of a minute
    zoomTo(30.05, 50.05);
    wheel(xAxisPoint(), QPoint(0, 120));
    // 50 channels are 5 minutes. The limits are not widened to whole channels as on the channel
    // axis, and they are compared with a tolerance because tenths are not exact in binary.
    EXPECT_NEAR(xMin(), 25.05, 1e-9);
    EXPECT_NEAR(xMax(), 45.05, 1e-9);

    // Without a dwell time every time is channel 0: no pan.
    plot->setTimeCalibration(0.0, 0, true);
    zoomTo(-1.0, 1.0);
    wheel(xAxisPoint(), QPoint(0, 120));
    EXPECT_DOUBLE_EQ(xMin(), -1.0);
    EXPECT_DOUBLE_EQ(xMax(), 1.0);
}

TEST_F(AnalyzerPlotInput, KeysMoveTheCursorAndZoom)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    zoomTo(100.5, 300.5);
    move(pixelOf(150.0, 50.0));
    ASSERT_DOUBLE_EQ(cursor(), 150.0);
    key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(cursor(), 151.0);
    key(Qt::Key_Left);
    EXPECT_DOUBLE_EQ(cursor(), 150.0);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(cursor(), 150.0) << "Ctrl+Right leaves the cursor";
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(cursor(), 150.0);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(cursor(), 151.0) << "only Ctrl alone holds the cursor";
    key(Qt::Key_PageUp);
    // A page is 50 channels, whatever the width of the view.
    EXPECT_DOUBLE_EQ(cursor(), 201.0);
    key(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(cursor(), 151.0);

    key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(xMin(), 151.0 - oneStepIn * (151.0 - 100.5));
    EXPECT_DOUBLE_EQ(xMax(), 151.0 + oneStepIn * (300.5 - 151.0));
    // The limits are kept for the next check, because Minus starts from the zoomed range and does
    // not lead back to 100.5 and 300.5.
    const double low = xMin();
    const double high = xMax();
    key(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(xMin(), 151.0 - oneStepOut * (151.0 - low));
    EXPECT_DOUBLE_EQ(xMax(), 151.0 + oneStepOut * (high - 151.0));

    const double before = xMin();
    key(Qt::Key_F5);
    // Sent by hand to have a release without a press. Only the press may step the cursor, or each
    // key stroke would count twice.
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(plot.get(), &keyUp);
    EXPECT_DOUBLE_EQ(xMin(), before);
    EXPECT_DOUBLE_EQ(cursor(), 151.0);
}

TEST_F(AnalyzerPlotInput, CursorMovedOutOfAFreeViewScrollsIt)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    zoomTo(100.5, 200.5);
    move(pixelOf(150.0, 50.0));
    click(pixelOf(150.0, 50.0)); // the cursor no longer follows the mouse
    key(Qt::Key_PageUp);         // 200: still in view
    EXPECT_DOUBLE_EQ(xMin(), 100.5);
    key(Qt::Key_PageUp); // 250: 49.5 beyond, the view moves 99 up
    // The view moves by twice the distance the cursor is beyond the edge: 250 - 200.5 = 49.5, so
    // 99 channels. The cursor is then well inside again and not at the border.
    EXPECT_DOUBLE_EQ(xMin(), 199.5);
    EXPECT_DOUBLE_EQ(xMax(), 299.5);
    // 40 pages are 2000 channels, twice the length of the data, so the end is reached for certain.
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(xMax(), 999.0) << "not past the last point";
    // At the end of the data the view stops and keeps its width; it is not squeezed against the
    // last point.
    EXPECT_DOUBLE_EQ(xMax() - xMin(), 100.0);
}

TEST_F(AnalyzerPlotInput, WorkingRegionViewPutsAnOutsideCursorOnItsEdge)
{
    makePlot();
    fill(1000, [](int) { return 100u; });
    move(pixelOf(100.0, 50.0));
    // The channel under the pointer in the full view, which lies outside the region set next.
    const double before = cursor();
    plot->setWorkingRegionStart(400);
    plot->setWorkingRegionEnd(600);
    plot->showWorkingRegion();
    paint();
    move(pixelOf(500.0, 50.0));
    EXPECT_DOUBLE_EQ(cursor(), before) << "the first move only puts the cursor on the region's edge";
    // The same position again: the move before it was used up on bringing the cursor to the
    // region, and from this one on it follows the mouse.
    move(pixelOf(500.0, 50.0));
    EXPECT_DOUBLE_EQ(cursor(), 500.0);
    key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(cursor(), 501.0);
    // Moving the cursor inside the region must not turn the view into a free one.
    EXPECT_TRUE(plot->isWorkingRegionView());
}

TEST_F(AnalyzerPlotInput, EmptySpectrumTakesEveryInput)
{
    makePlot();
    plot->setSpectrumData({}, {});
    paint();
    // The inputs run one after the other on the same plot, so each one also meets the state the
    // former left behind, such as a cursor switched off by the click.
    const std::function<void()> inputs[] = {
        [&] { move(dataCentre()); },
        [&] { click(dataCentre()); },
        [&] { doubleClick(dataCentre()); },
        [&] { doubleClick(xAxisPoint()); },
        [&] { doubleClick(yAxisPoint()); },
        [&] {
            // A whole rectangle, large enough in pixels, on a plot that has no points to zoom to.
            press(dataCentre(), Qt::ControlModifier);
            drag(dataCentre() + QPoint(100, 50));
            release(dataCentre());
        },
        [&] { wheel(dataCentre(), QPoint(0, 120), Qt::ControlModifier); },
        [&] { wheel(xAxisPoint(), QPoint(0, 120)); },
        [&] { wheel(yAxisPoint(), QPoint(120, 0)); },
        [&] { wheel(dataCentre(), QPoint(), Qt::NoModifier, QPoint(0, 500)); },
        [&] { key(Qt::Key_Left); },
        [&] { key(Qt::Key_Right); },
        [&] { key(Qt::Key_PageUp); },
        [&] { key(Qt::Key_PageDown); },
        [&] { key(Qt::Key_Plus); },
        [&] { key(Qt::Key_Minus); },
        [&] { key(Qt::Key_Escape); },
    };
    for (const auto& input : inputs) {
        input();
        // Painting after each input lets the drawing code run on whatever range and cursor the
        // input has left.
        paint();
    }
    EXPECT_EQ(engine().getCurveSize(4), 0);
    plot->showFullView();
    EXPECT_DOUBLE_EQ(xMin(), -0.5);
    // Without points the full view is still one channel wide, from -0.5 to 0.5, because an axis of
    // no width could not be converted to pixels.
    EXPECT_DOUBLE_EQ(xMax(), 0.5);
}

} // namespace
