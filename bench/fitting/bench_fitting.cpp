// Times the Levenberg-Marquardt fitter for each peak model and the Bayesian
// Gaussian sampler on synthetic Poisson peaks of several window sizes, and
// prints the mean time per fit.

#include "analysis/fitting/bayesiangaussianfitter.h"
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "bench/benchfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using BenchFigures::microsecondsPerRun;

// One data set for a fit: the three vectors have the same length, and element i of each belongs to
// point i.
struct Window {
    FitVector x;
    FitVector y;
    FitVector sigma;
};

// Poisson counts of peakValue(x) on a background, prepared as the ROI fit
// prepares them: background subtracted, y at least 1, sigma = sqrt(counts + background).
template <typename Peak>
Window poissonWindow(std::int32_t points, double background, Peak peakValue)
{
    // The fixed seed gives the same counts for the same arguments on every run of the program, so
    // timings of two builds compare like with like.
    std::mt19937_64 engine(12345);
    Window w{FitVector(points), FitVector(points), FitVector(points)};
    for (std::int32_t i = 0; i < points; ++i) {
        // The distribution is made anew for each point because its mean changes with the peak's
        // value there.
        const double counts = std::poisson_distribution<long>(background + peakValue(i))(engine);
        w.x[i] = i;
        // With a background of 20, a count of 18 gives y = 1 instead of -2, and sigma = sqrt(38),
        // about 6.16.
        w.y[i] = std::max(counts - background, 1.0);
        w.sigma[i] = std::sqrt(counts + background);
        // Reached only when count and background are both 0; the 1 keeps a zero out of the sigmas
        // given to a fit.
        if (w.sigma[i] == 0.0)
            w.sigma[i] = 1.0;
    }
    return w;
}

// Counts model evaluations, so that the benchmark can tell the trial steps
// a fit took.
long modelEvaluations = 0;

// The model is a template argument, so each instantiation is a plain function that fits a
// PeakModelFunction pointer. Such a pointer carries no state, which is why the counter is a
// global.
template <PeakModelFunction model>
void countedModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    ++modelEvaluations;
    model(x, parameters, value, derivatives);
}

// One peak model in two forms: model is used for the timed fits and for making the data, counted
// only for the untimed fit that counts steps. parameterCount sizes the parameter vectors, and a
// count of 4 adds the fourth value to them.
struct ModelSetup {
    const char* name;
    PeakModelFunction model;
    PeakModelFunction counted;
    std::int32_t parameterCount;
};

void benchLevenbergMarquardt(const ModelSetup& setup, std::int32_t points)
{
    // The peak scales with the window: 41 points give a centre of 19.2 and a width of 4.1, 1001
    // points give 480 and 100.1. The lower limit of 4 takes effect below 40 points.
    const double centre = 0.48 * (points - 1);
    const double width = std::max(4.0, points / 10.0);
    FitVector truth(setup.parameterCount);
    truth[0] = 400.0;
    truth[1] = centre;
    truth[2] = width;
    if (setup.parameterCount == 4)
        truth[3] = 1.5;
    // Scratch space for the model's derivatives, which making the data does not use; the lambda
    // refers to it, so it is not allocated per point.
    FitVector derivatives(setup.parameterCount);
    const Window w = poissonWindow(points, 20.0, [&](double x) {
        double value = 0.0;
        setup.model(x, truth, value, derivatives);
        return value;
    });
    // The start is deliberately off the truth, so that the fit has work to do: for 41 points it
    // begins at centre 20 against 19.2 and width 3.28 against 4.1, with the height read from the
    // noisy middle point.
    const std::int32_t middle = (points - 1) / 2;
    FitVector start(setup.parameterCount);
    start[0] = w.y[middle];
    start[1] = middle;
    start[2] = 0.8 * width;
    if (setup.parameterCount == 4)
        start[3] = 0.0;
    FitFlagVector flags;
    flags.assign(setup.parameterCount, 1);

    int result = 0;
    double chiSquare = 0.0;
    // The counter is shared by all setups and window sizes, so it is cleared before each counted
    // fit.
    modelEvaluations = 0;
    {
        FitVector parameters = start;
        LevenbergMarquardtFitter fitter(w.x, w.y, w.sigma, points, setup.counted, parameters, flags,
                                        setup.parameterCount, 0.001);
        fitter.fit();
    }
    // One evaluation per point for the start and for every trial step.
    const long trialSteps = modelEvaluations / points - 1;
    // Timed with the plain model, so the counting adds nothing to the figure. Each run copies
    // start again; otherwise a run could begin from an earlier result and finish sooner.
    const double us = microsecondsPerRun([&] {
        FitVector parameters = start;
        LevenbergMarquardtFitter fitter(w.x, w.y, w.sigma, points, setup.model, parameters, flags,
                                        setup.parameterCount, 0.001);
        result = fitter.fit();
        chiSquare = fitter.chiSquare;
    });
    // For 41 points and 3 parameters chi-square is divided by 37; the lower limit of 1 avoids a
    // zero or negative divisor in very small windows.
    std::printf("LM %-9s %6d points: %10.1f us per fit  (result %d, %ld trial steps, reduced chi-square %.3f)\n",
                setup.name, points, us, result, trialSteps, chiSquare / std::max(1, points - setup.parameterCount - 1));
}

void benchSampler(std::int32_t points)
{
    // Unlike the windows above, the peak keeps a width of 5 at every size, so a larger window adds
    // mostly background points.
    const double centre = 0.48 * (points - 1);
    const Window w = poissonWindow(points, 1.0, [&](double x) {
        return 1000.0 * std::exp(-0.5 * std::pow((x - centre) / 5.0, 2.0));
    });
    FitVector start(4);
    start[0] = w.y[(points - 1) / 2];
    // Integer division: 41 points start at 20 against a centre of 19.2, 1001 points at 500 against
    // 480, four peak widths away.
    start[1] = (points - 1) / 2;
    start[2] = 5.0;
    start[3] = 1.0;
    FitFlagVector flags;
    flags.assign(4, 1);

    FitVector result;
    const double us = microsecondsPerRun([&] {
        FitVector parameters = start;
        // A new fitter with the same argument in each run, so that nothing is carried over from
        // the run before.
        BayesianGaussianFitter fitter(2024u);
        fitter.fit(w.x, w.y, 0.0, points, parameters, flags, 4);
        result = parameters;
    });
    std::printf("Sampler   %6d points: %10.1f us per fit  (centre %.2f of %.2f, width %.2f of 5)\n", points, us,
                result[1], centre, result[2]);
}

} // namespace

int main()
{
    const ModelSetup models[] = {
        {"gaussian", gaussianModel, countedModel<gaussianModel>, 3},
        {"extreme", gaussianExtremeModel, countedModel<gaussianExtremeModel>, 3},
        {"skew", gaussianSkewModel, countedModel<gaussianSkewModel>, 4}};
    for (const ModelSetup& setup : models) {
        // A braced list of three sizes per model, nine lines in all; the sampler below runs on the
        // two smaller sizes only.
        for (std::int32_t points : {41, 1001, 65536})
            benchLevenbergMarquardt(setup, points);
    }
    for (std::int32_t points : {41, 1001})
        benchSampler(points);
    return 0;
}
