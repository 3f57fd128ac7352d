// Mouse, wheel and keys on a shown spectrum plot, driven by input events.
#include "tests/acquisition/plots/spectrumplotfixture.h"
#include "tests/support/modaldialog.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QSettings>

#include <functional>
#include <utility>
#include <vector>

namespace {

using SpectrumPlotInput = SpectrumPlotTest;

// A view of [x0, x1] that no longer follows the data, as after a zoom.
void zoomTo(OstrelSpectrumPlotWidget& plot, double x0, double x1)
{
    // The zoom is there to stop the view following the data and changes the scale in passing. The
    // scale is set afterwards so that exactly x0 to x1 remains.
    plot.zoomXByDelta(120, 100.0);
    plot.trazor()->setXScale(x0, x1);
}

TEST_F(SpectrumPlotInput, ClickTogglesFollowingWithAnyButtonAnywhere)
{
    // The data area, both axes and the corner of the widget, so no place is left out of the
    // toggle.
    const QPoint places[] = {dataCentre(), xAxisPoint(), yAxisPoint(), QPoint(2, 2)};
    for (const QPoint& place : places) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            // Read anew before each click, as all twelve clicks act on the same plot and each one
            // starts from the state the last one left.
            const bool before = plot->isCursorFollowingMouse();
            QTest::mouseClick(plot.get(), button, Qt::NoModifier, place);
            EXPECT_NE(plot->isCursorFollowingMouse(), before) << place.x() << "," << place.y() << " " << button;
        }
    }
}

TEST_F(SpectrumPlotInput, TracerFollowsTheMouseToTheStepUnderIt)
{
    fill(8192, 1);
    // In a view of 100 steps a pixel is less than one step wide, so the tolerance of 1 is enough
    // for the rounding to a pixel and back.
    zoomTo(*plot, 100.0, 200.0);
    const QPoint at = pixelOf(150.0, 1.0);
    move(at, Qt::NoButton);
    EXPECT_NEAR(plot->cursorPosition(), 150.0, 1.0);
    EXPECT_EQ(engine().tracerX(0), plot->cursorPosition());
    // The click switches following off, so the move to 180 must leave the cursor near 150.
    QTest::mouseClick(plot.get(), Qt::LeftButton, Qt::NoModifier, at);
    move(pixelOf(180.0, 1.0), Qt::NoButton);
    EXPECT_NEAR(plot->cursorPosition(), 150.0, 1.0) << "after a click the cursor stays";
}

TEST_F(SpectrumPlotInput, PressGesturesByModifiersAndModes)
{
    struct Case {
        const char* name;
        int zoomMode;
        int roiSelectionMode;
        Qt::KeyboardModifiers keys;
        Qt::MouseButton button;
        bool zoomRect;
        bool selection;
    };
    // In zoom mode 0 Ctrl draws the rectangle and wins when Shift is held too. Selection mode 1
    // turns the part of Shift round: the plain press selects and Shift only moves the cursor.
    // Neither gesture starts with the right button.
    const Case cases[] = {
        {"Ctrl and Shift in zoom mode 0 zoom", 0, 0, Qt::ControlModifier | Qt::ShiftModifier, Qt::LeftButton, true,
         false},
        {"Shift selects", 0, 0, Qt::ShiftModifier, Qt::LeftButton, false, true},
        {"plain press only moves the cursor", 0, 0, Qt::NoModifier, Qt::LeftButton, false, false},
        {"Ctrl plays no part in zoom mode 1", 1, 0, Qt::ControlModifier, Qt::LeftButton, false, false},
        {"selection mode 1: plain press selects", 0, 1, Qt::NoModifier, Qt::LeftButton, false, true},
        {"selection mode 1: Shift only moves", 0, 1, Qt::ShiftModifier, Qt::LeftButton, false, false},
        {"right button never zooms", 0, 0, Qt::ControlModifier, Qt::RightButton, false, false},
        {"right button never selects", 0, 1, Qt::NoModifier, Qt::RightButton, false, false},
    };
    for (const Case& c : cases) {
        // Both modes are stored before makePlot(), so the new plot starts with them.
        QSettings().setValue("preferences/spectrumplot/cursors/zoomMode", c.zoomMode);
        QSettings().setValue("preferences/spectrumplot/cursors/ROIselectionMode", c.roiSelectionMode);
        makePlot();
        press(dataCentre(), c.button, c.keys);
        EXPECT_EQ(plot->isZoomRectActive(), c.zoomRect) << c.name;
        EXPECT_EQ(plot->isRoiSelecting(), c.selection) << c.name;
        // The drag is long enough for the selection to be kept. In the full view 80 pixels are far
        // more than the 2 steps up to which a selection is dropped.
        move(dataCentre() + QPoint(80, 40), c.button);
        release(dataCentre() + QPoint(80, 40), c.button, c.keys);
        EXPECT_FALSE(plot->isZoomRectActive()) << c.name;
        EXPECT_FALSE(plot->isRoiSelecting()) << c.name;
        EXPECT_EQ(plot->roiSelections().size(), c.selection ? 1u : 0u) << c.name;
    }
}

TEST_F(SpectrumPlotInput, PressOutsideTheDataAreaOnlyRemembersThePoint)
{
    // With Ctrl the same press inside the data area would start a rectangle. The release 3 pixels
    // further on is no click either, so following is not toggled.
    press(xAxisPoint(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(plot->isZoomRectActive());
    release(xAxisPoint() + QPoint(3, 0));
    EXPECT_TRUE(plot->isCursorFollowingMouse()) << "not a click";
}

TEST_F(SpectrumPlotInput, ZoomRectangleSetsBothScalesAndStopsFollowing)
{
    fill(8192, 50);
    const QPoint a = pixelOf(1000.0, 40.0);
    const QPoint b = pixelOf(3000.0, 10.0);
    // The limits are taken before the drag, as the release changes the scales they are read from.
    // They come from the pixels and not from 1000 and 3000, because pixelOf() rounds to whole
    // pixels.
    const double x0 = engine().WC2DCx(a.x());
    const double x1 = engine().WC2DCx(b.x());
    // Pixel rows grow downwards, so the lower limit belongs to b and the upper one to a.
    const double y0 = engine().WC2DCy(b.y());
    const double y1 = engine().WC2DCy(a.y());
    press(a, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(plot->isCursorFollowingMouse()) << "the tracer keeps still while the rectangle is drawn";
    move(b);
    EXPECT_EQ(plot->zoomRectangle(), QRect(a, b));
    // Data width of one pixel, used as the tolerance for the edges; the width of the view is
    // checked to 1e-9.
    const double pixelWidth = (x1 - x0) / (b.x() - a.x());
    release(b, Qt::LeftButton, Qt::ControlModifier);
    // The cursor re-placed at the new left edge may scroll it by a fraction
    // of a pixel; the width is the rectangle's.
    expectXScale(x0, x1, pixelWidth);
    EXPECT_NEAR(engine().xScaleMax() - engine().xScaleMin(), x1 - x0, 1e-9);
    expectYScale(y0, y1);
    EXPECT_FALSE(plot->isFollowingData());
    EXPECT_TRUE(plot->isCursorFollowingMouse());
    EXPECT_TRUE(plot->zoomRectangle().isNull());
}

TEST_F(SpectrumPlotInput, NarrowZoomRectangleDoesNothingInMode0AndResetsInMode1)
{
    for (int mode : {0, 1}) {
        // The mode has to be stored before the plot is made, and a new plot keeps the view of mode
        // 0 out of mode 1.
        QSettings().setValue("preferences/spectrumplot/cursors/zoomMode", mode);
        makePlot();
        fill(100, 50);
        zoomTo(*plot, 100.0, 400.0);
        move(pixelOf(200.0, 40.0), Qt::NoButton); // the cursor into the view
        const double y0 = engine().yScaleMin();
        const double y1 = engine().yScaleMax();
        // 2.9 steps wide, and tall enough.
        const QPoint a = pixelOf(200.0, 40.0);
        const QPoint b(a.x() + 5, pixelOf(200.0, 5.0).y());
        // A condition of the case itself: the width of 5 pixels in steps depends on the size of
        // the data area and has to stay under the limit of 3.
        ASSERT_LT(engine().WC2DCx(b.x()) - engine().WC2DCx(a.x()), 3.0);
        if (mode == 0) {
            drag(a, b, Qt::ControlModifier);
            expectXScale(100.0, 400.0);
            expectYScale(y0, y1);
            EXPECT_FALSE(plot->isFollowingData());
        } else {
            doubleClick(a); // starts the rectangle in zoom mode 1
            EXPECT_TRUE(plot->isZoomRectActive());
            release(a); // without moving: the view resets
            expectXScale(-0.5, 8192.5);
            EXPECT_TRUE(plot->isFollowingData());
        }
    }
}

TEST_F(SpectrumPlotInput, EscapeEndsAZoomRectangleWithoutZooming)
{
    const QPoint a = pixelOf(1000.0, 8.0);
    press(a, Qt::LeftButton, Qt::ControlModifier);
    move(pixelOf(4000.0, 2.0));
    // Escape drops the rectangle while the button is still down, so the later release must not
    // zoom. The press had stopped the cursor following, and that stays so until a click.
    key(Qt::Key_Escape);
    EXPECT_FALSE(plot->isZoomRectActive());
    release(pixelOf(4000.0, 2.0));
    expectXScale(-0.5, 8192.5);
    EXPECT_FALSE(plot->isCursorFollowingMouse());
    QTest::mouseClick(plot.get(), Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_TRUE(plot->isCursorFollowingMouse()) << "a click lets it follow again";
}

TEST_F(SpectrumPlotInput, SelectionKeepsItsEndsInOrderAndDropsNarrowOnes)
{
    fill(8192, 5);
    zoomTo(*plot, 0.0, 100.0);
    const QPoint at40 = pixelOf(40.0, 3.0);
    const QPoint at20 = pixelOf(20.0, 3.0);
    // The drag runs from right to left, so the ends have to be swapped for start to be the lower
    // one.
    press(at40, Qt::LeftButton, Qt::ShiftModifier);
    move(at20);
    // Curve 20 is the highlight. It has points during the drag only, and both the release and
    // Escape must empty it.
    EXPECT_GT(engine().getCurveSize(20), 1) << "the stretch is highlighted while dragged";
    release(at20, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(plot->roiSelections().size(), 1u);
    EXPECT_DOUBLE_EQ(plot->roiSelections()[0].start, engine().WC2DCx(at20.x()));
    EXPECT_DOUBLE_EQ(plot->roiSelections()[0].end, engine().WC2DCx(at40.x()));
    EXPECT_EQ(engine().getCurveSize(20), 0);

    // Two pixels in this view are less than 2 steps, so the count of records stays 1.
    drag(at20, at20 + QPoint(2, 0), Qt::ShiftModifier);
    EXPECT_EQ(plot->roiSelections().size(), 1u) << "a selection of 2 or less leaves no record";

    press(at20, Qt::LeftButton, Qt::ShiftModifier);
    move(at40);
    key(Qt::Key_Escape);
    EXPECT_FALSE(plot->isRoiSelecting());
    EXPECT_EQ(plot->roiSelections().size(), 1u);
    EXPECT_EQ(engine().getCurveSize(20), 0);
}

TEST_F(SpectrumPlotInput, CountsDuringASelectionAreStoredAndDrawnAfterIt)
{
    press(dataCentre(), Qt::LeftButton, Qt::ShiftModifier);
    // The data window takes the count at once, while the curve waits; reading both shows that the
    // count is held back and not lost.
    plot->addDataPoint(5, 9);
    EXPECT_EQ(engine().yData(5, 4), 0.0) << "the curve keeps still during the drag";
    EXPECT_EQ(plot->dataWindow().at(5), 9u);
    release(dataCentre() + QPoint(60, 0), Qt::LeftButton, Qt::ShiftModifier);
    plot->addDataPoint(6, 1);
    EXPECT_EQ(engine().yData(5, 4), 9.0);
}

// What the drag held back is drawn when it ends, also when no count follows
// (the acquisition stopped) and the units changed meanwhile.
TEST_F(SpectrumPlotInput, CurveHeldBackByASelectionIsRebuiltWhenItEnds)
{
    // The lambdas use the fixture's plot when they are called, so they act on the plot that the
    // loop has just made.
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"release", [this] { release(dataCentre() + QPoint(60, 0), Qt::LeftButton, Qt::ShiftModifier); }},
        {"Escape", [this] { key(Qt::Key_Escape); }},
    };
    for (const auto& [name, end] : ends) {
        QSettings().clear(); // the time axis of the case before is stored
        makePlot();
        plot->dwellTime = 2.0;
        plot->addDataPoint(10, 4);
        press(dataCentre(), Qt::LeftButton, Qt::ShiftModifier);
        ASSERT_TRUE(plot->isRoiSelecting()) << name;
        plot->addDataPoint(11, 7);
        // The unit changes in the middle of the drag. Rebuilding only the new points afterwards
        // would leave point 10 at 10, where the new axis needs 10 * 2.0 = 20.
        plot->setTimeUnit(3);
        EXPECT_EQ(engine().xData(10, 4), 10.0) << name << ": the curve keeps still during the drag";
        end();
        ASSERT_FALSE(plot->isRoiSelecting()) << name;
        EXPECT_EQ(engine().xData(10, 4), 20.0) << name << ": in seconds, as the axis";
        EXPECT_EQ(engine().yData(11, 4), 7.0) << name;
    }
}

TEST_F(SpectrumPlotInput, ContextMenuCancelsADragInProgress)
{
    press(dataCentre(), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(plot->isRoiSelecting());
    // Registered before the event is sent, because the checks right after sendEvent() expect the
    // menu to have been opened, closed and deleted.
    whenPopup([](QMenu* menu) { menu->close(); });
    QContextMenuEvent event(QContextMenuEvent::Mouse, dataCentre(), plot->mapToGlobal(dataCentre()));
    QApplication::sendEvent(plot.get(), &event);
    EXPECT_FALSE(plot->isRoiSelecting());
    EXPECT_TRUE(plot->roiSelections().empty());
    EXPECT_EQ(engine().getCurveSize(20), 0);
    EXPECT_TRUE(plot->findChildren<QMenu*>().isEmpty()) << "the menu is deleted after use";

    press(dataCentre(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(plot->isZoomRectActive());
    whenPopup([](QMenu* menu) { menu->close(); });
    QApplication::sendEvent(plot.get(), &event);
    EXPECT_FALSE(plot->isZoomRectActive());
    // No release was sent after the menu, so a move without a button must not bring the rectangle
    // back.
    move(dataCentre() + QPoint(50, 50), Qt::NoButton);
    EXPECT_FALSE(plot->isZoomRectActive());
}

TEST_F(SpectrumPlotInput, DoubleClicksResetTheViewOrOneAxis)
{
    fill(100, 50);
    zoomTo(*plot, 10.0, 20.0);
    // Ends the automatic y scale, so the double-click has something to restore. The top becomes
    // 55, the highest count of 50 plus a tenth.
    plot->zoomYByDelta(120);
    doubleClick(dataCentre());
    expectXScale(-0.5, 8192.5);
    EXPECT_TRUE(plot->isFollowingData());
    EXPECT_TRUE(plot->isAutoScaleY());
    expectYScale(0.0, 55.0);

    plot->zoomYByDelta(120);
    // Only y is restored by a double-click on its axis. The plot does not go back to following the
    // data, in contrast to the double-click in the centre.
    doubleClick(yAxisPoint());
    EXPECT_TRUE(plot->isAutoScaleY());
    EXPECT_FALSE(plot->isFollowingData());
    expectYScale(0.0, 55.0);

    zoomTo(*plot, 10.0, 20.0);
    // The x axis gets its whole range back, but following stays off.
    doubleClick(xAxisPoint());
    expectXScale(-0.5, 8192.5);
    EXPECT_FALSE(plot->isFollowingData());
}

TEST_F(SpectrumPlotInput, WheelZoomsY)
{
    wheel(dataCentre(), 120);
    // One notch of 120 takes a tenth off the top, 11 to 9.9, and the opposite notch adds a tenth
    // of the new value. The result is 10.89 and not 11, so the two do not cancel out.
    expectYScale(0.0, 11.0 * 0.9);
    EXPECT_FALSE(plot->isAutoScaleY());
    wheel(dataCentre(), -120);
    expectYScale(0.0, 11.0 * 0.9 * 1.1);
    wheel(yAxisPoint(), 120);
    expectYScale(0.0, 11.0 * 0.9 * 1.1 * 0.9);

    engine().setYScale(0.0, 1.05);
    wheel(dataCentre(), 120);
    expectYScale(0.0, 1.05); // a top of 0.945 is refused
    wheel(dataCentre(), 64);
    expectYScale(0.0, 1.05);

    // The fixed maximum of 100 gives a top of 110, and the wheel must leave it there.
    plot->setFixedYMax(true, 100.0);
    wheel(dataCentre(), -120);
    expectYScale(0.0, 110.0); // no y zoom under a common maximum
}

TEST_F(SpectrumPlotInput, CtrlWheelAndKeysZoomXAroundTheCursor)
{
    plot->centerOnCursor(1000.0);
    wheel(dataCentre(), 120, Qt::ControlModifier);
    // The distances from the cursor to both edges shrink by a tenth: 1000 - 1000.5 * 0.9 = 99.55
    // and 1000 + 7192.5 * 0.9 = 7473.25. The cursor keeps its place in the view.
    expectXScale(99.55, 7473.25);
    EXPECT_FALSE(plot->isFollowingData());

    makePlot();
    plot->centerOnCursor(1000.0);
    // A key works like a wheel delta of 50, so the factor is 1 - 50 * 0.1 / 120 and the left edge
    // 1000 - 1000.5 * 0.95833 = 41.1875. Minus uses 1 + 50 * 0.1 / 120 on that result and ends
    // near 1.24, not back at -0.5.
    key(Qt::Key_Plus);
    expectXScale(41.1875, 7892.8125);
    key(Qt::Key_Minus);
    EXPECT_NEAR(engine().xScaleMin(), 1000.0 - (1000.0 - 41.1875) * (1.0 + 50.0 * 0.1 / 120.0), 1e-9);

    makePlot();
    plot->centerOnCursor(1000.0);
    wheel(dataCentre(), 10, Qt::ControlModifier);
    EXPECT_GT(engine().xScaleMin(), -0.5) << "Ctrl zooms x for any delta";
}

TEST_F(SpectrumPlotInput, WheelOverTheXAxisPans)
{
    wheel(xAxisPoint(), 120);
    expectXScale(-0.5, 8192.5);
    EXPECT_TRUE(plot->isFollowingData()) << "no pan while the view follows the data";

    zoomTo(*plot, 100.0, 400.0);
    wheel(xAxisPoint(), 120);
    // One notch moves the view 12 steps towards lower steps and keeps its width of 300.
    expectXScale(88.0, 388.0);
    wheel(xAxisPoint(), -120);
    expectXScale(100.0, 400.0);
    wheel(xAxisPoint(), 10);
    expectXScale(100.0, 400.0); // a pan of one step is ignored

    // Moving 12 steps down would start the view at -7. It stops at -0.5 instead, and the right
    // edge goes to 299.5, so the width is kept.
    engine().setXScale(5.0, 305.0);
    wheel(xAxisPoint(), 120);
    expectXScale(-0.5, 299.5);
}

TEST_F(SpectrumPlotInput, CursorKeysMoveTheCursorAndScrollTheView)
{
    fill(8192, 1);
    zoomTo(*plot, 100.0, 400.0);
    plot->setCursorFollowsMouse(false);
    plot->centerOnCursor(120.0);
    // centerOnCursor() moves the view, so the range is set again to have the cursor at 120 within
    // 100 to 400.
    engine().setXScale(100.0, 400.0);
    key(Qt::Key_PageDown);
    // A page is 50 steps. The cursor at 70 would be left of the view, which scrolls to 40, leaving
    // 30 steps, a tenth of the width, before the cursor.
    EXPECT_DOUBLE_EQ(plot->cursorPosition(), 70.0);
    expectXScale(40.0, 340.0);
    key(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(plot->cursorPosition(), 120.0);

    // Ctrl with an arrow does not move the cursor, but Ctrl and Shift together move it by one step
    // like the plain arrow.
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot->cursorPosition(), 120.0);
    key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(plot->cursorPosition(), 119.0);
    key(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(plot->cursorPosition(), 120.0);
}

// Mouse moves repaint over the cached plot; only new data redraw it.
TEST_F(SpectrumPlotInput, MouseMovesKeepTheCachedPlot)
{
    fill(100, 5);
    zoomTo(*plot, 10.0, 90.0);
    // repaint() paints at once, so the cache is filled before the first move and each check below
    // sees the state after a paint.
    plot->repaint();
    ASSERT_TRUE(engine().isCacheValid());
    for (int x = dataArea().left(); x < dataArea().right(); x += 25) {
        move(QPoint(x, dataCentre().y()), Qt::NoButton);
        plot->repaint();
        EXPECT_TRUE(engine().isCacheValid()) << x;
    }
    // Step 100 is the first one after those of fill(), so its point read 0 until this count.
    plot->addDataPoint(100, 7);
    plot->repaint();
    EXPECT_EQ(engine().yData(100, 4), 7.0);
}

// Records the area of each paint event of the widget it watches.
class PaintAreas : public QObject {
public:
    // In the order of arrival, so back() is the latest paint; the user of the class clears the
    // list between inputs.
    std::vector<QRegion> areas;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds only for paint events, so the type is checked first. The base class lets
        // the event through, and the widget still paints.
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent*>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

// The rectangles of a QRegion do not overlap, so their areas can be added. The bounding rectangle
// would count everything between the cursor's old and new place as painted.
int pixelsIn(const QRegion& region)
{
    int pixels = 0;
    for (const QRect& rect : region)
        pixels += rect.width() * rect.height();
    return pixels;
}

// A mouse move, the drag of a zoom rectangle and of a selection repaint
// only the areas their cursor, rectangle and highlight leave and take; what
// the screen shows then is what a whole repaint draws.
TEST_F(SpectrumPlotInput, OverlayMovesRepaintOnlyTheirAreasAndTheScreenStaysWhole)
{
    // The counts rise within each 37 steps and by 3 every 400, so the curve is uneven and a strip
    // left stale or drawn in the wrong place changes pixels.
    for (int step = 0; step < 3000; ++step)
        plot->addDataPoint(step, static_cast<uint>(20 + step % 37 + (step / 400) * 3));
    // Lets paints that are still waiting run before the filter is installed, so they are not
    // recorded.
    QApplication::processEvents();
    PaintAreas paints;
    plot->installEventFilter(&paints);
    const QRect area = dataArea();
    const int whole = plotWidth * plotHeight;
    // update() only posts a paint, so the events are processed before the screen is read. Both
    // images are brought to one format, because QImage compares unequal across formats.
    const auto shownOnScreen = [this] {
        QApplication::processEvents();
        return plot->screen()->grabWindow(plot->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto wholeRepaint = [this] { return plot->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // The screen is read before the whole repaint, so the comparison shows what the partial paints
    // left there. The areas are cleared at the start because grab() at the end of the step before
    // paints the widget too. A failed ASSERT leaves this lambda only.
    const auto step = [&](const char* name, const std::function<void()>& input, bool small) {
        paints.areas.clear();
        input();
        const QImage shown = shownOnScreen();
        ASSERT_FALSE(paints.areas.empty()) << name;
        if (small) {
            EXPECT_LT(pixelsIn(paints.areas.back()), whole / 4) << name;
        }
        EXPECT_TRUE(shown == wholeRepaint()) << name;
    };
    for (int x = area.left() + 10; x < area.right(); x += 97)
        step("mouse move", [&] { move(QPoint(x, area.center().y()), Qt::NoButton); }, true);
    const QPoint a = area.center() - QPoint(80, 40);
    step("zoom rectangle started", [&] { press(a, Qt::LeftButton, Qt::ControlModifier); }, false);
    // The rectangle grows and then shrinks, so the area it gives up has to be painted again and
    // not only the area it takes.
    for (const QPoint& corner : {a + QPoint(60, 30), a + QPoint(150, 90), a + QPoint(20, 10)})
        step("zoom rectangle dragged", [&] { move(corner); }, true);
    step("zoom rectangle ended", [&] { release(a + QPoint(20, 10), Qt::LeftButton, Qt::ControlModifier); }, false);
    step("selection started", [&] { press(a, Qt::LeftButton, Qt::ShiftModifier); }, false);
    // The last end lies left of the start, so the highlight changes sides and its former stretch
    // must be cleared.
    for (const QPoint& end : {a + QPoint(40, 0), a + QPoint(120, 20), a + QPoint(-30, 0)})
        step("selection dragged", [&] { move(end); }, true);
    step("selection ended", [&] { release(a + QPoint(-30, 0), Qt::LeftButton, Qt::ShiftModifier); }, false);
}

TEST_F(SpectrumPlotInput, ZoomRectangleIsPaintedOverThePlot)
{
    const QPoint a = dataCentre() - QPoint(50, 30);
    const QPoint b = dataCentre() + QPoint(50, 30);
    press(a, Qt::LeftButton, Qt::ControlModifier);
    move(b);
    const QImage image = plot->grab().toImage();
    // The corner where the drag began lies on the outline, which is pure blue. Inside, the fill
    // only has to be more blue than red, so its exact shade is left open.
    EXPECT_EQ(QColor(image.pixel(a)), QColor(0, 0, 255));
    const QColor inside(image.pixel(dataCentre()));
    EXPECT_GT(inside.blue(), inside.red());
}

} // namespace
