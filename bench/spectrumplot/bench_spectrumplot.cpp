// Times one status tick of a unit on its six live spectrum plots as the
// program runs it: 512 new steps for each plot past step 8192, each plot
// asking for its repaint, then one pass of the event loop that paints the six
// plots once. The plots bring their curves up to date once per burst; the
// naive way, measured in turns with it on the same plots, rebuilds each
// plot's whole 8192-point window for every step (the curve handed over
// afresh, the view and the y range fitted to it). Then measures the memory
// of the pending points after 1,728,000 steps without counts and no save,
// against a map of one node per step.
//
// With "--ticks n" it only runs n ticks of the plots' own way (for a
// profiler) and prints their median.
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "bench/benchfigures.h"
#include "common/plotyrange.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int plotCount = 6;
constexpr int pointsPerTick = 512;
constexpr int ticks = 200;
// The naive way takes about a hundred times longer: one of its ticks
// follows every tenth tick of the plots' own way.
constexpr int naiveEvery = 10;
constexpr int zeroSteps = 1728000;

// Counts the paint events of the plots it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// One plot with its engine, which the naive way drives directly.
struct LivePlot {
    OstrelSpectrumPlotWidget* widget;
    CTrazor* engine;
};

// The whole window of one plot handed to its engine afresh, then the view
// and the y range fitted to it: what a plot did for every step before it
// handed over only what changed. The plot itself notices at its next paint
// that its engine's curve is no longer the one it handed over, and hands
// over the whole window once.
void rebuildWholeWindow(const LivePlot& plot, std::vector<double>& x, std::vector<double>& y)
{
    const SpectrumDataWindow& window = plot.widget->dataWindow();
    const double first = window.firstStep();
    double* const xs = x.data();
    double* const ys = y.data();
    window.forEach([xs, ys, first](int i, quint32 count) {
        xs[i] = first + i;
        ys[i] = count;
    });
    CTrazor& engine = *plot.engine;
    engine.setCurveData(x.data(), y.data(), SpectrumDataWindow::length, OstrelSpectrumPlotWidget::spectrumCurve);
    const qint64 from = std::max<qint64>(0, qint64(window.lastStep()) - SpectrumDataWindow::length);
    double x0 = 0.0;
    double x1 = 0.0;
    plot.widget->channelRangeToX(from, from + SpectrumDataWindow::length, &x0, &x1);
    engine.setXScale(x0, x1);
    double low = 0.0;
    double high = 0.0;
    engine.getYminmaxInRange(&low, &high, std::trunc(x0), std::trunc(x1), OstrelSpectrumPlotWidget::spectrumCurve);
    engine.setYScale(0.0, plotYRangeOfCounts(low, high, CTrazor::stLinear).top);
}

struct Unit {
    PaintCounter paintCounter;
    QWidget window;
    std::vector<LivePlot> plots;
    int nextStep = 0;
    std::vector<double> naiveX = std::vector<double>(SpectrumDataWindow::length);
    std::vector<double> naiveY = std::vector<double>(SpectrumDataWindow::length);

    Unit()
    {
        window.resize(1200, 700);
        for (int i = 0; i < plotCount; ++i) {
            auto* plot = new OstrelSpectrumPlotWidget(&window);
            plot->setGeometry((i % 3) * 400, (i / 3) * 350, 400, 350);
            plot->installEventFilter(&paintCounter);
            // The units the naive way converts into.
            plot->setXUnits(0);
            plot->setYMode(0);
            plot->setScaleType(CTrazor::stLinear);
            plots.push_back({plot, plot->trazor()});
        }
        window.show();
        QApplication::processEvents();
        // Past the first move of the window.
        feed(9000, false);
        paintPending();
    }

    // Counts drawn ahead, so that the timing holds only the plots' work.
    std::vector<uint> counts = [] {
        std::mt19937 random(12345);
        std::poisson_distribution<int> poisson(40);
        std::vector<uint> drawn(1 << 16);
        for (uint& c : drawn)
            c = static_cast<uint>(poisson(random));
        return drawn;
    }();

    void feed(int steps, bool naive)
    {
        for (int s = 0; s < steps; ++s, ++nextStep) {
            for (const LivePlot& plot : plots) {
                plot.widget->addDataPoint(nextStep, counts[static_cast<size_t>(nextStep) % counts.size()]);
                if (naive)
                    rebuildWholeWindow(plot, naiveX, naiveY);
            }
        }
    }

    // The pass of the event loop after a tick: every plot that asked for a
    // repaint is painted once.
    void paintPending() { QApplication::processEvents(); }

    void bringUpToDate()
    {
        for (const LivePlot& plot : plots)
            plot.widget->spectrumYMax(); // any query brings the curve up to date
    }

    // One tick, with its repaints or only with the curves brought up to date.
    void tick(bool naive, bool paint)
    {
        feed(pointsPerTick, naive);
        if (paint)
            paintPending();
        else
            bringUpToDate();
    }
};

// The median milliseconds of a tick of the plots' own way and of the naive
// way, in turns on the same plots.
std::pair<double, double> tickMilliseconds(Unit& unit, bool paint)
{
    std::vector<double> own;
    std::vector<double> naive;
    QElapsedTimer timer;
    for (int t = 0; t < ticks; ++t) {
        timer.start();
        unit.tick(false, paint);
        own.push_back(BenchFigures::milliseconds(timer));
        if (t % naiveEvery == 0) {
            timer.start();
            unit.tick(true, paint);
            naive.push_back(BenchFigures::milliseconds(timer));
        }
    }
    return {BenchFigures::median(own), BenchFigures::median(naive)};
}

// Milliseconds of repainting all six plots when only the mouse moved: the
// cached plot is reused and only the overlays are drawn.
double overlayRepaintMilliseconds(Unit& unit, int rounds)
{
    return BenchFigures::medianMillisecondsOf(rounds, [&unit] {
        for (const LivePlot& plot : unit.plots)
            plot.widget->markNotNew();
        unit.paintPending();
    });
}

// Runs that many ticks of the plots' own way with their repaints and
// returns their median milliseconds (for a profiler: the ticks are all
// inside this function).
__attribute__((noinline)) double runTicks(Unit& unit, int count)
{
    return BenchFigures::medianMillisecondsOf(count, [&unit] { unit.tick(false, true); });
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("DRAVIK");
    QApplication::setApplicationName("OstrelSpectrumPlotBench");

    Unit unit;
    if (argc == 3 && std::strcmp(argv[1], "--ticks") == 0) {
        const int count = std::max(1, std::atoi(argv[2]));
        std::printf("%d ticks with their repaints: %.3f ms per tick (median)\n", count, runTicks(unit, count));
        return 0;
    }

    unit.paintCounter.paints = 0;
    const auto [paintOwn, paintNaive] = tickMilliseconds(unit, true);
    const double paintsPerTick =
        static_cast<double>(unit.paintCounter.paints) / (ticks + (ticks + naiveEvery - 1) / naiveEvery);
    const auto [onlyOwn, onlyNaive] = tickMilliseconds(unit, false);
    unit.paintPending(); // the repaints the ticks without painting asked for

    std::printf("One status tick: %d steps into each of %d plots (400 x 350) past step 8192\n", pointsPerTick,
                plotCount);
    std::printf("(milliseconds per tick for all six plots, median)\n\n");
    std::printf("%-34s %14s %14s %9s\n", "", "once per burst", "whole window", "ratio");
    std::printf("%-34s %14s %14s\n", "", "what changed", "every step");
    std::printf("%-34s %14.3f %14.3f %8.0fx\n", "feed and bring the curves up", onlyOwn, onlyNaive,
                onlyNaive / onlyOwn);
    std::printf("%-34s %14.3f %14.3f %8.0fx\n", "feed, bring up and one repaint each", paintOwn, paintNaive,
                paintNaive / paintOwn);
    std::printf("%-34s %14.3f  (%.1f paints per tick)\n", "  of which the six repaints", paintOwn - onlyOwn,
                paintsPerTick);
    std::printf("%-34s %14.3f\n", "six repaints after a mouse move", overlayRepaintMilliseconds(unit, ticks));
    std::printf("(goal: a tick with its repaints under 0.8 ms, at least 60x faster than the whole window\n"
                " rebuilt for every step)\n\n");

    // A plot of a port that counts nothing for 20 days of 1 s steps.
    OstrelSpectrumPlotWidget idlePort;
    const size_t before = heapInUse();
    for (int step = 0; step < zeroSteps; ++step)
        idlePort.addDataPoint(step, 0);
    const size_t plotGrowth = heapInUse() - before;
    const size_t runs = idlePort.pendingPoints().runCount();
    const size_t runBytes = idlePort.pendingPoints().memoryBytes();

    const size_t beforeMap = heapInUse();
    auto map = std::make_unique<std::map<int, quint32>>();
    for (int step = 0; step < zeroSteps; ++step)
        (*map)[step] = 0;
    const size_t mapBytes = heapInUse() - beforeMap;
    map.reset();

    std::printf("Pending points after %d steps without counts, no save (heap bytes)\n", zeroSteps);
    std::printf("%-34s %14zu  (%zu run of %zu bytes)\n", "plot growth, compact runs", plotGrowth, runs, runBytes);
    std::printf("%-34s %14zu  (%.1f MB)\n", "map of one node per step", mapBytes, mapBytes / 1e6);
    return 0;
}
