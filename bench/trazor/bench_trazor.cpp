// Times the plotting engine at 800 x 600 on the three kinds of repaint a plot
// makes, each beside the plain way measured in turns with it:
//
// - a full render with new data (setCurveData, then myDraw) against a plain
//   QPainter::drawPolyline of the same points, mapped afresh;
// - a render of unchanged data after replot() (the static layer of axes and
//   texts is kept while it does not change) against the plain polyline;
// - an overlay-only repaint (the tracer moved, setIsNotNew()) of the area
//   the overlays changed, as a widget asks for it, against a copy of the
//   whole cached frame, which is what such a repaint cost before.
//
// Then the hand-over of a million new points against a plain copy of the two
// arrays. With "--loop case points calls" it only runs one case that many
// times (for a profiler).
#include "bench/benchfigures.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using BenchFigures::median;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpectrumCurve = 4;
constexpr double kYTop = 500.0;

// A noisy spectrum with a peak: counts that jump from point to point, the
// hard case for a line drawing.
void makeSpectrum(int n, std::vector<double>& x, std::vector<double>& y)
{
    std::mt19937_64 random(12345);
    std::poisson_distribution<int> noise(40);
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double d = (i - n * 0.4) / (n * 0.01);
        x[static_cast<size_t>(i)] = i;
        y[static_cast<size_t>(i)] = noise(random) + 400.0 * std::exp(-d * d);
    }
}

void setUpPlot(CTrazor& plot, const std::vector<double>& x, const std::vector<double>& y)
{
    plot.setXAxisTitle("Channel");
    plot.setYAxisTitle("Counts");
    plot.setXAxisFixPrecsion(0);
    plot.setYAxisFixPrecsion(0);
    plot.setXGrids(true);
    plot.setYGrids(true);
    plot.setLineAttribute(CTrazor::ltLine, Qt::black, 1, kSpectrumCurve);
    plot.setMarkerAttribute(CTrazor::mtNone, Qt::black, 1, kSpectrumCurve);
    plot.setCurveData(x.data(), y.data(), static_cast<int>(x.size()), kSpectrumCurve);
    plot.setXScale(-0.5, x.size() - 0.5);
    plot.setYScale(0.0, kYTop);
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrumCurve);
    plot.setTracerColour(Qt::white);
    plot.setLabelColor(Qt::white, 0.0);
}

// The median milliseconds of each of two runs, after one warm-up call each.
// They take turns in blocks of about 20 ms (at least one call), so that a
// change of the machine's load falls on both alike while each keeps its
// data in the caches as a plot repainted on its own would; at least five
// calls each and half a second in all.
template <typename A, typename B>
std::pair<double, double> inTurns(A a, B b, double leastSeconds = 0.5)
{
    using Clock = std::chrono::steady_clock;
    const auto block = [](auto& run, std::vector<double>& times) {
        const Clock::time_point blockStart = Clock::now();
        do {
            const Clock::time_point before = Clock::now();
            run();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        } while (Clock::now() - blockStart < std::chrono::milliseconds(20));
    };
    a();
    b();
    std::vector<double> first;
    std::vector<double> second;
    const Clock::time_point start = Clock::now();
    while (first.size() < 5 || second.size() < 5
           || std::chrono::duration<double>(Clock::now() - start).count() < leastSeconds) {
        block(a, first);
        block(b, second);
    }
    return {median(std::move(first)), median(std::move(second))};
}

// The points as the plain way draws them: mapped onto the image.
void mapPoints(const std::vector<double>& x, const std::vector<double>& y, QPolygonF& line)
{
    line.resize(static_cast<int>(x.size()));
    const double xScale = (kWidth - 1.0) / x.size();
    const double yScale = (kHeight - 1.0) / kYTop;
    QPointF* points = line.data();
    for (size_t i = 0; i < x.size(); ++i)
        points[i] = QPointF(x[i] * xScale, kHeight - 1.0 - y[i] * yScale);
}

// One plot of n points with the image it is drawn into, and the three
// repaints timed by the benchmark.
struct Scene {
    std::vector<double> x;
    std::vector<double> y;
    CTrazor plot;
    QImage target{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    QPainter painter;
    int column = 100;

    explicit Scene(int n)
    {
        makeSpectrum(n, x, y);
        setUpPlot(plot, x, y);
        target.fill(Qt::white);
        painter.begin(&target);
        plot.myDraw(&painter, kWidth, kHeight, true);
    }

    void newData()
    {
        y[0] += 1.0;
        plot.setCurveData(x.data(), y.data(), static_cast<int>(x.size()), kSpectrumCurve);
        plot.myDraw(&painter, kWidth, kHeight, true);
    }

    void unchangedData()
    {
        plot.replot();
        plot.myDraw(&painter, kWidth, kHeight, true);
    }

    // The tracer moves; the painter is clipped to the area the engine names,
    // as a widget's paint event is after update() of that area.
    void overlayOnly()
    {
        column = column % 600 + 101;
        plot.updateTracer(column);
        plot.setIsNotNew();
        painter.setClipRegion(plot.overlayChangeArea());
        plot.myDraw(&painter, kWidth, kHeight, true);
        painter.setClipping(false);
    }
};

// The plain way of each repaint, into an image of its own.
struct PlainWay {
    QImage target{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    QImage frame{kWidth, kHeight, QImage::Format_RGB32};
    QPolygonF line;
    QPainter painter;

    explicit PlainWay(const Scene& scene)
    {
        target.fill(Qt::white);
        frame.fill(Qt::white);
        mapPoints(scene.x, scene.y, line);
        painter.begin(&target);
        painter.setPen(QPen(Qt::black, 1));
    }

    void newData(const Scene& scene)
    {
        mapPoints(scene.x, scene.y, line);
        painter.drawPolyline(line);
    }

    void polyline() { painter.drawPolyline(line); }

    void wholeFrame() { painter.drawImage(QPointF(0.0, 0.0), frame); }
};

struct Row {
    const char* name;
    double engine;
    double plain;
};

std::vector<Row> measure(int n)
{
    Scene scene(n);
    PlainWay plain(scene);
    std::vector<Row> rows;
    auto [render, plainRender] = inTurns([&] { scene.newData(); }, [&] { plain.newData(scene); });
    rows.push_back({"full render, new data", render, plainRender});
    auto [redraw, plainRedraw] = inTurns([&] { scene.unchangedData(); }, [&] { plain.polyline(); });
    rows.push_back({"render, unchanged data", redraw, plainRedraw});
    auto [overlay, frameCopy] = inTurns([&] { scene.overlayOnly(); }, [&] { plain.wholeFrame(); });
    rows.push_back({"overlay only", overlay, frameCopy});
    return rows;
}

// Milliseconds of setCurveData with arrays that change every time (the
// same length, as with a live curve), against a plain copy of both arrays
// into vectors kept from the last run.
struct DataHandOver {
    double plainCopy = 0.0;
    double copied = 0.0;
    double movedIn = 0.0;
};

DataHandOver handOverMilliseconds(CTrazor& plot, std::vector<double>& x, std::vector<double>& y)
{
    // The three ways take turns, so that a change of the machine's load
    // falls on all of them alike.
    std::vector<double> copyX(x.size());
    std::vector<double> copyY(y.size());
    std::vector<double> plain;
    std::vector<double> copied;
    std::vector<double> movedIn;
    QElapsedTimer total;
    total.start();
    QElapsedTimer timer;
    while (plain.size() < 5 || (total.nsecsElapsed() < 1'500'000'000LL && plain.size() < 100000)) {
        y[0] += 1.0;
        timer.start();
        std::copy(x.begin(), x.end(), copyX.begin());
        std::copy(y.begin(), y.end(), copyY.begin());
        plain.push_back(BenchFigures::milliseconds(timer));

        y[0] += 1.0;
        timer.start();
        plot.setCurveData(x.data(), y.data(), static_cast<int>(x.size()), kSpectrumCurve);
        copied.push_back(BenchFigures::milliseconds(timer));

        // A caller that builds its arrays anyway hands them over; the
        // building (here a copy) is not timed.
        std::vector<double> ownX(x);
        std::vector<double> ownY(y);
        timer.start();
        plot.setCurveData(std::move(ownX), std::move(ownY), kSpectrumCurve);
        movedIn.push_back(BenchFigures::milliseconds(timer));
    }
    return DataHandOver{median(plain), median(copied), median(movedIn)};
}

// Runs one case alone, "new", "unchanged" or "overlay", that many times
// (for a profiler: the calls are all inside this function) and returns the
// milliseconds per call; negative for an unknown case.
__attribute__((noinline)) double runOneCase(Scene& scene, const std::string& name, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        if (name == "new")
            scene.newData();
        else if (name == "unchanged")
            scene.unchangedData();
        else if (name == "overlay")
            scene.overlayOnly();
        else
            return -1.0;
    }
    return BenchFigures::milliseconds(timer) / calls;
}

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    QApplication app(argc, argv);

    if (argc == 5 && std::strcmp(argv[1], "--loop") == 0) {
        Scene scene(std::atoi(argv[3]));
        const double milliseconds = runOneCase(scene, argv[2], std::max(1, std::atoi(argv[4])));
        std::printf("%s, %s points: %.4f ms per call (mean)\n", argv[2], argv[3], milliseconds);
        return milliseconds < 0.0 ? 2 : 0;
    }

    std::printf("CTrazor drawing at %d x %d (milliseconds per draw, median, each beside its plain way)\n\n",
                kWidth, kHeight);
    std::printf("%-9s %-26s %10s %12s %8s\n", "points", "case", "CTrazor", "plain way", "ratio");
    for (int n : {8192, 65536, 1000000}) {
        for (const Row& row : measure(n))
            std::printf("%-9d %-26s %10.4f %12.4f %7.1fx\n", n, row.name, row.engine, row.plain,
                        row.plain / row.engine);
    }
    std::printf("(plain way: the polyline of all points with QPainter, mapped afresh for new data;\n"
                " for the overlay, a copy of the whole cached frame)\n");

    const int n = 1000000;
    std::vector<double> x;
    std::vector<double> y;
    makeSpectrum(n, x, y);
    CTrazor plot;
    setUpPlot(plot, x, y);
    const DataHandOver handOver = handOverMilliseconds(plot, x, y);
    std::printf("\nHanding over %d points (milliseconds)\n\n", n);
    std::printf("%-36s %10s %12s %8s\n", "case", "CTrazor", "plain copy", "ratio");
    std::printf("%-36s %10.3f %12.3f %7.2fx\n", "setCurveData (copy)", handOver.copied, handOver.plainCopy,
                handOver.copied / handOver.plainCopy);
    std::printf("%-36s %10.3f %12.3f %7.2fx\n", "setCurveData (vectors moved in)", handOver.movedIn,
                handOver.plainCopy, handOver.movedIn / handOver.plainCopy);
    return 0;
}
