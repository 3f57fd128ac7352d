/*
 * Drives a plot of counts over discriminator level with data, mouse, wheel, keys and menu entries,
 * and reads the outcome back from its engine. Step s of N is drawn at x = s * 100 / N percent.
 * Curve 1 holds the data, curve 2 the window from roiStart to roiEnd and curve 20 the selection
 * being dragged. A Shift drag or a ROI menu entry turns plot x back into steps and reports them by
 * the updateROIlimitsFromPlot signal; a Ctrl drag and the wheel change the scales. Preferences go
 * through QSettings, so a test stores them before the plot reads them.
 */
#include "tests/acquisition/plots/phaplotfixture.h"
#include "tests/support/modaldialog.h"
#include "tests/support/widgetlookup.h"

#include <QColorDialog>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <vector>

namespace {

using Plot = OstrelProbeSetupPHAPlotWidget;

// The keys are appended directly, so the closing slash has to stay.
const QString kGroup = QStringLiteral("preferences/probesetup/phaplot/");

// Gathers the x values in index order, so that one comparison checks both the number of points and
// their places.
std::vector<double> xs(const CTrazor& engine, int curve)
{
    std::vector<double> values;
    for (int i = 0; i < engine.getCurveSize(curve); ++i)
        values.push_back(engine.xData(i, curve));
    return values;
}

// --------------------------------------------------------------- set-up

TEST_F(PhaPlotTest, StartsFromThePreferenceDefaults)
{
    EXPECT_EQ(plot.stepCount(), 256);
    EXPECT_FALSE(plot.showRoiLines);
    EXPECT_TRUE(plot.hasMouseTracking());
    EXPECT_EQ(engine().xAxisTitle(), "Discriminator level (%)");
    EXPECT_EQ(engine().yAxisTitle(), "Counts");
    EXPECT_EQ(engine().xAxisFixPrecsion(), 1);
    EXPECT_EQ(engine().yAxisFixPrecsion(), 0);
    EXPECT_EQ(engine().xScaleMin(), 0.0);
    EXPECT_EQ(engine().xScaleMax(), 100.0);
    EXPECT_EQ(engine().yScaleMax(), 100.0);
    EXPECT_FALSE(engine().isFrame());
    EXPECT_EQ(engine().fontSize(), 8);
    EXPECT_EQ(engine().lineType(1), CTrazor::ltLine);
    EXPECT_EQ(engine().lineColor(1), QColor(Qt::black));
    EXPECT_EQ(engine().markerSize(1), 3);
    EXPECT_EQ(engine().backgroundTop(), QColor(Qt::white));
    EXPECT_EQ(engine().lineColor(2), QColor(Qt::red));
    EXPECT_EQ(engine().lineColor(20), QColor(Qt::green));
    EXPECT_EQ(engine().roiMarkerCurve(), 20);
    EXPECT_TRUE(engine().isTracerEnabled());
    EXPECT_EQ(engine().tracerCurve(), 1);
    // The tracer reads on the default black line colour.
    EXPECT_EQ(engine().tracerColour(), QColor(Qt::white));
    EXPECT_EQ(plot.currentScaleType(), 0);
}

TEST(PhaPlotSetup, ReadsItsStoredPreferences)
{
    // The values are stored before the plot is built, since its constructor is what reads them
    // here. The fixture is not used for that reason: its plot would already exist.
    QSettings settings;
    settings.setValue(kGroup + "framedplot", true);
    settings.setValue(kGroup + "fontsize", 11);
    settings.setValue(kGroup + "markers/type", 3);
    settings.setValue(kGroup + "markers/size", 5);
    settings.setValue(kGroup + "markers/color", QColor(Qt::darkRed));
    settings.setValue(kGroup + "line/type", 3);
    settings.setValue(kGroup + "line/size", 2);
    // This white and the blue of plotdatacolor differ on purpose: the curve is expected in blue,
    // so the line colour comes from plotdatacolor.
    settings.setValue(kGroup + "line/color", QColor(Qt::white));
    settings.setValue(kGroup + "plotdatacolor", QColor(Qt::blue));
    settings.setValue(kGroup + "plotbackcolor", QColor(Qt::yellow));
    settings.setValue(kGroup + "scaleType", 2);
    settings.setValue(kGroup + "ROIColor", QColor(Qt::cyan));
    settings.setValue(kGroup + "ROIselectionColor", QColor(Qt::magenta));
    settings.sync();

    Plot plot(nullptr);
    const CTrazor& engine = plot.trazor();
    EXPECT_TRUE(engine.isFrame());
    EXPECT_EQ(engine.fontSize(), 11);
    EXPECT_EQ(engine.markerType(1), 3);
    EXPECT_EQ(engine.markerSize(1), 5);
    EXPECT_EQ(engine.markerColor(1), QColor(Qt::darkRed));
    EXPECT_EQ(engine.lineType(1), 3);
    EXPECT_EQ(engine.lineWidth(1), 2);
    EXPECT_EQ(engine.lineColor(1), QColor(Qt::blue));
    EXPECT_EQ(engine.backgroundBottom(), QColor(Qt::yellow));
    EXPECT_EQ(plot.currentScaleType(), 2);
    EXPECT_EQ(engine.yScaleType(), 2);
    EXPECT_EQ(engine.tracerColour(), QColor(Qt::black));
    EXPECT_EQ(engine.lineColor(2), QColor(Qt::cyan));
    EXPECT_EQ(engine.lineColor(20), QColor(Qt::magenta));
}

// ----------------------------------------------------------------- data

TEST_F(PhaPlotTest, DrawsStepsOneToNMinusOneOfALongerVector)
{
    // With 128 steps, step 1 lies at 100 / 128 = 0.78125 and step 127 at 99.21875. Both have exact
    // binary values, so they can be compared without a tolerance. The other values of the longer
    // vector are left out.
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    ASSERT_EQ(engine().getCurveSize(1), 127);
    EXPECT_EQ(engine().xData(0, 1), 0.78125);
    EXPECT_EQ(engine().yData(0, 1), 1.0);
    EXPECT_EQ(engine().xData(126, 1), 99.21875);
    EXPECT_EQ(engine().yData(126, 1), 127.0);
}

TEST_F(PhaPlotTest, TheWindowCurveHoldsTheStepsFromRoiStartToRoiEnd)
{
    struct Case {
        int start;
        int end;
        int points;
        double firstX;
    };
    // Both ends belong to the window: 10 to 19 gives 10 points, the first at 7.8125 percent. For
    // 120 to 600 the last drawn step is 127, which leaves 8 points from 93.75 percent on.
    const Case cases[] = {
        {10, 19, 10, 10 * 100.0 / 128},
        {0, 1, 1, 100.0 / 128},      // step 0 is never drawn
        {120, 600, 8, 12000.0 / 128}, // up to step N - 1
        {40, 30, 0, 0.0},            // start above end: empty
    };
    plot.setNumberOfSteps(128);
    for (const Case& c : cases) {
        // The two limits are plain fields, so setting them redraws nothing; the setPhaData call
        // that follows rebuilds the window curve from them.
        plot.roiStart = c.start;
        plot.roiEnd = c.end;
        plot.setPhaData(ramp(512));
        ASSERT_EQ(engine().getCurveSize(2), c.points) << c.start << ".." << c.end;
        if (c.points > 0) {
            EXPECT_EQ(engine().xData(0, 2), c.firstX);
            // The window's count is compared with the data curve's count at the same x, so the
            // window must lie on the data and not just have the right length.
            EXPECT_EQ(engine().yData(0, 2), engine().yData(engine().getIndexFromData(c.firstX, 1), 1));
        }
    }
}

TEST_F(PhaPlotTest, CountsAreUnsigned32Bit)
{
    plot.setNumberOfSteps(4);
    // The bits of each int are read as an unsigned count: -1 becomes 4294967295 and INT32_MIN
    // becomes 2147483648. The leading 0 is step 0, which is not drawn, so the three values of
    // interest are points 0 to 2.
    plot.setPhaData({0, -1, INT32_MIN, INT32_MAX});
    ASSERT_EQ(engine().getCurveSize(1), 3);
    EXPECT_EQ(engine().yData(0, 1), 4294967295.0);
    EXPECT_EQ(engine().yData(1, 1), 2147483648.0);
    EXPECT_EQ(engine().yData(2, 1), 2147483647.0);
}

TEST_F(PhaPlotTest, ShortAndEmptyVectors)
{
    plot.setNumberOfSteps(8);
    // Three values for 8 steps leave steps 1 and 2 to draw, at 12.5 and 25 percent; the absent
    // steps are not filled up with zeros.
    plot.setPhaData({0, 5, 6});
    EXPECT_EQ(xs(engine(), 1), (std::vector<double>{12.5, 25.0}));

    plot.roiStart = 0;
    // One past the last step: the window still ends at step 7, which makes 7 points. They are
    // there so that the empty vector has something to clear in both curves.
    plot.roiEnd = 8;
    plot.setPhaData(ramp(8));
    ASSERT_EQ(engine().getCurveSize(2), 7);
    plot.setPhaData({});
    EXPECT_EQ(engine().getCurveSize(1), 0);
    EXPECT_EQ(engine().getCurveSize(2), 0);
}

TEST_F(PhaPlotTest, OneStepDrawsNothingButStillScalesY)
{
    // Steps 1 to N - 1 are an empty range for N = 1. The top of 11 is the least one on a linear
    // scale: a largest count of at least 10 is assumed, and a tenth is added.
    plot.setNumberOfSteps(1);
    plot.setPhaData(ramp(512));
    EXPECT_EQ(engine().getCurveSize(1), 0);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 11.0);
}

TEST_F(PhaPlotTest, NumberOfStepsBelowOneChangesNothing)
{
    plot.setNumberOfSteps(64);
    plot.roiStart = 1;
    plot.roiEnd = 63;
    plot.setPhaData(ramp(512));
    // A refused count must leave the drawn curves alone too, not just the number: steps 1 to 63
    // fill both of them before and after.
    for (int n : {0, -1, -512}) {
        plot.setNumberOfSteps(n);
        EXPECT_EQ(plot.stepCount(), 64);
        EXPECT_EQ(engine().getCurveSize(1), 63);
        EXPECT_EQ(engine().getCurveSize(2), 63);
    }
    // A valid count empties the data curve only.
    plot.setNumberOfSteps(32);
    EXPECT_EQ(plot.stepCount(), 32);
    EXPECT_EQ(engine().getCurveSize(1), 0);
    EXPECT_EQ(engine().getCurveSize(2), 63);
    plot.clearPlot();
    EXPECT_EQ(engine().getCurveSize(2), 0);
}

TEST_F(PhaPlotTest, RoiLinesOnlyWhenShown)
{
    plot.setNumberOfSteps(128);
    plot.roiStart = 32;
    plot.roiEnd = 100;
    plot.updateRoiLines();
    EXPECT_FALSE(engine().isVerticalLineShown(0));
    EXPECT_FALSE(engine().isVerticalLineShown(1));

    plot.showRoiLines = true;
    plot.updateRoiLines();
    EXPECT_EQ(engine().verticalLine(0), 25.0);
    EXPECT_EQ(engine().verticalLine(1), 78.125);
    EXPECT_EQ(engine().verticalLineColor(0), QColor(Qt::red));
    EXPECT_EQ(engine().verticalLineColor(1), QColor(Qt::red));
}

// -------------------------------------------------------------- y range

TEST_F(PhaPlotTest, YRangeHeadroomByScaleType)
{
    struct Case {
        int scaleType;
        int largestCount;
        double top;
    };
    // A largest count below 10 is taken as 10. The linear scale then adds the factor 1.1, and the
    // square root scale 1.21, whose root is 1.1 again. The log scale uses 10^0.275, about 1.88,
    // for 9999 and 10^1.1, about 12.6, for 20000. The checks after the loop work on the data and
    // scale type of the last row, so that row has to stay last.
    const Case cases[] = {
        {0, 9, 11.0},
        {2, 9, 12.1},
        {1, 9, 10.0 * std::pow(10.0, 0.275)},
        {0, 500, 550.0},
        {1, 9999, 9999 * std::pow(10.0, 0.275)},
        {1, 20000, 20000 * std::pow(10.0, 1.1)},
    };
    plot.setNumberOfSteps(16);
    for (const Case& c : cases) {
        QVector<int> counts(16, 1);
        counts[7] = c.largestCount;
        plot.setPhaData(counts);
        // The type is set after the data, so changing it has to recompute the range for counts
        // that are already there. It also has to store the type, which is read back below.
        plot.setScaleType(c.scaleType);
        EXPECT_EQ(engine().yScaleMin(), 0.0);
        EXPECT_NEAR(engine().yScaleMax(), c.top, 1e-9 * c.top) << c.scaleType << " " << c.largestCount;
        EXPECT_EQ(QSettings().value(kGroup + "scaleType").toInt(), c.scaleType);
    }
    EXPECT_NEAR(engine().yScaleMax(), 251785.0, 1.0);

    // The low end over a range: the smallest count there, at least 0.8.
    double low = 0.0;
    double high = 0.0;
    plot.computeYRange(43.0, 44.0, low, high); // step 7 alone, at 43.75
    EXPECT_EQ(low, 20000.0);
    EXPECT_NEAR(high, 251785.0, 1.0);
    plot.computeYRange(0.0, 100.0, low, high);
    EXPECT_EQ(low, 1.0);
    plot.setPhaData(QVector<int>(16, 0));
    plot.computeYRange(0.0, 100.0, low, high);
    EXPECT_EQ(low, 0.8);
}

TEST_F(PhaPlotTest, ColoursAreAppliedAndStored)
{
    // Stored after the plot was built: the width of 3 shows that setDataColor reads the line
    // preferences anew at each call.
    QSettings().setValue(kGroup + "line/size", 3);
    plot.setDataColor(Qt::darkGreen);
    EXPECT_EQ(engine().lineType(1), CTrazor::ltLine);
    EXPECT_EQ(engine().lineWidth(1), 3);
    EXPECT_EQ(engine().lineColor(1), QColor(Qt::darkGreen));
    plot.setBackgroundColor(Qt::darkBlue);
    EXPECT_EQ(engine().backgroundTop(), QColor(Qt::darkBlue));
    EXPECT_EQ(engine().tracerColour(), QColor(Qt::darkBlue));
    EXPECT_EQ(engine().labelColor(), QColor(Qt::darkBlue));
    QSettings settings;
    EXPECT_EQ(settings.value(kGroup + "plotdatacolor").value<QColor>(), QColor(Qt::darkGreen));
    EXPECT_EQ(settings.value(kGroup + "plotbackcolor").value<QColor>(), QColor(Qt::darkBlue));
}

// ----------------------------------------------------- window selection

TEST(PhaPlotSteps, PlotXToStepRaisesToWholePercentAndClamps)
{
    struct Case {
        int steps;
        double x;
        int step;
    };
    // The percent is rounded up, then scaled to steps and cut to a whole number: 20.3 becomes 21,
    // and 21 * 128 / 100 = 26.88 gives step 26. 4.296875 with 256 steps becomes 5, then 12.8, so
    // 12. The result is held within 1 to N: 100.2 becomes 101, then 129, and ends at 128. NaN
    // gives 1.
    const Case cases[] = {
        {128, 20.3, 26},    {128, 40.0, 51},  {256, 50.0, 128}, {256, 4.296875, 12}, {100, 37.0, 37},
        {128, 0.0, 1},      {128, -7.5, 1},   {128, 100.0, 128}, {128, 100.2, 128},   {512, 1e12, 512},
        {128, std::nan(""), 1},
    };
    for (const Case& c : cases) {
        Plot plot(nullptr);
        plot.setNumberOfSteps(c.steps);
        EXPECT_EQ(plot.stepAt(c.x), c.step) << c.steps << " " << c.x;
    }
}

TEST_F(PhaPlotTest, AShiftDragReportsTheWindowInEitherDirection)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    // Pixels whose plot x rounds up to 21 and 40 percent: steps 26 and 51.
    const QPoint low = at(20.5);
    const QPoint high = at(39.5);
    // A pixel covers a stretch of the axis, so the x it converts back to may differ from the one
    // asked for. These checks stop the test where the pixels would no longer lead to steps 26 and
    // 51.
    ASSERT_EQ(std::ceil(engine().WC2DCx(low.x())), 21.0);
    ASSERT_EQ(std::ceil(engine().WC2DCx(high.x())), 40.0);

    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);
    // The second round drags from right to left and must report the same order, the smaller step
    // first.
    for (const auto& [from, to] : {std::pair(low, high), std::pair(high, low)}) {
        press(from, Qt::ShiftModifier);
        EXPECT_TRUE(plot.isRoiSelecting());
        EXPECT_EQ(plot.cursor().shape(), Qt::SizeHorCursor);
        moveTo(to, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_GT(engine().getCurveSize(20), 10) << "the selection runs along the data";
        release(to, Qt::ShiftModifier);
        EXPECT_FALSE(plot.isRoiSelecting());
        EXPECT_EQ(engine().getCurveSize(20), 0);
        EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
    }
    ASSERT_EQ(picked.count(), 2);
    for (const QList<QVariant>& arguments : picked) {
        EXPECT_EQ(arguments.at(0).toInt(), 26);
        EXPECT_EQ(arguments.at(1).toInt(), 51);
    }
}

TEST_F(PhaPlotTest, SmallSelectionsReportNothing)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);
    // Widths of 0 and 1.5 percent are dropped in either direction, and 2.6 percent is reported.
    // The distance from the limit leaves room for the rounding to whole pixels.
    drag(at(30.0), at(30.0), Qt::ShiftModifier); // a Shift-click
    drag(at(30.0), at(31.5), Qt::ShiftModifier);
    drag(at(31.5), at(30.0), Qt::ShiftModifier);
    EXPECT_EQ(picked.count(), 0);
    EXPECT_FALSE(plot.isRoiSelecting());
    EXPECT_EQ(engine().getCurveSize(20), 0);
    drag(at(32.6), at(30.0), Qt::ShiftModifier); // just over 2 percent counts
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(PhaPlotTest, ASelectionEndingBeyondTheAxisIsClampedToTheSteps)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);
    // No move is sent between press and release, so the release position alone must set the other
    // end. 50.5 is raised to 51, and 51 * 128 / 100 = 65.28 gives step 65. The far ends are held
    // at 128 and 1.
    press(at(50.5), Qt::ShiftModifier);
    release(QPoint(kWidth - 1, at(50.0).y()), Qt::ShiftModifier);
    ASSERT_GT(engine().WC2DCx(kWidth - 1), 100.0);
    press(at(50.5), Qt::ShiftModifier);
    release(QPoint(0, at(50.0).y()), Qt::ShiftModifier);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(0), (QList<QVariant>{65, 128}));
    EXPECT_EQ(picked.at(1), (QList<QVariant>{1, 65}));
}

TEST_F(PhaPlotTest, DragsStartWithTheLeftButtonAndOneModifierOnly)
{
    // Each press up to the last is paired with its release, so that no button state carries over
    // into the next attempt. With Shift and Ctrl together neither kind of drag starts.
    press(at(30.0), Qt::ShiftModifier, Qt::RightButton);
    EXPECT_FALSE(plot.isRoiSelecting());
    release(at(30.0), Qt::ShiftModifier, Qt::RightButton);
    press(at(30.0), Qt::ControlModifier, Qt::MiddleButton);
    EXPECT_FALSE(plot.isZoomRectActive());
    release(at(30.0), Qt::ControlModifier, Qt::MiddleButton);
    press(at(30.0), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(plot.isRoiSelecting());
    EXPECT_FALSE(plot.isZoomRectActive());
    release(at(30.0), Qt::ShiftModifier | Qt::ControlModifier);
    // Outside the data area nothing starts.
    press(onXAxis(), Qt::ShiftModifier);
    EXPECT_FALSE(plot.isRoiSelecting());
}

TEST_F(PhaPlotTest, EscapeOrDoubleClickDropsTheSelection)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);

    press(at(20.5), Qt::ShiftModifier);
    moveTo(at(60.0), Qt::LeftButton, Qt::ShiftModifier);
    key(Qt::Key_Escape);
    EXPECT_FALSE(plot.isRoiSelecting());
    EXPECT_EQ(engine().getCurveSize(20), 0);
    // The button is still down when the selection is dropped, so its release arrives later. It
    // must not report a window, although the drag spanned about 40 percent; the signal count at
    // the end covers both ways of dropping.
    release(at(60.0), Qt::ShiftModifier);

    press(at(20.5), Qt::ShiftModifier);
    moveTo(at(60.0), Qt::LeftButton, Qt::ShiftModifier);
    doubleClick(at(60.0));
    EXPECT_FALSE(plot.isRoiSelecting());
    EXPECT_EQ(engine().getCurveSize(20), 0);
    release(at(60.0), Qt::ShiftModifier);
    EXPECT_EQ(picked.count(), 0);
}

TEST_F(PhaPlotTest, NewDataWaitWhileASelectionIsDragged)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    press(at(20.5), Qt::ShiftModifier);
    // Step 1 still shows the ramp's 1 and not 7, so the curve does not change under the mouse. The
    // test hands the vector over again after the release and does not check whether the earlier
    // one would be drawn by itself.
    plot.setPhaData(QVector<int>(512, 7));
    EXPECT_EQ(engine().yData(0, 1), 1.0);
    release(at(60.0), Qt::ShiftModifier);
    plot.setPhaData(QVector<int>(512, 7));
    EXPECT_EQ(engine().yData(0, 1), 7.0);
}

// ---------------------------------------------------------- context menu

TEST_F(PhaPlotTest, TheContextMenuHoldsItsEntriesInOrder)
{
    plot.setScaleType(1);
    // The menu has the plot as its parent but is owned by this pointer. It is destroyed at the end
    // of the test body, before the plot, and a QObject that is deleted first leaves its parent's
    // list, so it is not deleted twice.
    const std::unique_ptr<QMenu> menu = plot.buildContextMenu(at(50.0));
    EXPECT_EQ(menu->parent(), &plot);
    EXPECT_EQ(menuTexts(menu.get()), (QStringList{"ROI", "-", "Spectrum scale", "-", "Export plot image",
                                                "Export plot data", "-", "Select data color",
                                                "Select background color"}));
    EXPECT_EQ(menuTexts(findMenuEntry(menu.get(), "ROI")->menu()), (QStringList{"Set start", "Set end"}));
    QMenu* scale = findMenuEntry(menu.get(), "Spectrum scale")->menu();
    ASSERT_EQ(menuTexts(scale), (QStringList{"Lin", "Log", "Sqrt"}));
    for (QAction* action : scale->actions()) {
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), action->text() == "Log");
    }
}

TEST_F(PhaPlotTest, SetStartAndSetEndReportTheStepUnderTheRightClick)
{
    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);
    plot.setNumberOfSteps(256);
    // 49.5 is raised to 50 percent, which is step 128 of 256 and, after the change to 64 steps,
    // step 32. The signal carries -1 in the place of the limit that was not chosen.
    const QPoint middle = at(49.5);
    ASSERT_EQ(std::ceil(engine().WC2DCx(middle.x())), 50.0);
    const std::unique_ptr<QMenu> menu = plot.buildContextMenu(middle);
    findMenuEntry(menu.get(), "Set start")->trigger();
    findMenuEntry(menu.get(), "Set end")->trigger();
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(0), (QList<QVariant>{128, -1}));
    EXPECT_EQ(picked.at(1), (QList<QVariant>{-1, 128}));

    // The step is taken when the entry is chosen, with the steps then set.
    plot.setNumberOfSteps(64);
    findMenuEntry(menu.get(), "Set end")->trigger();
    EXPECT_EQ(picked.at(2), (QList<QVariant>{-1, 32}));
}

TEST_F(PhaPlotTest, EveryScaleEntryToggleSelectsItsOwnType)
{
    const std::unique_ptr<QMenu> menu = plot.buildContextMenu(at(50.0));
    // The entries do not exclude each other: Lin was ticked when the menu was built and keeps its
    // tick here. The next trigger therefore unticks it, so the type has to follow from the entry
    // chosen and not from its new check state.
    findMenuEntry(menu.get(), "Sqrt")->trigger();
    EXPECT_EQ(plot.currentScaleType(), 2);
    EXPECT_EQ(engine().yScaleType(), 2);
    findMenuEntry(menu.get(), "Lin")->trigger(); // the ticked entry: unticked, still Lin
    EXPECT_EQ(plot.currentScaleType(), 0);
    EXPECT_FALSE(findMenuEntry(menu.get(), "Lin")->isChecked());
    EXPECT_EQ(QSettings().value(kGroup + "scaleType").toInt(), 0);
}

TEST_F(PhaPlotTest, TheContextMenuEndsADragAndOnlyOpensInTheDataArea)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    QSignalSpy picked(&plot, &Plot::updateROIlimitsFromPlot);
    press(at(20.5), Qt::ShiftModifier);
    moveTo(at(60.0), Qt::LeftButton, Qt::ShiftModifier);
    // The left button is still held when the menu opens. The drag has to end here completely, with
    // the curve, tracer and cursor back to normal, because the left release that comes afterwards
    // must report nothing.
    press(at(60.0), Qt::ShiftModifier, Qt::RightButton);
    EXPECT_TRUE(contextMenuShown(at(60.0)));
    EXPECT_FALSE(plot.isRoiSelecting());
    EXPECT_EQ(engine().getCurveSize(20), 0);
    EXPECT_TRUE(plot.isTracerFollowing());
    EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
    release(at(60.0), Qt::ShiftModifier);
    EXPECT_EQ(picked.count(), 0);

    press(at(20.5), Qt::ControlModifier);
    ASSERT_TRUE(plot.isZoomRectActive());
    EXPECT_TRUE(contextMenuShown(at(20.5)));
    EXPECT_FALSE(plot.isZoomRectActive());

    EXPECT_FALSE(contextMenuShown(onXAxis()));
    EXPECT_TRUE(plot.findChildren<QMenu*>().isEmpty()) << "menus are deleted after use";
}

// ---------------------------------------------------- zoom and scrolling

TEST_F(PhaPlotTest, AZoomRectangleZoomsOnlyWhenLargeEnough)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    const QRect area = dataRect();
    // One percent wide and two pixels high, which is too small for a zoom. Even so, the drag has
    // to give back the tracer and the cursor.
    const QPoint smallEnd = at(21.0) + QPoint(0, -2);
    drag(at(20.0), smallEnd, Qt::ControlModifier);
    EXPECT_EQ(engine().xScaleMin(), 0.0);
    EXPECT_EQ(engine().xScaleMax(), 100.0);
    EXPECT_TRUE(plot.isFullView());
    EXPECT_TRUE(plot.isTracerFollowing());
    EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);

    const QPoint first(at(20.0).x(), area.top() + area.height() / 4);
    const QPoint second(at(60.0).x(), area.bottom() - area.height() / 4);
    // The corners are converted before the drag, because the zoom changes the scales and the same
    // pixels would then give other values. The drag runs from the lower right to the upper left,
    // so the ends have to be sorted too.
    const double x0 = engine().WC2DCx(first.x());
    const double x1 = engine().WC2DCx(second.x());
    const double yTop = engine().WC2DCy(first.y());
    const double yBottom = engine().WC2DCy(second.y());
    press(second, Qt::ControlModifier);
    EXPECT_EQ(plot.cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(plot.isTracerFollowing());
    moveTo(first, Qt::LeftButton, Qt::ControlModifier);
    release(first, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(engine().xScaleMin(), x0);
    EXPECT_DOUBLE_EQ(engine().xScaleMax(), x1);
    EXPECT_DOUBLE_EQ(engine().yScaleMin(), yBottom);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), yTop);
    EXPECT_FALSE(plot.isFullView());
    EXPECT_TRUE(plot.isAutoY());
}

TEST_F(PhaPlotTest, TheXAxisWheelPansOnlyOutOfTheFullView)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    wheel(onXAxis(), 120);
    EXPECT_EQ(engine().xScaleMin(), 0.0);
    EXPECT_EQ(engine().xScaleMax(), 100.0);

    const QRect area = dataRect();
    // The pan needs a range that leaves room on both sides, so the view is first zoomed to about
    // 30 to 60 percent.
    drag(QPoint(at(30.0).x(), area.top() + 5), QPoint(at(60.0).x(), area.bottom() - 5), Qt::ControlModifier);
    ASSERT_FALSE(plot.isFullView());
    const double low = engine().xScaleMin();
    const double high = engine().xScaleMax();
    wheel(onXAxis(), -120); // 12 percent toward higher levels, rounded outward
    EXPECT_EQ(engine().xScaleMin(), std::floor(low + 12.0));
    EXPECT_EQ(engine().xScaleMax(), std::ceil(high + 12.0));
    // With y following the data, the pan starts y at the smallest count shown.
    EXPECT_EQ(engine().yScaleMin(), std::ceil(engine().xScaleMin() * 128 / 100));

    // Far more notches than needed in either direction: the range stops at 100 and at 0 and does
    // not leave the axis.
    for (int i = 0; i < 10; ++i)
        wheel(onXAxis(), -120);
    EXPECT_EQ(engine().xScaleMax(), 100.0);
    for (int i = 0; i < 20; ++i)
        wheel(onXAxis(), 120);
    EXPECT_EQ(engine().xScaleMin(), 0.0);

    // A fine wheel step that moves less than two whole percent does nothing.
    const double before = engine().xScaleMax();
    // A delta of 8 is a fifteenth of a notch, so it would move the view by 12 / 15 = 0.8 percent.
    wheel(onXAxis(), -8);
    EXPECT_EQ(engine().xScaleMax(), before);
}

TEST_F(PhaPlotTest, CtrlWheelZoomsXAroundTheMouse)
{
    plot.setNumberOfSteps(128);
    plot.setPhaData(ramp(512));
    // The move without a button puts the tracer on a data point, 64 * 100 / 128 = 50, which is the
    // fixed point of the zoom. One notch draws each end in by a tenth of its distance: 0 becomes 5
    // and 100 becomes 95. A delta of 0 changes nothing.
    moveTo(at(50.0), Qt::NoButton);
    ASSERT_EQ(engine().tracerX(), 50.0); // the point of step 64
    wheel(at(50.0), 0, Qt::ControlModifier);
    EXPECT_TRUE(plot.isFullView());
    wheel(at(50.0), 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(engine().xScaleMin(), 5.0);
    EXPECT_DOUBLE_EQ(engine().xScaleMax(), 95.0);
    EXPECT_FALSE(plot.isFullView());
    // Zooming out stops at the ends of the range.
    for (int i = 0; i < 5; ++i)
        wheel(at(50.0), -240, Qt::ControlModifier);
    EXPECT_EQ(engine().xScaleMin(), 0.0);
    EXPECT_EQ(engine().xScaleMax(), 100.0);
}

TEST_F(PhaPlotTest, TheWheelZoomsY)
{
    const QVector<int> counts = showOnePeak();
    ASSERT_DOUBLE_EQ(engine().yScaleMax(), 1100.0);

    // Less than a full notch of 120 does nothing and leaves y following the data. A notch in
    // multiplies the top by 0.9, a notch out by 1.1: 1100 becomes 990 and then 1089, so the two do
    // not cancel out.
    wheel(at(50.0), 64); // a fine-grained wheel
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1100.0);
    EXPECT_TRUE(plot.isAutoY());
    wheel(at(50.0), 120);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 990.0);
    wheel(onYAxis(), -120);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1089.0);
    EXPECT_FALSE(plot.isAutoY());
    plot.setPhaData(counts);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1089.0) << "new data keep a zoomed y";

    // Set on the engine directly to reach the lower limit at once. Another notch would take the
    // top to 0.945, and the scale is left as it is.
    engine().setYScale(0.0, 1.05);
    wheel(at(50.0), 120);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1.05);
}

TEST_F(PhaPlotTest, DoubleClicksRescaleByTheAreaClicked)
{
    showOnePeak();
    wheel(at(50.0), 120);
    ASSERT_FALSE(plot.isAutoY());

    // A double click on the y axis brings back the y range alone, and one on the x axis the x
    // range alone. Neither counts as the full view; that takes a double click in the data area,
    // which resets both. The x range then ends at 101, not at the 100 of a new plot.
    doubleClick(onYAxis());
    EXPECT_TRUE(plot.isAutoY());
    EXPECT_FALSE(plot.isFullView());
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1100.0);
    EXPECT_EQ(engine().xScaleMax(), 100.0);

    doubleClick(onXAxis());
    EXPECT_EQ(engine().xScaleMin(), 0.0);
    EXPECT_EQ(engine().xScaleMax(), 101.0);
    EXPECT_FALSE(plot.isFullView());

    wheel(at(50.0), 120);
    engine().setXScale(10.0, 20.0);
    doubleClick(dataRect().center());
    EXPECT_TRUE(plot.isFullView());
    EXPECT_TRUE(plot.isAutoY());
    EXPECT_EQ(engine().xScaleMax(), 101.0);
    EXPECT_DOUBLE_EQ(engine().yScaleMax(), 1100.0);
}

TEST_F(PhaPlotTest, TheColourEntriesStartFromTheStoredColourAndApplyTheChoice)
{
    QSettings().setValue(kGroup + "plotbackcolor", QColor(Qt::gray));
    const std::unique_ptr<QMenu> menu = plot.buildContextMenu(at(50.0));
    struct Case {
        const char* entry;
        QColor expectedStart;
        bool accept;
    };
    // The rows build on each other. No data colour is stored at first, so that dialog starts from
    // white although the curve is drawn black. The second row stores dark cyan, which is where the
    // third one has to start.
    const Case cases[] = {
        {"Select data color", Qt::white, true},
        {"Select background color", Qt::gray, true},
        {"Select background color", Qt::darkCyan, false},
    };
    for (const Case& c : cases) {
        QColor start;
        // The handler is set up before the entry is triggered, since it has to act while the
        // dialog is open. It writes start by reference, which is read once trigger() has returned.
        whenModal<QColorDialog>([&](QColorDialog* dialog) {
            start = dialog->currentColor();
            dialog->setCurrentColor(Qt::darkCyan);
            c.accept ? dialog->accept() : dialog->reject();
        });
        findMenuEntry(menu.get(), c.entry)->trigger();
        EXPECT_EQ(start, c.expectedStart) << c.entry;
    }
    EXPECT_EQ(engine().lineColor(1), QColor(Qt::darkCyan));
    EXPECT_EQ(engine().backgroundTop(), QColor(Qt::darkCyan));
    EXPECT_EQ(QSettings().value(kGroup + "plotbackcolor").value<QColor>(), QColor(Qt::darkCyan));
    EXPECT_TRUE(plot.findChildren<QColorDialog*>().isEmpty());
}

TEST_F(PhaPlotTest, TheZoomRectangleIsPaintedOverThePlot)
{
    const QRect area = dataRect();
    const QPoint first(area.left() + 50, area.top() + 40);
    const QPoint second(area.left() + 150, area.top() + 120);
    press(first, Qt::ControlModifier);
    moveTo(second, Qt::LeftButton, Qt::ControlModifier);
    // The picture is taken with the button still down, as the rectangle exists only during the
    // drag. Widget positions are used as picture positions, which holds at a device pixel ratio of
    // 1.
    const QImage image = plot.grab().toImage();
    int tinted = 0;
    for (int y = first.y() + 2; y < second.y() - 2; ++y)
        for (int x = first.x() + 2; x < second.x() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            tinted += c.blue() > c.red() + 10 ? 1 : 0;
        }
    // Leaving out 2 pixels at each border, the 100 by 80 rectangle has 96 * 76 = 7296 pixels
    // inside. Half of them is enough, so other things drawn there do not matter. The background is
    // white, with equal red and blue, so a surplus of blue marks the tint.
    EXPECT_GT(tinted, 96 * 76 / 2);
    const QColor outside = image.pixelColor(second + QPoint(30, 30));
    EXPECT_LE(outside.blue(), outside.red() + 10);
}

} // namespace
