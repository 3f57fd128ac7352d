// Times one status tick of a unit on its six live spectrum plots as the
// program runs it: 512 new steps for each plot past step 8192, each plot
// asking for its repaint with update(), then one pass of the event loop that
// paints the six plots once. The curve is rebuilt once per burst against once
// per step. Then measures the memory of the pending points after 1,728,000
// steps without counts and no save, against a map of one node per step.
#include "acquisition/plots/ostrelspectrumplotwidget.h"
#include "bench/benchfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int plotCount = 6;
constexpr int pointsPerTick = 512;
constexpr int ticks = 200;
// Rebuilding once per step takes about a hundred times longer.
constexpr int perStepTicks = 20;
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

struct Unit {
    PaintCounter paintCounter;
    QWidget window;
    std::vector<OstrelSpectrumPlotWidget*> plots;
    int nextStep = 0;

    Unit()
    {
        window.resize(1200, 700);
        for (int i = 0; i < plotCount; ++i) {
            auto* plot = new OstrelSpectrumPlotWidget(&window);
            plot->setGeometry((i % 3) * 400, (i / 3) * 350, 400, 350);
            plot->installEventFilter(&paintCounter);
            plots.push_back(plot);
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

    void feed(int steps, bool rebuildEachStep)
    {
        for (int s = 0; s < steps; ++s, ++nextStep) {
            for (OstrelSpectrumPlotWidget* plot : plots) {
                plot->addDataPoint(nextStep, counts[static_cast<size_t>(nextStep) % counts.size()]);
                if (rebuildEachStep)
                    plot->spectrumYMax(); // any query brings the curve up to date
            }
        }
    }

    // The pass of the event loop after a tick: every plot that asked for a
    // repaint is painted once.
    void paintPending() { QApplication::processEvents(); }

    void rebuildAll()
    {
        for (OstrelSpectrumPlotWidget* plot : plots)
            plot->spectrumYMax();
    }
};

// Milliseconds of repainting all six plots when only the mouse moved: the
// cached plot is reused and only the overlays are drawn.
double overlayRepaintMilliseconds(Unit& unit, int rounds)
{
    return BenchFigures::medianMillisecondsOf(rounds, [&unit] {
        for (OstrelSpectrumPlotWidget* plot : unit.plots)
            plot->markNotNew();
        unit.paintPending();
    });
}

// Milliseconds of one tick (the median over the ticks).
double tickMilliseconds(Unit& unit, bool rebuildEachStep, bool paint, int tickCount)
{
    return BenchFigures::medianMillisecondsOf(tickCount, [&] {
        unit.feed(pointsPerTick, rebuildEachStep);
        if (paint)
            unit.paintPending();
        else
            unit.rebuildAll();
    });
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
    unit.paintCounter.paints = 0;
    const double batchPaint = tickMilliseconds(unit, false, true, ticks);
    const double paintsPerTick = static_cast<double>(unit.paintCounter.paints) / ticks;
    const double perStepPaint = tickMilliseconds(unit, true, true, perStepTicks);
    const double batchOnly = tickMilliseconds(unit, false, false, ticks);
    const double perStepOnly = tickMilliseconds(unit, true, false, perStepTicks);
    unit.paintPending(); // the repaints the ticks without painting asked for

    std::printf("One status tick: %d steps into each of %d plots (400 x 350) past step 8192\n", pointsPerTick,
                plotCount);
    std::printf("(milliseconds per tick for all six plots)\n\n");
    std::printf("%-34s %14s %14s %9s\n", "", "once per burst", "once per step", "ratio");
    std::printf("%-34s %14.3f %14.3f %8.0fx\n", "feed and rebuild the curves", batchOnly, perStepOnly,
                perStepOnly / batchOnly);
    std::printf("%-34s %14.3f %14.3f %8.0fx\n", "feed, rebuild and one repaint each", batchPaint, perStepPaint,
                perStepPaint / batchPaint);
    std::printf("%-34s %14.3f  (%.1f paints per tick)\n", "  of which the six repaints", batchPaint - batchOnly,
                paintsPerTick);
    std::printf("%-34s %14.3f\n", "six repaints after a mouse move", overlayRepaintMilliseconds(unit, ticks));
    std::printf("(goal: a tick with its repaints under 2 ms, at least 50x faster than once per step)\n\n");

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
