// The ROI curves and labels on the engine, and the texts and showing of the
// ROI info balloon.
#include "tests/analysis/plot/roiplotfixture.h"

#include "analysis/plot/roicurves.h"
#include "analysis/plot/roidialogs.h"
#include "analysis/plot/roiinfo.h"
#include "analysis/plot/roilist.h"
#include "trazor/ctrazor.h"

#include <QTextEdit>

#include <random>

namespace {

// Ten points at channels 100..109 with counts 10 i.
struct TenPoints {
    // Point index and channel differ by 100, so code that mixes up the two cannot give the
    // expected curves.
    std::vector<uint32_t> channels{100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    std::vector<uint32_t> counts{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
};

// Reads as many points as the engine reports, so comparing the result with a literal vector checks
// the curve's length along with its values.
std::vector<double> yOf(const CTrazor& engine, int curve)
{
    std::vector<double> y;
    for (int i = 0; i < engine.getCurveSize(curve); ++i)
        y.push_back(engine.yData(i, curve));
    return y;
}

std::vector<double> xOf(const CTrazor& engine, int curve)
{
    std::vector<double> x;
    for (int i = 0; i < engine.getCurveSize(curve); ++i)
        x.push_back(engine.xData(i, curve));
    return x;
}

// ROI A over points 2..4 with a background line and a fit; ROI B over 7..8
// with a background of one value and no fit.
std::vector<RoiRecord> twoRois(const TenPoints& data)
{
    // The numbers given to roiOver are point indices with both ends included: points 2..4 are
    // channels 102..104. The background and fit vectors count from the ROI's first point, so the
    // background is 1 at point 2 and 3 at point 4.
    RoiRecord a = roiOver(data.channels, 2, 4);
    a.backgroundData = {1, 2, 3};
    a.fitData = {5, 6, 7};
    RoiRecord b = roiOver(data.channels, 7, 8);
    // One background value for an ROI of two points is deliberate: point 7 gets the 4, and point 8
    // has to be drawn as if it lay outside.
    b.backgroundData = {4};
    return {a, b};
}

struct UnitsCase {
    const char* name;
    PlotUnits units;
};

// Curve 7 takes the counts inside the ROIs, curve 8 their background and curve 10 their fit. Each
// holds one point per spectrum point, and what has no value there gets the outside value.
TEST(RoiCurves, OneValuePerPointInDisplayUnitsAndBelowTheAxisElsewhere)
{
    const TenPoints data;
    const std::vector<RoiRecord> rois = twoRois(data);
    PlotUnits calibrated;
    // With this calibration a count of 20 is drawn at -5 + 2 x 20 = 35. The outside value is
    // already in display units and must not be converted again: -123.5 would otherwise turn into
    // -252.
    calibrated.yMode = 1;
    calibrated.intercept = -5.0;
    calibrated.slope = 2.0;
    PlotUnits time;
    // Only the x values change in this case; the y values stay plain counts.
    time.xMode = 1;
    time.timeUnit = 3;
    time.secondsPerChannel = 0.5;
    const UnitsCase cases[] = {{"channels and counts", PlotUnits()}, {"calibrated", calibrated}, {"time", time}};
    for (const UnitsCase& c : cases) {
        CTrazor engine;
        // Curve 4 is emptied first, so the points compared below come from rebuild() alone and not
        // from a spectrum in the engine.
        engine.setCurveData(nullptr, nullptr, 0, 4);
        RoiCurves curves;
        // Outside the ROIs the value the plot gives as below its axis.
        const double o = -123.5;
        curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, c.units, o});
        const auto y = [&c](double count) { return c.units.yOfCount(count); };
        EXPECT_EQ(yOf(engine, 7), (std::vector<double>{o, o, y(20), y(30), y(40), o, o, y(70), y(80), o})) << c.name;
        // Point 8 belongs to ROI B but has no background value, so it gets the outside value
        // although curve 7 shows its count.
        EXPECT_EQ(yOf(engine, 8), (std::vector<double>{o, o, y(1), y(2), y(3), o, o, y(4), o, o})) << c.name;
        // ROI B has no fit. Because ROI A has one, the curve still runs over all ten points, with
        // B's points at the outside value.
        EXPECT_EQ(yOf(engine, 10), (std::vector<double>{o, o, y(5), y(6), y(7), o, o, o, o, o})) << c.name;
        std::vector<double> x;
        for (uint32_t channel : data.channels)
            x.push_back(c.units.xOfChannel(channel));
        // The x values cover every point, also those outside the ROIs, since the curves run on
        // between them.
        EXPECT_EQ(xOf(engine, 7), x) << c.name;
        EXPECT_EQ(xOf(engine, 10), x) << c.name;
    }
}

TEST(RoiCurves, TheFitCurveOnlyWithFitDataAndNothingWithoutRois)
{
    const TenPoints data;
    CTrazor engine;
    RoiCurves curves;
    std::vector<RoiRecord> rois = twoRois(data);
    // This was the only fit, so curve 10 must get no points at all instead of ten points at the
    // outside value.
    rois[0].fitData.clear();
    curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, PlotUnits(), -1.0});
    EXPECT_EQ(engine.getCurveSize(7), 10);
    EXPECT_EQ(engine.getCurveSize(10), 0);

    // A later ROI shows where two overlap.
    rois.push_back(roiOver(data.channels, 3, 8));
    // Points 3..8 are six, one value for each. The new ROI covers part of A (points 3 and 4) and
    // all of B.
    rois.back().backgroundData = std::vector<double>(6, 9.0);
    curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, PlotUnits(), -1.0});
    // The order in the list decides who wins: point 2 keeps the 1 of ROI A, points 3 and 4 go from
    // 2 and 3 to 9, and point 7 goes from 4 to 9.
    EXPECT_EQ(yOf(engine, 8), (std::vector<double>{-1, -1, 1, 9, 9, 9, 9, 9, 9, -1}));

    // Puts a point into curve 101 by hand, so that the size 0 expected below proves that the
    // rebuild cleared it and not that it was empty before.
    engine.addCurveData(1.0, 1.0, 101);
    rois.clear();
    curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, PlotUnits(), -1.0});
    for (int curve : {7, 8, 10, 101, 103})
        EXPECT_EQ(engine.getCurveSize(curve), 0) << curve;
}

// Two engines are compared after each change: one lives through all steps and is updated only by
// redraw(), the other is new and built by rebuild(). A point that redraw() misses stays wrong in
// the first engine and shows up as a difference.
TEST(RoiCurves, RedrawingAStretchGivesWhatARebuildGives)
{
    // 2000 points; five ROIs, moved, refitted in shape, deleted and added at
    // random, each change redrawn over its stretches before and after.
    std::vector<uint32_t> channels(2000);
    std::vector<uint32_t> counts(2000);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // Channels go up in twos, so an index taken for a channel lands on the wrong point.
        channels[i] = static_cast<uint32_t>(i * 2);
        counts[i] = static_cast<uint32_t>((i * 37) % 101);
    }
    // The fixed seed gives the same sequence on every run, so the step named in a failure can be
    // reached again.
    std::mt19937 random(17);
    // Background and fit are constant over an ROI but drawn anew for each one, so leftovers of a
    // former ROI usually differ from what replaces them. About half the ROIs get no fit, which
    // makes curve 10 gain and lose stretches.
    const auto makeRoi = [&](int start, int end) {
        RoiRecord roi = roiOver(channels, start, end);
        roi.backgroundData = std::vector<double>(static_cast<std::size_t>(end - start + 1), random() % 50);
        if (random() % 2)
            roi.fitData = std::vector<double>(static_cast<std::size_t>(end - start + 1), random() % 80);
        return roi;
    };
    std::vector<RoiRecord> rois;
    // The first five ROIs lie apart, at points 0..50, 400..450 and so on up to 1600..1650.
    // Overlaps come only from the random steps.
    for (int k = 0; k < 5; ++k)
        rois.push_back(makeRoi(k * 400, k * 400 + 50));
    CTrazor engine;
    engine.setCurveData(nullptr, nullptr, 0, 4);
    RoiCurves curves;
    curves.rebuild(engine, RoiCurveData{rois, channels, counts, PlotUnits(), -1.0});
    for (int step = 0; step < 200; ++step) {
        std::vector<PointRange> changed;
        const std::size_t k = random() % rois.size();
        // The old stretch has to be noted before the record is erased or replaced. Without it the
        // points the ROI leaves behind would never be redrawn.
        changed.push_back({rois[k].startIndex, rois[k].endIndex});
        const int start = static_cast<int>(random() % 1990);
        // Keeps the ROI inside the 2000 points: start is at most 1989, so the divisor is at least
        // 8, and end is at most start + 2 + (1996 - start) = 1998. The shortest ROI has three
        // points, the longest 302.
        const int end = start + 2 + static_cast<int>(random() % std::min<unsigned>(300, 1997 - start));
        // One step in four deletes, one adds, and the other two replace an ROI. Added and replaced
        // ROIs may overlap others, so redrawing a stretch also has to bring back the neighbours
        // that reach into it.
        switch (random() % 4) {
        case 0:
            rois.erase(rois.begin() + static_cast<long>(k));
            break;
        case 1:
            rois.push_back(makeRoi(start, end));
            changed.push_back({start, end});
            break;
        default:
            rois[k] = makeRoi(start, end);
            changed.push_back({start, end});
            break;
        }
        // An empty list would make the next random() % rois.size() a division by zero.
        if (rois.empty())
            rois.push_back(makeRoi(10, 20));
        // Reported in every step, as the ROI put into an empty list lies here. In the other steps
        // it checks that redrawing an unchanged stretch alters nothing.
        changed.push_back({10, 20});
        // The units, the channels and the outside value are the same as in the rebuild before the
        // loop, so nothing but the given stretches asks for new points.
        curves.redraw(engine, RoiCurveData{rois, channels, counts, PlotUnits(), -1.0}, changed);

        CTrazor fresh;
        fresh.setCurveData(nullptr, nullptr, 0, 4);
        RoiCurves rebuilt;
        rebuilt.rebuild(fresh, RoiCurveData{rois, channels, counts, PlotUnits(), -1.0});
        // ASSERT ends the test at the first difference, because the engine is carried on and each
        // later step would only repeat it.
        for (int curve : {7, 8, 10})
            ASSERT_EQ(yOf(engine, curve), yOf(fresh, curve)) << "step " << step << ", curve " << curve;
        // The extremes must agree as well as the points: after the ROI with the highest background
        // is deleted, its maximum must not live on in the redrawn engine. Both pairs start at 0,
        // so values left unset compare equal.
        double low = 0, high = 0, freshLow = 0, freshHigh = 0;
        ASSERT_EQ(engine.getYminmax(&low, &high, 8), fresh.getYminmax(&freshLow, &freshHigh, 8));
        EXPECT_EQ(low, freshLow) << step;
        EXPECT_EQ(high, freshHigh) << step;
    }
}

// Each redraw() below gets an empty list of stretches, yet has to renew every point, because
// something other than the ROIs has changed since the last call.
TEST(RoiCurves, OtherDataUnitsOrAxisRebuildInsteadOfRedrawing)
{
    TenPoints data;
    std::vector<RoiRecord> rois = twoRois(data);
    CTrazor engine;
    RoiCurves curves;
    curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, PlotUnits(), -1.0});
    PlotUnits calibrated;
    calibrated.yMode = 1;
    // The slope keeps its default of 1, so one count below zero is drawn at 100 + 1 x (-1) = 99.
    calibrated.intercept = 100.0;
    curves.redraw(engine, RoiCurveData{rois, data.channels, data.counts, calibrated, calibrated.yOfCount(-1.0)}, {});
    EXPECT_EQ(engine.yData(0, 7), 99.0) << "all points in the new units";
    // One more point with the same ROIs and units: the number of points alone must be enough to
    // bring about the rebuild.
    data.channels.push_back(110);
    data.counts.push_back(100);
    curves.redraw(engine, RoiCurveData{rois, data.channels, data.counts, calibrated, calibrated.yOfCount(-1.0)}, {});
    EXPECT_EQ(engine.getCurveSize(7), 11);
    // The axis moved (another scale type on a falling calibration).
    curves.redraw(engine, RoiCurveData{rois, data.channels, data.counts, calibrated, 50.0}, {});
    // Units and data are those of the last call; only the outside value went from 99 to 50.
    EXPECT_EQ(engine.yData(0, 7), 50.0) << "every point outside the ROIs below the new axis";
    // Point 10 is the one appended above, so the renewed value reaches the new end of the curve
    // too.
    EXPECT_EQ(engine.yData(10, 7), 50.0);
}

// A label appears only when the centroid lies strictly inside the limits. The number in its text
// is the ROI's place in the whole list plus one, so an ROI without a label leaves a gap in the
// numbers.
TEST(RoiCurves, LabelsAtTheCentroidsThatLieInsideTheirRoi)
{
    const TenPoints data;
    std::vector<RoiRecord> rois = twoRois(data);
    rois[0].fitCentroid = 103.4; // inside 102..104, between two channels
    rois[0].label = "Peak";
    rois[1].fitCentroid = 108; // the end channel: outside
    RoiRecord atZero;          // a rejected fit leaves the centroid 0 ...
    // The limits are set by hand, as the data begin at channel 100 and roiOver could not give an
    // ROI from channel 0.
    atZero.startIndex = 0;
    atZero.endIndex = 3;
    atZero.startChannel = 0; // ... which passes the test for an ROI from channel 0
    atZero.endChannel = 3;
    rois.push_back(atZero);
    CTrazor engine;
    std::vector<double> x(10), y(10);
    for (int i = 0; i < 10; ++i) {
        x[static_cast<std::size_t>(i)] = data.channels[static_cast<std::size_t>(i)];
        y[static_cast<std::size_t>(i)] = data.counts[static_cast<std::size_t>(i)];
    }
    // The spectrum has to be in curve 4 before the rebuild, since the labels take their height
    // from it.
    engine.setCurveData(x.data(), y.data(), 10, 4);
    RoiCurves curves;
    curves.rebuild(engine, RoiCurveData{rois, data.channels, data.counts, PlotUnits(), -1.0});
    // ROI-2 is missing because its centroid 108 equals its end channel. The third ROI is still
    // called ROI-3, and 103.4 is written as a whole channel.
    EXPECT_EQ(engine.customLabels(103), (QStringList{"ROI-1: Peak [103]", "ROI-3 [0]"}));
    EXPECT_EQ(xOf(engine, 103), (std::vector<double>{103.4, 0.0}));
    // The height is the count at channel 103. A value interpolated at 103.4 would be 34.
    EXPECT_EQ(engine.yData(0, 103), 30.0) << "at the spectrum's y";

    PlotUnits time;
    time.xMode = 1;
    time.timeUnit = 4; // minutes
    time.secondsPerChannel = 30.0;
    // 103.4 channels x 30 s = 3102 s = 51.70 minutes. On the time axis the label has two decimals,
    // on the channel axis none.
    EXPECT_EQ(RoiCurves::labelText(rois[0], 0, time), "ROI-1: Peak [51.70]");
    // labelText() only writes the text. It does so for a centroid on the limit too; the choice of
    // which ROIs get a label is made elsewhere.
    EXPECT_EQ(RoiCurves::labelText(rois[1], 6, PlotUnits()), "ROI-7 [108]");
}

// ------------------------------------------------------------- the list

TEST(RoiList, NearestPointByChannel)
{
    // Uneven distances between the channels, so that the nearest point cannot be found by counting
    // channels from the first.
    const std::vector<uint32_t> channels{0, 1, 2, 10, 11, 30};
    struct Case {
        double channel;
        int point;
    };
    // Half way between two channels the upper one wins: 1.5 gives point 2, 6.0 (between 2 and 10)
    // point 3, and 20.5 (between 11 and 30) point 5. Values beyond either end give the end point,
    // even 1e12, which no uint32_t holds, and NaN gives point 0.
    const Case cases[] = {{-5.0, 0}, {0.0, 0}, {1.4, 1}, {1.5, 2}, {5.9, 2}, {6.0, 3},
                          {6.1, 3},  {20.4, 4}, {20.5, 5}, {1e12, 5}, {std::nan(""), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoiList::nearestPoint(channels, c.channel), c.point) << c.channel;
    // Without channels there is no valid index, so a caller has to check for -1 before using the
    // result.
    EXPECT_EQ(RoiList::nearestPoint({}, 3.0), -1);
}

// The bounds say how far the limits of one ROI may move between its neighbours. They must never
// shut out the limits it already has, however odd the neighbours are.
TEST(RoiList, LimitBoundsHoldTheRoiAndNeverWrap)
{
    std::vector<RoiRecord> rois(3);
    rois[0].startIndex = 5;
    rois[0].endIndex = 2147483647; // a document's nonsense neighbour
    rois[1].startIndex = 10;
    rois[1].endIndex = 20;
    // The smallest int, written as a difference because 2147483648 does not fit an int.
    rois[2].startIndex = -2147483647 - 1;
    rois[2].endIndex = -5;
    // ROI 1 has a left neighbour that ends at the largest int and a right one that starts at the
    // smallest. Stepping one point past either would overflow, so the result falls back to the
    // ROI's own 10 and 20.
    const RoiList::LimitBounds bounds = RoiList::limitBounds(rois, 1, 100);
    EXPECT_EQ(bounds.lowest, 10);
    EXPECT_EQ(bounds.highest, 20);
}

// ------------------------------------------------------------ info texts

RoiRecord measured()
{
    // The fit fields keep their defaults, which is what makes html() leave out the block of fitted
    // data.
    RoiRecord roi;
    roi.startChannel = 120;
    roi.endChannel = 180;
    roi.integral = 1234.5678;
    roi.integralUncertainty = 45.25;
    roi.background = 900.0;
    roi.backgroundUncertainty = 30.0;
    return roi;
}

// Builds on measured(), so the first block of the text is the same for both and the expected text
// can be put together from infoOnChannels.
RoiRecord fitted()
{
    RoiRecord roi = measured();
    roi.fitCentroid = 150.0;
    roi.fitCentroidUncertainty = 2.4;
    roi.fitWidth = 4.5;
    roi.fitWidthUncertainty = 0.125;
    roi.fitArea = 1200.0;
    roi.fitAreaUncertainty = 40.0;
    roi.reducedChiSquare = 1.2345678;
    return roi;
}

// The exact text, blanks included: numbers are padded to ten places, so 1234.568 has two blanks of
// padding after the one that follows the colon. The limits are not padded.
const QString infoOnChannels =
    "<h4><font color=\"#102030\">ROI info:</font></h4>"
    "<font color=\"#102030\">Limits: 120 - 180 chn</font><br>"
    "<font color=\"#102030\">Integral:   1234.568 &plusmn;     45.250 cnts</font><br>"
    "<font color=\"#102030\">Background:    900.000 &plusmn;     30.000 cnts</font>";

TEST(RoiInfo, TextsOnTheChannelAxis)
{
    const QColor text(0x10, 0x20, 0x30);
    EXPECT_EQ(RoiInfo::html(measured(), PlotUnits(), text), infoOnChannels);
    // On the channel axis the centroid has two decimals, while width and area have three. The
    // reduced chi-square has six significant digits and no padding: 1.2345678 becomes 1.23457.
    EXPECT_EQ(RoiInfo::html(fitted(), PlotUnits(), text),
              infoOnChannels +
                  "<h4><font color=\"#102030\">Fitted data:</font></h4>"
                  "<font color=\"#102030\">Centroid:     150.00 &plusmn;       2.40 chn</font><br>"
                  "<font color=\"#102030\">Width:      4.500 &plusmn;      0.125 chn</font><br>"
                  "<font color=\"#102030\">Area:   1200.000 &plusmn;     40.000 cnts</font><br>"
                  "<font color=\"#102030\">Reduced &chi;<sup>2</sup>: 1.23457</font>");
}

TEST(RoiInfo, TextsOnTheTimeAxis)
{
    PlotUnits time;
    time.xMode = 1;
    time.timeUnit = 2; // milliseconds
    // A channel lasts 0.1 ms, so channels 120 and 180 become 12 and 18 ms, and the centroid 150 +-
    // 2.4 becomes 15 +- 0.24 ms.
    time.secondsPerChannel = 0.0001;
    const QColor text(Qt::black);
    const QString html = RoiInfo::html(fitted(), time, text);
    EXPECT_TRUE(html.startsWith("<h4><font color=\"#000000\">ROI info:</font></h4>"
                                "<font color=\"#000000\">Limits: 12 - 18 ms</font><br>"));
    // The centroid has three decimals here, against two on the channel axis.
    EXPECT_TRUE(html.contains("<font color=\"#000000\">Centroid:     15.000 &plusmn;      0.240 ms</font><br>"));
    // Uncertainties are converted like the values: 0.125 channels are 0.0125 ms, shown as 0.013.
    EXPECT_TRUE(html.contains("<font color=\"#000000\">Width:      0.450 &plusmn;      0.013 ms</font><br>"));
    EXPECT_TRUE(html.contains("Area:   1200.000 &plusmn;     40.000 cnts"));
    // Limits in the shortest notation of six digits.
    RoiRecord small = measured();
    small.startChannel = 1;
    small.endChannel = 3000000;
    time.timeUnit = 7; // weeks
    time.secondsPerChannel = 1.0;
    // A week has 604800 s, so 1 s is 1.65344e-06 weeks and 3000000 s are 4.96032 weeks. With fixed
    // decimals the lower limit would read as zero.
    EXPECT_TRUE(RoiInfo::html(small, time, text).contains("Limits: 1.65344e-06 - 4.96032 weeks"));
}

TEST(RoiInfo, TheTitleCarriesTheLabelAsPlainText)
{
    RoiRecord roi = measured();
    EXPECT_EQ(RoiInfo::title(roi, 2), "ROI-3");
    // Characters that mean something in HTML must come through the title unchanged. This works
    // only as long as the title is shown as plain text and the label stays out of the HTML.
    roi.label = "<b>Cs</b> & co";
    EXPECT_EQ(RoiInfo::title(roi, 0), "ROI-1: <b>Cs</b> & co");
    EXPECT_FALSE(RoiInfo::html(roi, PlotUnits(), Qt::black).contains("Cs")) << "no label in the HTML";
}

// -------------------------------------------------- on the shown plot

using RoiView = RoiPlotTest;

// A pixel of the plot inside the box of a centroid label; null when none.
QPoint labelPixel(CTrazor& engine, const QRect& area)
{
    // Looks at every second pixel in both directions, which is enough for a box of text. inLabel()
    // gives -1.0 where there is no label.
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (engine.inLabel(x, y) != -1.0)
                return QPoint(x, y);
    // A default QPoint is (0, 0) and counts as null, which is what the caller asserts on.
    return QPoint();
}

TEST_F(RoiView, TheBalloonShowsTheRoiAtTheMouse)
{
    makeRoiPlot();
    RoiRecord roi = roiOver(plot->channels, 40, 60);
    roi.label = "Peak <1>";
    setRois({roi});
    // Fills in integral and background without a fit, so the balloon has only its first block.
    plot->computeRoiStatistics(0);
    auto* balloon = plot->findChild<QBalloonTip*>();
    ASSERT_TRUE(balloon);
    plot->showRoiInfo(0);
    EXPECT_TRUE(balloon->isVisible());
    // The title is in one of the balloon's QLabels and the body in its QTextEdit. All labels are
    // collected because the test does not rely on which one holds the title.
    QStringList labels;
    for (QLabel* label : balloon->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("ROI-1: Peak <1>"));
    const QString shown = balloon->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(shown.contains("ROI info:"));
    EXPECT_TRUE(shown.contains("Limits: 40 - 60 chn"));
    EXPECT_FALSE(shown.contains("Fitted data:"));

    // A press on the plot hides it; an index outside the list shows nothing.
    press(at(10));
    release(at(10));
    EXPECT_FALSE(balloon->isVisible());
    // With one ROI, 1 is the first index past the end. The balloon was hidden just before, so a
    // call that shows anything is noticed.
    plot->showRoiInfo(1);
    plot->showRoiInfo(-1);
    EXPECT_FALSE(balloon->isVisible());

    // The balloon's text colour goes into the HTML.
    plot->setPlotColor(PlotColor::BalloonText, QColor(0, 128, 0));
    plot->showRoiInfo(0);
    EXPECT_EQ(balloon->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(RoiView, APressOnALabelShowsTheInfoAndShiftRightPressTheLabelDialog)
{
    makeRoiPlot();
    std::vector<RoiRecord> rois = {roiOver(plot->channels, 10, 20), roiOver(plot->channels, 40, 60)};
    // Only this ROI has a centroid inside its limits, so the one label on the plot belongs to
    // index 1, and a mix-up with index 0 would show in the texts.
    rois[1].fitCentroid = 50;
    rois[1].reducedChiSquare = 1.5;
    rois[1].label = "peak";
    setRois(rois);
    EXPECT_EQ(engine().customLabels(103), QStringList{"ROI-2: peak [50]"});
    // The pixel is searched for instead of fixed, as the place and size of the box depend on the
    // font and the layout.
    const QPoint label = labelPixel(engine(), dataArea());
    ASSERT_FALSE(label.isNull());
    auto* balloon = plot->findChild<QBalloonTip*>();
    press(label);
    release(label);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->findChild<QTextEdit*>()->toPlainText().contains("Fitted data:"));
    press(label); // hides the balloon, and ends there
    release(label);
    EXPECT_FALSE(balloon->isVisible());

    QString title;
    // Set up before the press, because a modal dialog holds up the event that opens it until it is
    // closed. Rejecting it ends the dialog without a new label.
    whenModal<RoiLabelDialog>([&title](RoiLabelDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    press(label, Qt::ShiftModifier, Qt::RightButton);
    release(label, Qt::ShiftModifier, Qt::RightButton);
    EXPECT_EQ(title, "New label for ROI-2");
    // The gesture must neither start a new ROI nor remove one.
    EXPECT_EQ(plot->rois.size(), 2u);
}

TEST_F(RoiView, OnACalibratedAxisTheRoiCurvesAreCalibratedAndTheLabelsInChannels)
{
    makeRoiPlot();
    RoiRecord roi = roiOver(plot->channels, 40, 60);
    roi.fitCentroid = 50;
    setRois({roi});
    // Fills backgroundData, which the check of curve 8 reads.
    plot->fitRoi(0);
    plot->setCalibration(-3.0, 0.5);
    plot->applyYScale(true);
    EXPECT_EQ(engine().yData(45, 7), -3.0 + 0.5 * plot->counts[45]);
    // The background vector starts at the ROI's first point, so point 45 is entry 45 - 40 = 5.
    EXPECT_EQ(engine().yData(45, 8), -3.0 + 0.5 * plot->rois[0].backgroundData[5]);
    // One count below zero in calibrated units: -3 + 0.5 x (-1) = -3.5.
    EXPECT_EQ(engine().yData(10, 7), -3.5);
    EXPECT_LT(engine().yData(10, 7), yMin()) << "outside the ROIs below the shown range";
}

// The gap points of the spectrum and the ROI curves between the ROIs lie one
// count's height below the bottom of the axis on any calibration and scale
// type, so the line drops out of the plot and never shoots up past its top.
TEST_F(RoiView, PointsOfNoCountLieJustBelowTheAxisOnEitherSlope)
{
    struct Case {
        const char* name;
        double intercept;
        double slope;
        // Size of one count in display units, which is |slope|. A flat calibration would make it 0
        // and leave the points on the axis, so 1 is expected there.
        double countHeight;
    };
    const Case cases[] = {
        {"falling", 1000.0, -1.0, 1.0},
        {"steeply falling", 0.0, -5.0, 5.0},
        {"rising from a negative intercept", -1000.0, 1.0, 1.0},
        {"flat", 7.0, 0.0, 1.0},
    };
    // Channels 0..9 and 12..39 (a gap of two channels), an ROI over 20..30.
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;
    for (uint32_t channel = 0; channel < 40; ++channel) {
        // With channels 10 and 11 left out, channel 20 is point 18 and channel 30 is point 28,
        // which explains the indices given to roiOver below.
        if (channel == 10 || channel == 11)
            continue;
        channels.push_back(channel);
        // Counts between 5 and 80, never zero.
        counts.push_back(5 + (channel * 7) % 76);
    }
    for (const Case& c : cases) {
        makePlot();
        plot->setSpectrumData(channels, counts);
        plot->setCalibration(c.intercept, c.slope);
        plot->applyYScale(true);
        setRois({roiOver(plot->channels, 18, 28)});
        for (int type : {0, 1, 2}) {
            const std::string name = std::string(c.name) + ", scale type " + std::to_string(type);
            plot->setYScaleType(type);
            paint();
            // Curve 4: points 0..9, the gap points at 10 and 11, then the rest.
            ASSERT_EQ(engine().getCurveSize(4), 40) << name;
            // The 38 measured points and the two gap points make 40, so on curve 4 the index
            // equals the channel and 10 and 11 are the gap.
            const double gap = engine().yData(10, 4);
            EXPECT_EQ(engine().xData(10, 4), 10.0) << name;
            EXPECT_EQ(engine().yData(11, 4), gap) << name;
            EXPECT_DOUBLE_EQ(yMin() - gap, c.countHeight) << name << ": just below the bottom";
            // The counterpart of the check above: the measured points all lie within the axis, so
            // only the gap points drop out of it.
            for (int i = 0; i < 40; ++i) {
                if (i == 10 || i == 11)
                    continue;
                EXPECT_GE(engine().yData(i, 4), yMin()) << name << ", point " << i;
                EXPECT_LE(engine().yData(i, 4), yMax()) << name << ", point " << i;
            }
            EXPECT_EQ(engine().yData(5, 7), gap) << name << ": before the ROI";
            EXPECT_EQ(engine().yData(35, 8), gap) << name << ": after the ROI";
            EXPECT_NE(engine().yData(20, 7), gap) << name << ": inside the ROI";

            // Below the view of a working region as well.
            plot->setWorkingRegionStart(20);
            plot->setWorkingRegionEnd(30);
            plot->showWorkingRegion();
            // gap was read in the full view. It has to lie below the axis of the region too, or
            // the line between the ROIs would come into view there.
            EXPECT_LT(gap, yMin()) << name << ": working region";
            // Back to the full view, so the next scale type starts from the same state.
            plot->showFullView();
        }
    }
}

} // namespace

namespace {

TEST_F(RoiView, TheBalloonOfAFittedRoiShowsBothBlocks)
{
    makeRoiPlot();
    // Drawing the ROI with the mouse also fits it, so no call of fitRoi() is needed before the
    // balloon is opened.
    drawRoi({38, 62});
    ASSERT_TRUE(plot->rois[0].hasFit());
    plot->showRoiInfo(0);
    auto* balloon = plot->findChild<QBalloonTip*>();
    const QString shown = balloon->findChild<QTextEdit*>()->toPlainText();
    EXPECT_TRUE(shown.contains("ROI info:"));
    EXPECT_TRUE(shown.contains("Fitted data:"));
    // Rich text shows runs of blanks as one.
    const RoiRecord& roi = plot->rois[0];
    // The expected text is made from the record, as the result of the fit is not a round number
    // known beforehand.
    EXPECT_TRUE(shown.contains(QStringLiteral("Centroid: %1 ± %2 chn")
                                   .arg(roi.fitCentroid, 0, 'f', 2)
                                   .arg(roi.fitCentroidUncertainty, 0, 'f', 2)))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("± 0.000")) << "the fit reports its uncertainties";
}

} // namespace
