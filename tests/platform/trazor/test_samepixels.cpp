// The engine's shortcuts draw exactly the pixels of the long way: lines
// written straight into an image against the painter's own fills, an
// overlay repaint of the changed area against a whole repaint, a curve slid
// along against the whole window handed over.
#include "trazor/ctrazor.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSpectrum = 4;
constexpr int kSelection = 20;

QImage exported(CTrazor& plot, QSize size, QImage::Format format, const QRegion& clip = QRegion())
{
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    plot.draw(&painter, size.width(), size.height());
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// A noisy spectrum with a peak, spikes far above the top and a few points
// below the bottom of the y range used below.
void makeSpectrum(int n, std::vector<double>& x, std::vector<double>& y, unsigned seed = 5)
{
    std::mt19937 random(seed);
    std::poisson_distribution<int> counts(40);
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double d = (i - n * 0.4) / (n * 0.01 + 1.0);
        x[static_cast<size_t>(i)] = i;
        y[static_cast<size_t>(i)] = counts(random) + 400.0 * std::exp(-d * d) + (i % 997 == 3 ? 1e4 : 0.0)
                                    - (i % 1231 == 5 ? 300.0 : 0.0);
    }
}

struct CurveCase {
    const char* name;
    int points;
    double x0, x1, y0, y1;
    int scaleType;
    QSize size;
};

// Dense and sparse curves, zoomed in and out, on every scale, with points
// on pixel edges and beyond every side: an image the engine writes into
// directly (RGB32) shows what the painter draws into one it cannot
// (ARGB32), whole and through a clip of two pieces.
TEST(SamePixels, DirectWritesGiveThePixelsOfThePainterPath)
{
    const std::vector<CurveCase> cases = {
        {"one point", 1, -0.5, 0.5, 0.0, 100.0, 0, {300, 200}},
        {"two points", 2, -0.5, 1.5, 0.0, 100.0, 0, {300, 200}},
        {"sparse", 50, -0.5, 49.5, 0.0, 500.0, 0, {800, 600}},
        {"a point per column", 700, -0.5, 699.5, 0.0, 500.0, 0, {800, 600}},
        {"dense", 8192, -0.5, 8191.5, 0.0, 500.0, 0, {800, 600}},
        {"dense, small", 8192, -0.5, 8191.5, 0.0, 80.0, 0, {123, 77}},
        {"very dense", 300000, -0.5, 299999.5, 0.0, 500.0, 0, {400, 350}},
        {"zoomed into the peak", 65536, 26000.0, 26300.0, 30.0, 300.0, 0, {800, 600}},
        {"zoomed into the noise", 65536, 1000.0, 40000.0, 35.0, 45.0, 0, {800, 600}},
        {"reversed scales", 8192, 8191.5, -0.5, 500.0, 0.0, 0, {800, 600}},
        {"logarithmic", 65536, -0.5, 65535.5, 1.0, 1e4, 1, {800, 600}},
        {"square root", 65536, -0.5, 65535.5, 0.0, 1e4, 2, {800, 600}},
        {"edges on pixel edges", 800, 0.0, 799.0, 0.0, 500.0, 0, {800 + 100, 600}},
    };
    for (const CurveCase& c : cases) {
        std::vector<double> x;
        std::vector<double> y;
        makeSpectrum(c.points, x, y);
        CTrazor plot;
        plot.setCurveData(x.data(), y.data(), c.points, kSpectrum);
        plot.setXGrids(true);
        plot.setYScaleType(c.scaleType);
        plot.setScale(c.x0, c.x1, c.y0, c.y1);
        QRegion twoPieces(QRect(c.size.width() / 5, 0, c.size.width() / 4, c.size.height()));
        twoPieces += QRect(0, c.size.height() / 3, c.size.width(), c.size.height() / 5);
        for (const QRegion& clip : {QRegion(), twoPieces}) {
            EXPECT_TRUE(exported(plot, c.size, QImage::Format_RGB32, clip)
                        == exported(plot, c.size, QImage::Format_ARGB32, clip))
                << c.name << (clip.isEmpty() ? "" : ", clipped");
        }
    }
}

// A plot with every kind of overlay, drawn as a widget draws it.
struct OverlayPlot {
    CTrazor plot;
    QImage screen{800, 600, QImage::Format_ARGB32_Premultiplied};

    OverlayPlot()
    {
        std::vector<double> x;
        std::vector<double> y;
        makeSpectrum(4000, x, y);
        plot.setCurveData(x.data(), y.data(), 4000, kSpectrum);
        plot.setScale(-0.5, 3999.5, 0.0, 500.0);
        plot.setXGrids(true);
        plot.setYGrids(true);
        plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrum, 0);
        plot.setTracerColour(Qt::white, 0);
        plot.setLabelColor(Qt::white, 0.0);
        plot.setROIMarkerCurve(kSelection);
        plot.setVerticalLine(1000.0, 0);
        plot.setVerticalLineColor(Qt::red, 0);
        plot.addLabel(2500.0, 300.0, "peak");
        plot.setLayoutSize(800, 600);
        plot.updateTracer(plot.DC2WCx(1200.0));
        screen.fill(Qt::white);
        repaint(QRegion());
    }

    // A repaint through a painter clipped to the area (none: all of it).
    void repaint(const QRegion& area)
    {
        QPainter painter(&screen);
        if (!area.isEmpty())
            painter.setClipRegion(area);
        plot.myDraw(&painter, 800, 600, true);
    }
};

// After each change of the overlays only, a repaint of the area the engine
// names shows what a whole repaint shows, and that area is small.
TEST(SamePixels, AnOverlayRepaintOfTheChangedAreaShowsTheWholeRepaint)
{
    const std::vector<std::pair<const char*, std::function<void(CTrazor&)>>> changes = {
        {"tracer moved", [](CTrazor& p) { p.updateTracer(p.DC2WCx(3000.0)); }},
        {"tracer to the right edge", [](CTrazor& p) { p.updateTracer(p.DC2WCx(3999.0)); }},
        {"tracer marker changed",
         [](CTrazor& p) { p.enableTracer(true, CTrazor::mtCross, CTrazor::mlValues, kSpectrum, 0); }},
        {"tracer rotated",
         [](CTrazor& p) {
             p.enableTracer(true, CTrazor::mtSquare, CTrazor::mlValues, kSpectrum, 0);
             p.setTracerRotationAngle(30.0);
         }},
        {"tracer off", [](CTrazor& p) { p.enableTracer(false, 0, 0, kSpectrum, 0); }},
        {"vertical line moved", [](CTrazor& p) { p.setVerticalLine(3500.0, 0); }},
        {"second vertical line", [](CTrazor& p) { p.setVerticalLine(200.0, 1); }},
        {"label moved",
         [](CTrazor& p) {
             p.removeAllLabels();
             p.addLabel(100.0, 450.0, "a longer label than before");
         }},
        {"selection filled",
         [](CTrazor& p) {
             p.addLinkedCurveData(1500.0, kSelection, kSpectrum);
             p.fillCurveData(1500.0, 2100.0, kSelection, kSpectrum);
             p.setLineAttribute(CTrazor::ltFilled, Qt::magenta, 1, kSelection);
         }},
        {"selection as steps",
         [](CTrazor& p) {
             for (double x : {700.0, 701.0, 702.0})
                 p.addCurveData(x, 480.0, kSelection);
             p.setLineAttribute(CTrazor::ltSteps, Qt::blue, 3, kSelection);
             p.setMarkerAttribute(CTrazor::mtCircle, Qt::blue, 4, kSelection);
         }},
        {"point labels of the selection",
         [](CTrazor& p) {
             p.addLinkedCurveData(2000.0, kSelection, kSpectrum);
             p.addLinkedCurveData(2010.0, kSelection, kSpectrum);
             p.setMarkerLabel(CTrazor::mlValues, kSelection);
         }},
    };
    for (const auto& [name, change] : changes) {
        OverlayPlot shown;
        shown.plot.setIsNotNew();
        change(shown.plot);
        shown.plot.setIsNotNew();
        const QRegion area = shown.plot.overlayChangeArea();
        int covered = 0;
        for (const QRect& rect : area)
            covered += rect.width() * rect.height();
        EXPECT_LT(covered, 800 * 600 / 5) << name;
        shown.repaint(area);
        OverlayPlot whole;
        change(whole.plot);
        whole.repaint(QRegion());
        EXPECT_TRUE(shown.screen == whole.screen) << name;
    }
}

// Whatever more than the overlays changes, the area is the whole plot.
TEST(SamePixels, AChangeBeyondTheOverlaysNamesTheWholePlot)
{
    const QRegion all(QRect(0, 0, 800, 600));
    OverlayPlot shown;
    EXPECT_EQ(shown.plot.overlayChangeArea(), all); // no setIsNotNew()
    shown.plot.setIsNotNew();
    shown.plot.updateTracer(300);
    EXPECT_NE(shown.plot.overlayChangeArea(), all);
    shown.plot.addCurveData(4000.0, 20.0, kSpectrum);
    EXPECT_EQ(shown.plot.overlayChangeArea(), all);
    shown.repaint(QRegion());
    shown.plot.setIsNotNew();
    shown.plot.setYScale(0.0, 300.0);
    EXPECT_EQ(shown.plot.overlayChangeArea(), all);
    CTrazor fresh;
    fresh.setIsNotNew();
    EXPECT_EQ(fresh.overlayChangeArea(), QRegion(QRect(0, 0, 400, 300))); // never drawn
}

bool sameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The curve's answers and pixels after it slid along, compared with a plot
// handed the same window whole.
void expectSameCurve(CTrazor& slid, CTrazor& whole, const char* step)
{
    const int n = whole.getCurveSize(kSpectrum);
    ASSERT_EQ(slid.getCurveSize(kSpectrum), n) << step;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(sameValue(slid.xData(i, kSpectrum), whole.xData(i, kSpectrum))) << step << " point " << i;
        ASSERT_TRUE(sameValue(slid.yData(i, kSpectrum), whole.yData(i, kSpectrum))) << step << " point " << i;
    }
    EXPECT_EQ(slid.xDataMin(kSpectrum), whole.xDataMin(kSpectrum)) << step;
    EXPECT_EQ(slid.xDataMax(kSpectrum), whole.xDataMax(kSpectrum)) << step;
    double low[2] = {-1.0, -1.0};
    double high[2] = {-1.0, -1.0};
    EXPECT_EQ(slid.getYminmax(&low[0], &high[0], kSpectrum), whole.getYminmax(&low[1], &high[1], kSpectrum)) << step;
    EXPECT_EQ(low[0], low[1]) << step;
    EXPECT_EQ(high[0], high[1]) << step;
    const double from = whole.xData(n / 3, kSpectrum);
    const double to = whole.xData(n - 2, kSpectrum);
    EXPECT_EQ(slid.getYminmaxInRange(&low[0], &high[0], from, to, kSpectrum),
              whole.getYminmaxInRange(&low[1], &high[1], from, to, kSpectrum))
        << step;
    EXPECT_EQ(low[0], low[1]) << step;
    EXPECT_EQ(high[0], high[1]) << step;
    EXPECT_EQ(slid.getIndexFromData(from + 0.3, kSpectrum), whole.getIndexFromData(from + 0.3, kSpectrum)) << step;
    for (CTrazor* plot : {&slid, &whole})
        plot->setScale(whole.xData(0, kSpectrum) - 0.5, whole.xData(n - 1, kSpectrum) + 0.5, 0.0, 500.0);
    EXPECT_TRUE(exported(slid, QSize(400, 300), QImage::Format_RGB32)
                == exported(whole, QSize(400, 300), QImage::Format_RGB32))
        << step;
}

// A window of 1000 points slides along a series by steps of every size
// around a block of points, by a whole window and by more; with a spike
// that leaves and a NaN and an x out of order that come and go.
TEST(SamePixels, ASlidCurveAnswersAndDrawsLikeTheWholeWindow)
{
    constexpr int length = 1000;
    std::vector<double> x;
    std::vector<double> y;
    makeSpectrum(20000, x, y, 9);
    y[1000] = 1e6;
    y[3500] = std::numeric_limits<double>::quiet_NaN();
    x[6000] = x[5999] - 0.5;
    CTrazor slid;
    slid.setCurveData(x.data(), y.data(), length, kSpectrum);
    int first = 0;
    for (int step : {1, 63, 64, 65, 500, 1, 999, 1000, 1700, 3, 128, 2500, 7000}) {
        slid.slideCurveData(x.data() + first + length, y.data() + first + length, step, kSpectrum);
        first += step;
        CTrazor whole;
        whole.setCurveData(x.data() + first, y.data() + first, length, kSpectrum);
        expectSameCurve(slid, whole, std::to_string(step).c_str());
    }
}

} // namespace
