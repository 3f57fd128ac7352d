// Times the plotting engine at 800 x 600 and prints the figures beside the
// plain way: its redraw after replot() (the static layer of axes and texts
// is kept while it does not change) against a QPainter::drawPolyline of the
// same points, handing it new data (setCurveData) against a plain copy of the two
// arrays, and a full render with new data against that copy plus the plain
// polyline.
#include "bench/benchfigures.h"
#include "trazor/ctrazor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

using BenchFigures::median;
using BenchFigures::millisecondsPerRun;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpectrumCurve = 4;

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
    plot.setYScale(0.0, 500.0);
    plot.enableTracer(true, CTrazor::mtVerticalLine, CTrazor::mlValues, kSpectrumCurve);
    plot.setTracerColour(Qt::white);
    plot.setLabelColor(Qt::white, 0.0);
}

double fullDraw(CTrazor& plot, QImage& target)
{
    QPainter painter(&target);
    return millisecondsPerRun([&] {
        plot.replot();
        plot.myDraw(&painter, kWidth, kHeight, true);
    });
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

// Milliseconds of new data and a draw, the way a plot shows a new spectrum.
double renderWithNewData(CTrazor& plot, std::vector<double>& x, std::vector<double>& y, QImage& target)
{
    QPainter painter(&target);
    return millisecondsPerRun([&] {
        y[0] += 1.0;
        plot.setCurveData(x.data(), y.data(), static_cast<int>(x.size()), kSpectrumCurve);
        plot.myDraw(&painter, kWidth, kHeight, true);
    });
}

double plainPolyline(const std::vector<double>& x, const std::vector<double>& y, QImage& target)
{
    QPolygonF line;
    line.reserve(static_cast<int>(x.size()));
    const double xScale = (kWidth - 1.0) / x.size();
    for (size_t i = 0; i < x.size(); ++i)
        line.append(QPointF(x[i] * xScale, kHeight - 1.0 - y[i] * (kHeight - 1.0) / 500.0));
    QPainter painter(&target);
    painter.setPen(QPen(Qt::black, 1));
    return millisecondsPerRun([&] { painter.drawPolyline(line); });
}

} // namespace

int main(int argc, char** argv)
{
    BenchFigures::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);

    std::printf("CTrazor drawing at %d x %d (milliseconds per draw)\n\n", kWidth, kHeight);
    std::printf("%-40s %10s %16s %8s\n", "case", "CTrazor", "plain polyline", "ratio");

    std::vector<double> x;
    std::vector<double> y;
    for (int n : {8192, 65536, 1000000}) {
        makeSpectrum(n, x, y);
        CTrazor plot;
        setUpPlot(plot, x, y);
        const double engine = fullDraw(plot, target);
        const double plain = plainPolyline(x, y, target);
        std::printf("%-40s %10.3f %16.3f %7.1fx\n", qPrintable(QString("redraw after replot(), %1 points").arg(n)), engine, plain,
                    plain / engine);
        if (n == 8192) {
            QPainter painter(&target);
            plot.myDraw(&painter, kWidth, kHeight, true);
            int column = 100;
            const double overlay = millisecondsPerRun([&] {
                column = column % 600 + 101;
                plot.updateTracer(column);
                plot.setIsNotNew();
                plot.myDraw(&painter, kWidth, kHeight, true);
            });
            std::printf("%-40s %10.3f %16s %8s\n", "overlay-only repaint, 8192 points", overlay, "-", "-");
        }
        if (n == 1000000) {
            const DataHandOver handOver = handOverMilliseconds(plot, x, y);
            const double render = renderWithNewData(plot, x, y, target);
            std::printf("\nHanding over %d points (milliseconds)\n\n", n);
            std::printf("%-40s %10s %16s %8s\n", "case", "CTrazor", "plain way", "ratio");
            std::printf("%-40s %10.3f %16.3f %7.2fx\n", "setCurveData (copy)", handOver.copied,
                        handOver.plainCopy, handOver.copied / handOver.plainCopy);
            std::printf("%-40s %10.3f %16.3f %7.2fx\n", "setCurveData (vectors moved in)", handOver.movedIn,
                        handOver.plainCopy, handOver.movedIn / handOver.plainCopy);
            std::printf("%-40s %10.3f %16.3f %7.2fx\n", "full render with new data", render,
                        handOver.plainCopy + plain, render / (handOver.plainCopy + plain));
            std::printf("(plain way: a copy of the two arrays; for the render, the copy and the plain polyline)\n");
        }
    }
    return 0;
}
