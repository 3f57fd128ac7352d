/*
 * Draws plots into images and widgets and compares the pixels. myDraw() is the screen path, which
 * keeps a cached layer of the curves and repaints only overlays when that is still valid, while
 * draw() is the export path. Many tests draw one plot both ways, or compare it with a freshly
 * built one, and expect identical images. This works because setUpSpectrum produces the same data
 * on each call. The last tests check dense curves against reference polylines and feed in extreme
 * values.
 */
#include "platform/trazor/trazorpolyline.h"
#include "trazor/ctrazor.h"

#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kSpectrum = 4;
constexpr int kSelection = 20;
const QSize kScreen(800, 600);

QImage onScreen(CTrazor& plot, bool useCache = true, QSize size = kScreen)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the tests compare whole images, so each starts out
    // white.
    image.fill(Qt::white);
    QPainter painter(&image);
    plot.myDraw(&painter, size.width(), size.height(), useCache);
    return image;
}

QImage exported(CTrazor& plot, QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Same size and background as onScreen() can be asked for, so the two results can be compared
    // pixel by pixel.
    plot.draw(&painter, size.width(), size.height());
    return image;
}

// A spectrum plot as the acquisition program sets it up.
void setUpSpectrum(CTrazor& plot)
{
    std::vector<double> x(2000);
    std::vector<double> y(2000);
    // A fixed seed makes each call give identical counts; tests that compare two separately set up
    // plots depend on it.
    std::mt19937 random(7);
    std::poisson_distribution<int> counts(30);
    for (int i = 0; i < 2000; ++i) {
        x[static_cast<size_t>(i)] = i;
        y[static_cast<size_t>(i)] = counts(random);
    }
    plot.setCurveData(x.data(), y.data(), 2000, kSpectrum);
    plot.setLineAttribute(CTrazor::ltLine, Qt::black, 1, kSpectrum);
    plot.setXAxisTitle("Channel");
    plot.setYAxisTitle("Counts");
    plot.setXAxisFixPrecsion(0);
    plot.setYAxisFixPrecsion(0);
    plot.setScale(-0.5, 1999.5, 0.0, 60.0);
    // The selection curve is marked here although it has no points yet; from then on changes to it
    // count as overlay changes.
    plot.setROIMarkerCurve(kSelection);
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrum, 0);
}

TEST(Drawing, ExportsOfAnySizeLeaveTheScreenLayoutAlone)
{
    CTrazor plot;
    setUpSpectrum(plot);
    onScreen(plot);
    int left, top, width, height;
    plot.dataArea(&left, &top, &width, &height);
    // A conversion in each direction is noted before the exports, since both depend on the layout
    // that an export must not replace.
    const double x = plot.WC2DCx(400);
    const int py = plot.DC2WCy(30.0);

    // From far larger than the screen down to a single pixel, where axes and titles cannot fit.
    for (const QSize& size : {QSize(1600, 900), QSize(4000, 3000), QSize(37, 20), QSize(1, 1)}) {
        exported(plot, size);
        int l, t, w, h;
        plot.dataArea(&l, &t, &w, &h);
        EXPECT_EQ(QRect(l, t, w, h), QRect(left, top, width, height)) << size.width();
        EXPECT_EQ(plot.WC2DCx(400), x);
        EXPECT_EQ(plot.DC2WCy(30.0), py);
        EXPECT_TRUE(plot.isCacheValid());
    }
}

// A widget that paints itself with draw(), as the calibration plot does.
class DrawnWidget : public QWidget {
public:
    CTrazor plot;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        plot.draw(&painter, width(), height());
    }
};

TEST(Drawing, DrawOntoAWidgetLaysOutTheHitTests)
{
    DrawnWidget widget;
    widget.plot.addCurveData(100.0, 5.0, 0);
    widget.plot.setScale(0.0, 200.0, 0.0, 10.0);
    widget.resize(700, 500);
    // grab() renders the widget into a pixmap and so runs paintEvent without the widget being
    // shown. Until then the plot does not know the widget's size.
    widget.grab();
    int left, top, width, height;
    widget.plot.dataArea(&left, &top, &width, &height);
    // Edges beyond 600 and 400 show that the layout followed the 700 x 500 widget.
    EXPECT_GT(left + width, 600);
    EXPECT_GT(top + height, 400);
    double distance = -1.0;
    // Outputs the caller does not want may be null; only the distance is asked for.
    EXPECT_TRUE(widget.plot.locateDataPoint(widget.plot.DC2WCx(100.0), widget.plot.DC2WCy(5.0), nullptr, nullptr,
                                            nullptr, nullptr, nullptr, &distance));
    EXPECT_LT(distance, 1.0);
}

// A widget that paints itself with myDraw(), as the live plots do.
class CachedWidget : public QWidget {
public:
    CTrazor plot;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        plot.myDraw(&painter, width(), height(), true);
    }
};

QImage shownOnScreen(QWidget& widget)
{
    // Runs the pending repaint that update() has merely queued; without it the grab could show the
    // previous picture.
    QApplication::processEvents();
    // Screen grabs and exports may differ in pixel format, so both sides of the comparison use
    // RGB32, which carries no alpha.
    return widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A full repaint of a widget draws the curves straight onto it; the image
// for overlay-only repaints is made afterwards. Both show the export's pixels.
TEST(Drawing, AWidgetShowsTheSamePlotAsAnExport)
{
    CachedWidget widget;
    setUpSpectrum(widget.plot);
    widget.resize(kScreen);
    widget.show();
    // The window must really be on screen before its pixels can be grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.plot.updateTracer(300);
    widget.update();
    EXPECT_TRUE(shownOnScreen(widget) == exported(widget.plot, kScreen, QImage::Format_RGB32));
    EXPECT_TRUE(widget.plot.isCacheValid());

    widget.plot.updateTracer(500);
    // Moving the tracer changes only the overlay, so this repaint can come from the cached image
    // and must still match a full export.
    widget.plot.setIsNotNew();
    widget.update();
    EXPECT_TRUE(shownOnScreen(widget) == exported(widget.plot, kScreen, QImage::Format_RGB32));

    // New curve data is part of the cached layer, so the cache must be dropped and the next
    // repaint must draw the curves again.
    widget.plot.addCurveData(2000.0, 55.0, kSpectrum);
    EXPECT_FALSE(widget.plot.isCacheValid());
    widget.update();
    EXPECT_TRUE(shownOnScreen(widget) == exported(widget.plot, kScreen, QImage::Format_RGB32));
}

TEST(Drawing, AnExportShowsTheSamePlotAsTheScreen)
{
    CTrazor plot;
    setUpSpectrum(plot);
    plot.updateTracer(300);
    EXPECT_EQ(exported(plot, kScreen), onScreen(plot));
}

// Each change of what the cached layer shows, made after setIsNotNew(),
// still shows at the next draw: the picture equals that of a fresh plot.
TEST(Drawing, SetIsNotNewNeverHidesAChange)
{
    // Each entry alters something the cached layer contains. Overlay changes are left to the next
    // test, as they are expected to keep the cache.
    const std::vector<std::pair<const char*, std::function<void(CTrazor&)>>> changes = {
        {"y scale", [](CTrazor& p) { p.setYScale(0.0, 30.0); }},
        {"x scale", [](CTrazor& p) { p.setXScale(100.0, 300.0); }},
        {"scale type", [](CTrazor& p) { p.setYScaleType(CTrazor::stLogarithmic); }},
        {"automatic y", [](CTrazor& p) { p.setYScaleAuto(); }},
        {"curve data", [](CTrazor& p) { p.addCurveData(2000.0, 55.0, kSpectrum); }},
        {"cleared curve", [](CTrazor& p) { p.clearCurve(kSpectrum); }},
        {"line colour", [](CTrazor& p) { p.setLineAttribute(CTrazor::ltLine, Qt::red, 1, kSpectrum); }},
        {"hidden curve", [](CTrazor& p) { p.setCurveHidden(true, kSpectrum); }},
        {"background", [](CTrazor& p) { p.setBackground(Qt::black, Qt::darkBlue); }},
        {"grids", [](CTrazor& p) { p.setYGrids(true); }},
        {"axis title", [](CTrazor& p) { p.setXAxisTitle("Time [s]"); }},
        {"time axis", [](CTrazor& p) {
             // Both calls belong to one change: the axis type and the factor applied to its data.
             p.setXaxisType(CTrazor::xatTime);
             p.setXAxisDataFactor(60.0);
         }},
        {"font", [](CTrazor& p) { p.setFontSize(14); }},
        {"frame", [](CTrazor& p) { p.setFrame(true); }},
    };
    for (const auto& [name, change] : changes) {
        CTrazor plot;
        setUpSpectrum(plot);
        // This draw fills the cache. setIsNotNew() then declares the picture unchanged before the
        // change is made, which is the order in which a stale layer could slip through.
        onScreen(plot);
        plot.setIsNotNew();
        change(plot);
        const QImage drawn = onScreen(plot);

        CTrazor fresh;
        setUpSpectrum(fresh);
        change(fresh);
        // The reference is drawn without the cache, so it cannot share a caching mistake with the
        // picture under test.
        EXPECT_TRUE(drawn == onScreen(fresh, false)) << name;
    }
}

TEST(Drawing, OverlayChangesReuseTheCacheAndStillShow)
{
    CTrazor plot;
    setUpSpectrum(plot);
    const QImage before = onScreen(plot);
    ASSERT_TRUE(plot.isCacheValid());

    plot.updateTracer(plot.DC2WCx(500.0));
    plot.setVerticalLine(700.0, 0);
    plot.setVerticalLineColor(Qt::red, 0);
    // This curve was made the ROI marker curve in setUpSpectrum, so its points and line attributes
    // are drawn over the cached layer. The same calls on the spectrum curve would invalidate it.
    plot.addLinkedCurveData(900.0, kSelection, kSpectrum);
    plot.fillCurveData(900.0, 1200.0, kSelection, kSpectrum);
    plot.setLineAttribute(CTrazor::ltFilled, Qt::magenta, 1, kSelection);
    plot.addLabel(1500.0, 40.0, "label");
    EXPECT_TRUE(plot.isCacheValid());

    plot.setIsNotNew();
    const QImage after = onScreen(plot);
    EXPECT_TRUE(plot.isCacheValid());
    // Guards against both pictures being equal simply because the overlay changes were never
    // drawn.
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == exported(plot, kScreen));
}

TEST(Drawing, ANewSizeRebuildsTheCache)
{
    CTrazor plot;
    setUpSpectrum(plot);
    onScreen(plot);
    plot.setIsNotNew();
    // The cached image is 800 x 600, so it cannot serve a 900 x 700 draw even after setIsNotNew().
    const QImage larger = onScreen(plot, true, QSize(900, 700));
    EXPECT_TRUE(larger == exported(plot, QSize(900, 700)));
    int left, top, width, height;
    plot.dataArea(&left, &top, &width, &height);
    EXPECT_GT(left + width, 800);
}

// The tracer takes its curve's colour, so one whose own colour is the
// background colour still shows.
TEST(Drawing, TracerInTheBackgroundColourStaysVisible)
{
    CTrazor plot;
    plot.setLayoutSize(kScreen.width(), kScreen.height());
    // The curve is flat at 1 on a scale of 0 to 10, close to the bottom. The rows sampled below at
    // steps of a quarter height miss it, so red found there comes from the tracer line.
    plot.addCurveData(0.0, 1.0, kSpectrum);
    plot.addCurveData(100.0, 1.0, kSpectrum);
    plot.setLineAttribute(CTrazor::ltLine, Qt::red, 1, kSpectrum);
    plot.setScale(0.0, 100.0, 0.0, 10.0);
    plot.setBackground(Qt::white, Qt::white);
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrum, 0);
    // White on white would be invisible if the tracer's own colour were used.
    plot.setTracerColour(Qt::white, 0);
    plot.updateTracer(plot.DC2WCx(100.0));
    const QImage image = onScreen(plot);
    const int px = plot.DC2WCx(100.0);
    int left, top, width, height;
    plot.dataArea(&left, &top, &width, &height);
    for (int py = top + height / 4; py < top + height; py += height / 4)
        EXPECT_EQ(QColor(image.pixel(px, py)), QColor(Qt::red)) << py;
}

TEST(Drawing, AnInvalidColourDrawsBlack)
{
    CTrazor plot;
    plot.addCurveData(0.0, 5.0, kSpectrum);
    plot.addCurveData(100.0, 5.0, kSpectrum);
    plot.setLineAttribute(CTrazor::ltLine, QColor(), 1, kSpectrum);
    plot.setScale(0.0, 100.0, 0.0, 10.0);
    const QImage image = onScreen(plot);
    EXPECT_FALSE(plot.lineColor(kSpectrum).isValid());
    int black = 0;
    // The line may be rasterised one row away from the converted position, so three rows are
    // searched; exactly one black pixel also confirms that the line is one pixel thick.
    for (int dy = -1; dy <= 1; ++dy)
        black += QColor(image.pixel(plot.DC2WCx(50.0), plot.DC2WCy(5.0) + dy)) == QColor(Qt::black) ? 1 : 0;
    EXPECT_EQ(black, 1);
}

// Per pixel column, the rows a curve covers: first and last dark row.
std::vector<std::pair<int, int>> columnExtents(const QImage& image, const QRect& area)
{
    std::vector<std::pair<int, int>> extents;
    for (int x = area.left(); x <= area.right(); ++x) {
        // -1 stays in both places for a column without a dark pixel, so an empty column differs
        // clearly from one covered at row 0.
        int first = -1;
        int last = -1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // Grey below 128 counts as covered, so faint antialiased edges do not stretch the
            // extent.
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
            }
        }
        extents.emplace_back(first, last);
    }
    return extents;
}

// A curve of many points per pixel column draws like the polyline of all
// its points: exactly like it in the engine's own rasterisation, and within
// a pixel or two of Qt's stroked polyline (which places steep lines that
// cross a column edge a little differently).
TEST(Drawing, ADenseCurveLooksLikeThePolylineOfAllPoints)
{
    // Spread over fewer than 800 columns, this gives at least 250 points per column.
    const int n = 200000;
    std::vector<double> x(n);
    std::vector<double> y(n);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 4.0);
    for (int i = 0; i < n; ++i) {
        x[static_cast<size_t>(i)] = i;
        y[static_cast<size_t>(i)] = 50.0 + 30.0 * std::sin(i / 9000.0) + noise(random);
    }
    CTrazor plot;
    plot.setCurveData(x.data(), y.data(), n, kSpectrum);
    plot.setScale(0.0, n - 1.0, 0.0, 100.0);
    const QImage drawn = onScreen(plot);
    int left, top, width, height;
    plot.dataArea(&left, &top, &width, &height);
    const QRect area(left, top, width, height);

    QPolygonF line;
    for (int i = 0; i < n; ++i) {
        // The linear scale written out without rounding to whole pixels: x = 0 maps to left, x = n
        // - 1 to left + width - 1, and y = 0 to the bottom row, since pixel rows count downwards.
        line.append(QPointF(left + x[static_cast<size_t>(i)] / (n - 1.0) * (width - 1),
                            top + height - 1 - y[static_cast<size_t>(i)] / 100.0 * (height - 1)));
    }
    QImage spans(kScreen, QImage::Format_ARGB32_Premultiplied);
    spans.fill(Qt::white);
    QImage stroked = spans;
    trazor::SpanSplitter splitter;
    splitter.add(line);
    QPainter spanPainter(&spans);
    // Both reference painters are clipped to the data area, so noise beyond the scale cannot
    // darken pixels outside it.
    spanPainter.setClipRect(area);
    spanPainter.setPen(QPen(Qt::black, 1));
    spanPainter.drawLines(splitter.lines());
    // The spans are filled rectangles; an outline pen would make each of them larger than the
    // pixels it stands for.
    spanPainter.setPen(Qt::NoPen);
    spanPainter.setBrush(Qt::black);
    spanPainter.drawRects(splitter.spans());
    spanPainter.end();
    QPainter strokePainter(&stroked);
    strokePainter.setClipRect(area);
    strokePainter.setPen(QPen(Qt::black, 1));
    strokePainter.drawPolyline(line);
    strokePainter.end();

    // Drops the first and last column from the comparison, for all three images alike.
    const QRect inner = area.adjusted(1, 0, -1, 0);
    const auto actual = columnExtents(drawn, inner);
    const auto exact = columnExtents(spans, inner);
    const auto qtLine = columnExtents(stroked, inner);
    size_t nearQt = 0;
    for (size_t c = 0; c < actual.size(); ++c) {
        EXPECT_NEAR(actual[c].first, exact[c].first, 1) << "column " << c;
        EXPECT_NEAR(actual[c].second, exact[c].second, 1) << "column " << c;
        // Counts columns in which both ends of the covered stretch lie within two rows of Qt's
        // line.
        if (std::abs(actual[c].first - qtLine[c].first) <= 2 && std::abs(actual[c].second - qtLine[c].second) <= 2)
            ++nearQt;
    }
    // A few steep crossings may differ, so 97 percent is enough: of 700 columns, 679 must agree.
    EXPECT_GE(nearQt, actual.size() * 97 / 100);
}

// Awkward data on every line type, marker type and scale type: nothing may
// crash or read out of bounds, the frame and axes are still drawn, and the
// screen and an export of the same size show the same picture.
TEST(Drawing, AwkwardDataDrawsSafely)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: a single point; zero, negative and enormous y values; NaN and infinity in x or y;
    // and points out of x order with one far to the left.
    const std::vector<std::vector<std::pair<double, double>>> curves = {
        {{5.0, 5.0}},
        {{0.0, -1.0}, {1.0, 0.0}, {2.0, 1e300}, {3.0, -1e300}},
        {{0.0, nan}, {1.0, 3.0}, {nan, 4.0}, {3.0, inf}, {4.0, 2.0}},
        {{9.0, 1.0}, {2.0, 3.0}, {5.0, 0.0}, {-1e9, 1.0}},
    };
    // Together with the two loops below this gives 7 x 9 x 3 = 189 combinations, each on a new
    // plot so that no state carries over.
    for (int lineType : {0, 1, 2, 3, 4, 5, 99})
        for (int markerType : {0, 3, 5, 7, 10, 12, 13, 14, 99})
            for (int scaleType : {0, 1, 2}) {
                CTrazor plot;
                int id = 0;
                for (const auto& points : curves) {
                    for (const auto& [px, py] : points)
                        plot.addCurveData(px, py, id);
                    plot.setLineAttribute(lineType, Qt::blue, 2, id);
                    plot.setMarkerAttribute(markerType, Qt::red, 3, id);
                    plot.setMarkerLabel(id % 2 == 0 ? CTrazor::mlValues : CTrazor::mlCustom, id);
                    // One text for curves that have up to five points, so most points of the
                    // odd-numbered curves have no custom label to show.
                    plot.setCustomLabels({"one"}, id);
                    ++id;
                }
                plot.setYScaleType(scaleType);
                plot.setROIMarkerCurve(3);
                plot.enableTracer(true, markerType, CTrazor::mlValues, 2, 0);
                const QImage shown = onScreen(plot, true, QSize(300, 200));
                QImage blank(shown.size(), shown.format());
                blank.fill(Qt::white);
                // Axes and frame must appear whatever the data, so the picture may not stay plain
                // white.
                EXPECT_FALSE(shown == blank) << lineType << " " << markerType << " " << scaleType;
                EXPECT_TRUE(exported(plot, QSize(300, 200)) == shown) << lineType << " " << markerType << " " << scaleType;
                plot.updateTracer(150);
                // Next come zero-width ranges on both axes, drawn into an image of only 3 x 2
                // pixels and exported at a different size. The results are not compared; the calls
                // only have to return.
                plot.setScale(2.0, 2.0, -5.0, -5.0);
                onScreen(plot, true, QSize(3, 2));
                exported(plot, QSize(120, 90));
            }
}

} // namespace
