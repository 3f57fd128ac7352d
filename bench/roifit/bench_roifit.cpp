// Times fitRoi (statistics, fit, curve and uncertainties) for each fit method
// on ROIs of 41, 1,000, 10,000 and 65,536 points, beside the fit alone as it
// was run before: one fitter run from the start values (for the skew model
// from alpha = 0 only), without the uncertainties (for the Bayesian method
// one sampler run, where fitRoi adds 16 more over replicas of the data for
// its uncertainties). The limits dialog refits on every spin-box step on the
// GUI thread, hence the goals.
//
// Each ROI holds one peak of its method's shape a few points off its middle
// on a sloped Poisson background: a narrow one (width 6 points) and, for the
// Levenberg-Marquardt methods, a wide one (width a tenth of the ROI), which
// the fit reaches from its start width of 5.

#include "analysis/fitting/bayesiangaussianfitter.h"
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "analysis/roi/roifit.h"
#include "analysis/roi/roistatistics.h"
#include "bench/benchfigures.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchFigures::microsecondsPerRun;

struct Spectrum {
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;
};

// An ROI of points points at 1 .. points, with a neighbour on each side.
Spectrum peakSpectrum(int32_t method, int32_t points, double width)
{
    const int32_t total = points + 2;
    FitVector peak(method == FitLmGaussianSkew ? 4 : 3);
    peak[0] = 500.0;
    peak[1] = 1.0 + (points - 1) / 2 + 2.3;
    peak[2] = width;
    if (peak.count() == 4)
        peak[3] = 1.5;
    FitVector derivatives(peak.count());
    std::mt19937_64 engine(12345);
    Spectrum spectrum;
    for (int32_t i = 0; i < total; ++i) {
        double value = 0.0;
        roiFitModel(method)(i, peak, value, derivatives);
        const double mean = 40.0 + 20.0 * i / total + value;
        spectrum.channels.push_back(static_cast<uint32_t>(i));
        spectrum.counts.push_back(static_cast<uint32_t>(std::poisson_distribution<int64_t>(mean)(engine)));
    }
    return spectrum;
}

RoiRecord roiOver(int32_t points, int32_t method)
{
    RoiRecord roi;
    roi.startIndex = 1;
    roi.endIndex = points;
    roi.fitMethod = method;
    return roi;
}

// The fit as it was run before: one fitter run from the start values.
double fitAlone(const RoiFitInput& input, int32_t method)
{
    FitVector parameters = roiFitStart(input, method);
    const int32_t count = parameters.count();
    FitFlagVector free;
    free.assign(count, 1);
    if (method == FitBayesianGaussian) {
        BayesianGaussianFitter fitter(7u);
        fitter.fit(input.x, input.y, 0.0, input.x.count(), parameters, free, count);
        return fitter.chiSquare();
    }
    LevenbergMarquardtFitter fitter(input.x, input.y, input.sigma, input.x.count(), roiFitModel(method), parameters,
                                    free, count, 0.001);
    fitter.fit();
    return fitter.chiSquare;
}

// The Bayesian method's fitRoi as it was before it started at the peak,
// searched around it and took its uncertainties from replicas, measured on
// this machine with these ROIs (milliseconds, and the width it reported: the
// sampler's sigma, w / sqrt(2), right at 41 points and far too wide in the
// wider ROIs); that code is gone, so its figures are recorded here.
struct RecordedFigure {
    int32_t points;
    double milliseconds;
    double width;
};
constexpr RecordedFigure samplerBefore[] = {{41, 0.8, 4.25}, {1000, 6.3, 8.97}, {10000, 50.0, 33.0}, {65536, 395.0, 626.0}};

// The goal in milliseconds for a method and size, or 0 when none is set.
double goalOf(int32_t method, int32_t points)
{
    if (points == 10000)
        return method == FitBayesianGaussian ? 150.0 : method == FitLmGaussianSkew ? 40.0 : 5.0;
    if (points == 1000 && method == FitBayesianGaussian)
        return 20.0;
    return 0.0;
}

void benchOne(int32_t method, int32_t points, double width, const char* peakName)
{
    const Spectrum spectrum = peakSpectrum(method, points, width);
    RoiRecord roi = roiOver(points, method);
    const double ours = microsecondsPerRun([&] {
        roi = roiOver(points, method);
        fitRoi(roi, spectrum.channels, spectrum.counts, 7u);
    });
    RoiRecord prepared = roiOver(points, method);
    computeRoiStatistics(prepared, spectrum.counts);
    const RoiFitInput input = makeRoiFitInput(prepared, spectrum.counts);
    const double before = microsecondsPerRun([&] { fitAlone(input, method); });

    const double goal = goalOf(method, points);
    char verdict[32] = "";
    if (goal > 0.0)
        std::snprintf(verdict, sizeof verdict, "goal %4.0f ms %s", goal, ours / 1000.0 < goal ? "met" : "MISSED");
    std::printf("%-19s %-6s %6d points: fitRoi %9.3f ms  fit alone %9.3f ms  %-16s (%s, width %.2f of %.2f, "
                "area %.0f +- %.0f)\n",
                fitMethodName(method).toUtf8().constData(), peakName, points, ours / 1000.0, before / 1000.0, verdict,
                roi.hasFit() ? "fitted" : "no fit", roi.fitWidth, width, roi.fitArea, roi.fitAreaUncertainty);
    if (method != FitBayesianGaussian)
        return;
    for (const RecordedFigure& figure : samplerBefore) {
        if (figure.points == points)
            std::printf("%-19s %-6s %6d points: fitRoi %9.3f ms before (recorded), width %.2f\n", "", "", points,
                        figure.milliseconds, figure.width);
    }
}

} // namespace

int main()
{
    for (int32_t method : {FitLmGaussian, FitLmGaussianExtreme, FitLmGaussianSkew, FitBayesianGaussian}) {
        for (int32_t points : {41, 1000, 10000, 65536}) {
            benchOne(method, points, 6.0, "narrow");
            if (method != FitBayesianGaussian && points > 41)
                benchOne(method, points, points / 10.0, "wide");
        }
    }
    return 0;
}
