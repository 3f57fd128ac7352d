// Preferences that the live spectrum plot reads when it is built, and its
// colour setters.
#include "tests/acquisition/plots/spectrumplotfixture.h"

#include <QSettings>

namespace {

using SpectrumPlotSettings = SpectrumPlotTest;

// The baseline for the other tests here: a value they store proves something only where it differs
// from the one listed in this test.
TEST_F(SpectrumPlotSettings, EmptyStoreGivesThePlainLook)
{
    CTrazor& e = engine();
    EXPECT_EQ(plot->getXMode(), 0);
    EXPECT_EQ(e.xAxisType(), CTrazor::xatChannel);
    EXPECT_EQ(e.xAxisTitle(), "Channel");
    EXPECT_EQ(plot->getYMode(), 0);
    EXPECT_EQ(e.yAxisTitle(), "Counts");
    EXPECT_EQ(e.yAxisType(), CTrazor::yatCounts);
    EXPECT_EQ(plot->getScaleType(), 0);
    EXPECT_EQ(e.yScaleType(), CTrazor::stLinear);
    // Unit 3 is seconds. It is set even though the axis shows channels.
    EXPECT_EQ(plot->getTimeUnit(), 3);
    EXPECT_EQ(e.fontSize(), 10);
    EXPECT_FALSE(e.isFrame());
    EXPECT_FALSE(e.isXGridsOn());
    EXPECT_FALSE(e.isYGridsOn());
    EXPECT_EQ(e.backgroundTop(), QColor(Qt::white));
    EXPECT_EQ(e.backgroundBottom(), QColor(Qt::white));
    // Curve 4 is the spectrum, and tracer 0 below is the cursor bound to it.
    EXPECT_EQ(e.lineType(4), CTrazor::ltLine);
    EXPECT_EQ(e.lineColor(4), QColor(Qt::black));
    EXPECT_EQ(e.lineWidth(4), 1);
    EXPECT_EQ(e.markerType(4), CTrazor::mtNone);
    EXPECT_TRUE(e.isTracerEnabled(0));
    EXPECT_EQ(e.tracerMarkerType(0), CTrazor::mtVerticalLine);
    EXPECT_EQ(e.tracerLabelKind(0), CTrazor::mlValues);
    EXPECT_EQ(e.tracerCurve(0), 4);
    EXPECT_EQ(e.tracerColour(0), QColor(Qt::red));
    EXPECT_EQ(e.roiMarkerCurve(), 20);
    // The default cursor type, which goes with the vertical line marker checked above.
    EXPECT_EQ(plot->getCursorType(), 3);
    EXPECT_TRUE(plot->isCursorFollowingMouse());
    EXPECT_EQ(plot->tracerStates(), (std::map<int, bool>{{0, true}}));
    EXPECT_EQ(plot->backgroundColor, QColor(Qt::white));
    EXPECT_EQ(plot->dataColor, QColor(Qt::black));
    // One channel lasts 3 s, which scales the time axis: the channel range -0.5 to 8192.5 becomes
    // -1.5 to 24577.5 s in the next test.
    EXPECT_EQ(plot->dwellTime, 3.0);
    EXPECT_FALSE(plot->sizeHint().isValid());
    EXPECT_EQ(plot->focusPolicy(), Qt::StrongFocus);
    // Without mouse tracking Qt reports moves only while a button is held, and the cursor could
    // not follow the mouse.
    EXPECT_TRUE(plot->hasMouseTracking());
}

TEST_F(SpectrumPlotSettings, StoredPreferencesAreAppliedAtConstruction)
{
    QSettings settings;
    settings.setValue("preferences/spectrumplot/xScale", 1);
    settings.setValue("preferences/spectrumplot/yScale", 1);
    settings.setValue("preferences/spectrumplot/fontsize", 14);
    settings.setValue("preferences/spectrumplot/framedplot", true);
    settings.setValue("preferences/spectrumplot/grids", true);
    settings.setValue("preferences/spectrumplot/backcolor1", QColor(10, 20, 30));
    settings.setValue("preferences/spectrumplot/backcolor2", QColor(40, 50, 60));
    settings.setValue("preferences/spectrumplot/scaleType", 2);
    settings.setValue("preferences/spectrumplot/cursors/color", QColor(0, 128, 0));
    settings.setValue("preferences/spectrumplot/cursors/angle", 30.0);
    settings.setValue("preferences/spectrumplot/cursors/ROIselectionMode", 1);
    settings.setValue("preferences/spectrumplot/cursors/zoomMode", 1);
    settings.setValue("preferences/spectrumplot/spectrum/markers/type", 3);
    settings.setValue("preferences/spectrumplot/spectrum/markers/size", 4);
    settings.setValue("preferences/spectrumplot/spectrum/markers/color", QColor(1, 2, 3));
    settings.setValue("preferences/spectrumplot/spectrum/line/size", 2);
    settings.setValue("preferences/spectrumplot/spectrum/line/color", QColor(4, 5, 6));
    // The plot from SetUp was built before these values were written, so a second one is needed to
    // read them.
    makePlot();

    // Fetched after makePlot() so that it refers to the engine of the new plot.
    CTrazor& e = engine();
    EXPECT_EQ(plot->getXMode(), 1);
    EXPECT_EQ(e.xAxisType(), CTrazor::xatTime);
    EXPECT_EQ(e.xAxisTitle(), "Time [s]");
    EXPECT_EQ(e.xAxisFixPrecsion(), 1);
    EXPECT_EQ(e.xAxisDataFactor(), 1.0);
    EXPECT_EQ(plot->getYMode(), 1);
    EXPECT_EQ(e.yAxisTitle(), "Calibrated");
    EXPECT_EQ(e.fontSize(), 14);
    EXPECT_TRUE(e.isFrame());
    // The single "grids" key switches the lines of both axes.
    EXPECT_TRUE(e.isXGridsOn());
    EXPECT_TRUE(e.isYGridsOn());
    // The two background keys are separate: the first colours the top and the second the bottom.
    EXPECT_EQ(e.backgroundTop(), QColor(10, 20, 30));
    EXPECT_EQ(e.backgroundBottom(), QColor(40, 50, 60));
    EXPECT_EQ(plot->getScaleType(), 2);
    EXPECT_EQ(e.yScaleType(), CTrazor::stSquareRoot);
    EXPECT_EQ(e.tracerColour(0), QColor(0, 128, 0));
    EXPECT_EQ(e.tracerRotationAngle(), 30.0);
    EXPECT_EQ(plot->getRoiSelectionMode(), 1);
    EXPECT_EQ(plot->getZoomMode(), 1);
    EXPECT_EQ(e.markerType(4), 3);
    EXPECT_EQ(e.markerSize(4), 4);
    EXPECT_EQ(e.markerColor(4), QColor(1, 2, 3));
    EXPECT_EQ(e.lineType(4), CTrazor::ltLine);
    EXPECT_EQ(e.lineWidth(4), 2);
    EXPECT_EQ(e.lineColor(4), QColor(4, 5, 6));
    // The members keep their defaults until a setter runs.
    EXPECT_EQ(plot->backgroundColor, QColor(Qt::white));
    EXPECT_EQ(plot->dataColor, QColor(Qt::black));
    // The time axis of a new plot always starts in seconds; the view follows.
    expectXScale(-1.5, 24577.5);
}

TEST_F(SpectrumPlotSettings, StoredCursorTypeGivesTheTracerMarker)
{
    // Each row is the stored value, the cursor type the plot reports and the engine's marker
    // number. A stored 0 becomes type 3, the same as with no key at all. 6 and -1 are reported
    // unchanged but give marker 0.
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 3, 12}, {1, 1, 5}, {2, 2, 10}, {3, 3, 12}, {4, 4, 13}, {5, 5, 14}, {6, 6, 0}, {-1, -1, 0}};
    for (const auto& [stored, cursorType, marker] : cases) {
        QSettings().setValue("preferences/spectrumplot/cursors/type", stored);
        // The type is read at construction, so every row needs a new plot.
        makePlot();
        EXPECT_EQ(plot->getCursorType(), cursorType) << stored;
        EXPECT_EQ(engine().tracerMarkerType(0), marker) << stored;
    }
}

TEST_F(SpectrumPlotSettings, UnknownAxisModeLeavesTheAxisAsTheEngineHasIt)
{
    // A bare engine supplies the expected title and type, so the test does not depend on what
    // those defaults are.
    CTrazor untouched;
    QSettings().setValue("preferences/spectrumplot/xScale", 2);
    makePlot();
    // The unknown mode is still reported as stored, although no axis was set up for it.
    EXPECT_EQ(plot->getXMode(), 2);
    EXPECT_EQ(engine().xAxisTitle(), untouched.xAxisTitle());
    EXPECT_EQ(engine().xAxisType(), untouched.xAxisType());
}

TEST_F(SpectrumPlotSettings, DataColourKeepsTheStoredWidthAndTheMarkers)
{
    // Stored before makePlot(), because the marker type is picked up at construction.
    QSettings().setValue("preferences/spectrumplot/spectrum/markers/type", 3);
    makePlot();
    // Written after construction on purpose. The plot was built with width 1, so the 3 expected
    // below shows that setDataColor() reads the width from the settings when it is called.
    QSettings().setValue("preferences/spectrumplot/spectrum/line/size", 3);
    plot->setDataColor(QColor(200, 0, 0));
    EXPECT_EQ(plot->dataColor, QColor(200, 0, 0));
    EXPECT_EQ(engine().lineColor(4), QColor(200, 0, 0));
    EXPECT_EQ(engine().lineWidth(4), 3);
    EXPECT_EQ(engine().lineType(4), CTrazor::ltLine);
    // Setting the line colour must not reset the marker type given at construction.
    EXPECT_EQ(engine().markerType(4), 3);
}

TEST_F(SpectrumPlotSettings, BackgroundColourGoesToBackgroundTracerAndLabelsOnly)
{
    plot->setBackgroundColor(QColor(0, 0, 80));
    EXPECT_EQ(plot->backgroundColor, QColor(0, 0, 80));
    EXPECT_EQ(engine().backgroundTop(), QColor(0, 0, 80));
    // One colour goes to both ends, so a two-colour background becomes plain.
    EXPECT_EQ(engine().backgroundBottom(), QColor(0, 0, 80));
    EXPECT_EQ(engine().tracerColour(0), QColor(0, 0, 80));
    EXPECT_EQ(engine().labelColor(), QColor(0, 0, 80));
    // The setter must not touch the store. The colour keys used in these tests all contain
    // "color", so a case-insensitive filter would find any of them had it been written.
    EXPECT_TRUE(QSettings().allKeys().filter("color", Qt::CaseInsensitive).isEmpty());
}

} // namespace
