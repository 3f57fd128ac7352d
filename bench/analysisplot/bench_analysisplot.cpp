// Times the analysis spectrum plot at 800 x 600 with 65,536 and with
// 1,000,000 points that have gaps: a full repaint of the widget, the
// overlay-only repaint after a cursor move, and one mouse-move handler call
// (tracer update and repaint request). Each figure is printed beside the
// naive way: every point drawn as one polyline, a full repaint for the
// cursor move, and a handler that walks the curve point by point to find
// the tracer's point. Then the ROI curves after one ROI of 41 points moved by
// a point (one step of the limits dialog): redrawn over that ROI's stretch,
// beside rebuilding all three curves of every point.
#include "analysis/plot/ostrelanalyzerspectrumplotwidget.h"
#include "bench/benchfigures.h"
#include "common/plotunits.h"
#include "analysis/plot/roicurves.h"
#include "analysis/plot/spectrumcurve.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpectrumCurve = 4;

// Mean milliseconds of one call, over at least five calls and about a
// third of a second.
double meanMilliseconds(const std::function<void()>& call)
{
    call();
    QElapsedTimer clock;
    clock.start();
    long long calls = 0;
    do {
        call();
        ++calls;
    } while (calls < 5 || (clock.nsecsElapsed() < 300'000'000LL && calls < 2'000'000));
    return clock.nsecsElapsed() / 1e6 / calls;
}

// Noisy counts with a peak, and channels that skip five steps every 1000
// points (a gap that drops to the axis) and one step every 700 (bridged).
void makeSpectrum(int n, std::vector<uint32_t>& channels, std::vector<uint32_t>& counts)
{
    std::mt19937_64 random(20240613);
    std::poisson_distribution<int> noise(40);
    channels.resize(static_cast<size_t>(n));
    counts.resize(static_cast<size_t>(n));
    uint32_t channel = 0;
    for (int i = 0; i < n; ++i) {
        channel += (i % 1000 == 999) ? 6u : (i % 700 == 699) ? 2u : 1u;
        const double d = (i - n * 0.4) / (n * 0.01);
        channels[static_cast<size_t>(i)] = channel;
        counts[static_cast<size_t>(i)] = static_cast<uint32_t>(noise(random) + 400.0 * std::exp(-d * d));
    }
}

void sendMove(QWidget& widget, int x, int y)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

struct Figures {
    double fullRepaint = 0.0;
    double polyline = 0.0;
    double overlayRepaint = 0.0;
    double fullRepaintPerMove = 0.0;
    double mouseMove = 0.0;
    double linearWalkMove = 0.0;
    double roiRedraw = 0.0;
    double roiRebuild = 0.0;
    int curvePoints = 0;
};

// Twenty ROIs of 41 points spread over the spectrum, each with a background
// line and a fit; one of them moves back and forth by a point.
void measureRoiCurves(CTrazor& engine, const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
                      Figures& f)
{
    const int n = static_cast<int>(channels.size());
    std::vector<RoiRecord> rois;
    for (int k = 0; k < 20; ++k) {
        RoiRecord roi;
        roi.startIndex = (k * n) / 20 + 10;
        roi.endIndex = roi.startIndex + 40;
        roi.backgroundData.assign(41, 30.0);
        roi.fitData.assign(41, 60.0);
        rois.push_back(roi);
    }
    const RoiCurveData data{rois, channels, counts, PlotUnits(), -1.0};
    RoiCurves curves;
    curves.rebuild(engine, data);
    RoiRecord& moving = rois[7];
    int step = 1;
    f.roiRedraw = meanMilliseconds([&] {
        const PointRange before{moving.startIndex, moving.endIndex};
        moving.startIndex += step;
        moving.endIndex += step;
        step = -step;
        curves.redraw(engine, data, {before, {moving.startIndex, moving.endIndex}});
    });
    f.roiRebuild = meanMilliseconds([&] {
        moving.startIndex += step;
        moving.endIndex += step;
        step = -step;
        curves.rebuild(engine, data);
    });
}

Figures measure(int n)
{
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;
    makeSpectrum(n, channels, counts);

    OstrelanalyzerSpectrumPlotWidget plot;
    plot.resize(kWidth, kHeight);
    plot.setSpectrumData(channels, counts);
    plot.show();
    plot.repaint();
    QApplication::processEvents();
    CTrazor& engine = *plot.trazor();
    Figures f;
    f.curvePoints = engine.getCurveSize(kSpectrumCurve);

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    engine.dataArea(&left, &top, &width, &height);
    const int row = top + height / 2;
    int column = 0;
    const auto nextColumn = [&] {
        column = (column + 37) % width;
        return left + column;
    };

    f.fullRepaint = meanMilliseconds([&] {
        engine.replot();
        plot.repaint();
    });

    // Every point of the curve as one polyline, mapped with the same scales.
    const SpectrumCurvePoints points = spectrumCurvePoints(channels, counts, PlotUnits(), -1.0);
    QPolygonF line;
    line.reserve(static_cast<int>(points.x.size()));
    for (size_t i = 0; i < points.x.size(); ++i)
        line.append(QPointF(engine.DC2WCx(points.x[i]), engine.DC2WCy(points.y[i])));
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    painter.setPen(QPen(Qt::black, 1));
    f.polyline = meanMilliseconds([&] { painter.drawPolyline(line); });

    // The cursor moves: the handler, then the repaint it asked for; the
    // repaint's share is the pair's time less the handler's alone.
    f.overlayRepaint = meanMilliseconds([&] {
        sendMove(plot, nextColumn(), row);
        plot.repaint();
    });
    f.fullRepaintPerMove = meanMilliseconds([&] {
        sendMove(plot, nextColumn(), row);
        engine.replot();
        plot.repaint();
    });
    f.overlayRepaint -= f.mouseMove = meanMilliseconds([&] { sendMove(plot, nextColumn(), row); });
    f.fullRepaintPerMove -= f.mouseMove;

    // A handler that finds the tracer's point by walking the curve.
    volatile size_t found = 0;
    f.linearWalkMove = meanMilliseconds([&] {
        const int px = nextColumn();
        size_t i = 0;
        while (i + 1 < points.x.size() && engine.DC2WCx(points.x[i]) < px)
            ++i;
        found = i;
        engine.setIsNotNew();
        plot.update();
    });
    measureRoiCurves(engine, channels, counts, f);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("DRAVIK");
    QApplication::setApplicationName("OstrelAnalyzerPlotBench");

    std::printf("Analysis spectrum plot at %d x %d, spectrum with gaps (milliseconds)\n\n", kWidth, kHeight);
    std::printf("%-40s %10s %10s %9s  %-22s %s\n", "case", "ours", "naive", "ratio", "naive way", "goal");
    for (int n : {65536, 1000000}) {
        const Figures f = measure(n);
        const bool small = n == 65536;
        std::printf("-- %d points (%d on the curve with the gap points)\n", n, f.curvePoints);
        std::printf("%-40s %10.4f %10.4f %8.1fx  %-22s < %g\n", "full repaint", f.fullRepaint, f.polyline,
                    f.polyline / f.fullRepaint, "one polyline of all", small ? 5.0 : 15.0);
        std::printf("%-40s %10.4f %10.4f %8.1fx  %-22s < %g\n", "overlay-only repaint (cursor move)",
                    f.overlayRepaint, f.fullRepaintPerMove, f.fullRepaintPerMove / f.overlayRepaint,
                    "full repaint", 0.5);
        std::printf("%-40s %10.4f %10.4f %8.1fx  %-22s < %g\n", "mouse-move handler", f.mouseMove,
                    f.linearWalkMove, f.linearWalkMove / f.mouseMove, "linear walk lookup", 0.05);
        std::printf("%-40s %10.4f %10.4f %8.1fx  %-22s < %g\n", "ROI curves after one ROI moved", f.roiRedraw,
                    f.roiRebuild, f.roiRebuild / f.roiRedraw, "rebuild every point", 0.05);
    }
    return 0;
}
