/*
 * Checks the peak model functions and the erf approximation without running a fit. The models
 * share one signature: they take x and a flat parameter vector, and write the value and the
 * derivative for each parameter into the caller's variables. The tests compare those derivatives
 * with numeric ones, then probe parameter counts, known points of the shapes and the far tails. A
 * parameter or derivative vector of unsuitable length makes a model throw -999.
 */
#include "analysis/fitting/peakmodels.h"
#include "tests/analysis/fitting/referencecases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One model with its parameters. usedParameters is smaller than the vector's size when a trailing
// value belongs to no peak; the derivative of such a value is not compared.
struct ModelCase {
    std::string name;
    PeakModelFunction model;
    std::vector<double> parameters;
    std::int32_t usedParameters;
    double tolerance;
};

// Returns the value alone. The derivative vector is scratch, sized to the parameters because a
// shorter one makes the model throw.
double modelValue(PeakModelFunction model, double x, const FitVector& parameters)
{
    FitVector derivatives(parameters.count());
    double value = 0.0;
    model(x, parameters, value, derivatives);
    return value;
}

} // namespace

TEST(PeakModels, DerivativesMatchCentralDifferences)
{
    // The skew model's derivatives are those of the exact erf while its value
    // uses the approximation, whose slope is off by up to about 4e-4 relative
    // (most near erf's argument 0, where the approximation has a kink).
    const std::vector<ModelCase> cases = {
        {"gaussian", gaussianModel, {120.0, 10.3, 3.1}, 3, 1e-6},
        {"gaussian two peaks and an ignored value", gaussianModel, {80.0, 7.0, 2.0, 40.0, 12.5, 4.5, 99.0}, 6, 1e-6},
        {"extreme", gaussianExtremeModel, {150.0, 9.6, 2.4}, 3, 1e-6},
        {"extreme two peaks", gaussianExtremeModel, {60.0, 6.0, 1.5, 90.0, 13.0, 3.0}, 6, 1e-6},
        {"skew", gaussianSkewModel, {100.0, 10.0, 3.0, 1.7}, 4, 1e-3},
        {"skew left and right", gaussianSkewModel, {70.0, 8.0, 2.5, -2.2, 50.0, 14.0, 4.0, 0.6}, 8, 1e-3},
    };
    for (const ModelCase& c : cases) {
        FitVector parameters = toFitVector(c.parameters);
        FitVector derivatives(parameters.count());
        for (double x = 0.0; x <= 20.0; x += 0.7) {
            double value = 0.0;
            c.model(x, parameters, value, derivatives);
            EXPECT_DOUBLE_EQ(value, modelValue(c.model, x, parameters));
            for (std::int32_t k = 0; k < c.usedParameters; ++k) {
                // The step scales with the parameter so that it survives rounding: 120 gets h =
                // 1.2e-4, while 0.6 gets the floor of 1e-6.
                const double h = 1e-6 * std::max(1.0, std::fabs(parameters[k]));
                FitVector up = parameters;
                FitVector down = parameters;
                up[k] += h;
                down[k] -= h;
                const double numeric = (modelValue(c.model, x, up) - modelValue(c.model, x, down)) / (2.0 * h);
                // Slopes below 1 are compared absolutely and larger ones relatively, so slopes
                // near zero in the tails do not demand impossible precision.
                const double scale = std::max(1.0, std::fabs(numeric));
                EXPECT_NEAR(derivatives[k], numeric, c.tolerance * scale)
                    << c.name << " x=" << x << " parameter " << k;
            }
        }
    }
}

// The remainder of the count by the group size decides. 0 means whole peaks, 1 means one extra
// value that is ignored, and anything more throws. For groups of three, 7 leaves 1 and gives two
// peaks, while 5 leaves 2 and throws; for groups of four, 6 and 7 both throw.
TEST(PeakModels, ParameterGroupCountsDecideUseIgnoreOrThrow)
{
    struct CountCase {
        PeakModelFunction model;
        std::int32_t count;
        bool throws;
        std::int32_t usedPeaks;
    };
    const std::vector<CountCase> cases = {
        {gaussianModel, 0, false, 0},        {gaussianModel, 1, false, 0},
        {gaussianModel, 2, true, 0},         {gaussianModel, 3, false, 1},
        {gaussianModel, 4, false, 1},        {gaussianModel, 5, true, 0},
        {gaussianModel, 6, false, 2},        {gaussianModel, 7, false, 2},
        {gaussianExtremeModel, 5, true, 0},  {gaussianExtremeModel, 7, false, 2},
        {gaussianExtremeModel, 8, true, 0},  {gaussianSkewModel, 1, false, 0},
        {gaussianSkewModel, 2, true, 0},     {gaussianSkewModel, 3, true, 0},
        {gaussianSkewModel, 4, false, 1},    {gaussianSkewModel, 5, false, 1},
        {gaussianSkewModel, 6, true, 0},     {gaussianSkewModel, 7, true, 0},
        {gaussianSkewModel, 8, false, 2},    {gaussianSkewModel, 9, false, 2},
    };
    for (const CountCase& c : cases) {
        const std::int32_t group = c.model == gaussianSkewModel ? 4 : 3;
        // Every peak is 10 high at x = 5 (centre 5, skew 0), every extra value
        // is 1000 so that using it would show.
        FitVector parameters(c.count);
        for (std::int32_t i = 0; i < c.count; ++i) {
            const std::int32_t role = i % group;
            // Indices past the last whole group get 1000. With count 7 and group 3 that is index
            // 6, since 7 - 1 = 6, while 0 to 5 repeat 10, 5, 2.
            parameters[i] = i >= c.count - c.count % group ? 1000.0 : role == 0 ? 10.0 : role == 1 ? 5.0 : role == 2 ? 2.0 : 0.0;
        }
        FitVector derivatives(c.count);
        // Starts at -1 so that a model given no whole peak must write the 0 itself.
        double value = -1.0;
        const int thrown = thrownInteger([&] { c.model(5.0, parameters, value, derivatives); });
        EXPECT_EQ(thrown, c.throws ? -999 : 0) << "count " << c.count;
        if (!c.throws) {
            // The skew model's erf(0) is about 1e-9 rather than 0.
            EXPECT_NEAR(value, 10.0 * c.usedPeaks, 1e-7) << "count " << c.count;
        }
    }

    FitVector parameters = toFitVector({10.0, 5.0, 2.0});
    // Two derivatives for three parameters must be refused, or the model would write past the end
    // of the vector.
    FitVector shortDerivatives(2);
    double value = 0.0;
    EXPECT_EQ(thrownInteger([&] { gaussianModel(5.0, parameters, value, shortDerivatives); }), -999);
}

TEST(PeakModels, ShapesAtTheirReferencePoints)
{
    // Four elements serve all three models; the models with three parameters accept the spare one.
    FitVector derivatives(4);
    double value = 0.0;

    // One width from the centre: (6 - 4) / 2 = 1, so the height is scaled by exp(-1). The width
    // divides directly, without the factor 2 of a standard deviation.
    gaussianModel(6.0, toFitVector({10.0, 4.0, 2.0}), value, derivatives);
    EXPECT_NEAR(value, 10.0 * std::exp(-1.0), 1e-12);

    // The extreme-value peak has its maximum A at the centre.
    gaussianExtremeModel(4.0, toFitVector({10.0, 4.0, 2.0}), value, derivatives);
    EXPECT_NEAR(value, 10.0, 1e-12);
    // At the maximum a small shift of the centre does not change the value to first order.
    EXPECT_NEAR(derivatives[1], 0.0, 1e-12);

    // Without skew the skew model is the Gaussian (up to the approximate
    // erf(0), about 1e-9), and its skew derivative is 2 A z exp(-z^2) / sqrt(pi).
    gaussianSkewModel(6.0, toFitVector({10.0, 4.0, 2.0, 0.0}), value, derivatives);
    EXPECT_NEAR(value, 10.0 * std::exp(-1.0), 1e-8);
    EXPECT_NEAR(derivatives[3], 2.0 * 10.0 * std::exp(-1.0) / std::sqrt(M_PI), 1e-12);
}

TEST(PeakModels, ExtremeValuePeakUnderflowsToZeroWithoutNaN)
{
    FitVector parameters = toFitVector({100.0, 0.0, 1.0});
    FitVector derivatives(3);
    // An extreme-value peak nests one exponential in another. At x = -800 the inner one, exp(800),
    // overflows to infinity, and infinity times the vanished outer one would be NaN. At 800 and
    // 1e6 the inner one underflows instead.
    for (double x : {-800.0, -50.0, 800.0, 1e6}) {
        double value = -1.0;
        gaussianExtremeModel(x, parameters, value, derivatives);
        EXPECT_EQ(value, 0.0) << x;
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(derivatives[k], 0.0) << x << " parameter " << k;
    }
}

TEST(PeakModels, ApproximateErfIsOddAndWithinItsBound)
{
    EXPECT_NEAR(approximateErf(0.0), 0.0, 1e-8);
    // Starts at 1 because the approximation gives about 1e-9 at 0, where the exact comparison of
    // f(-u) with -f(u) would fail. The steps of 0.05 reach u = 4.
    for (int i = 1; i <= 80; ++i) {
        const double u = 0.05 * i;
        EXPECT_NEAR(approximateErf(u), std::erf(u), 1.5e-7) << u;
        EXPECT_EQ(approximateErf(-u), -approximateErf(u)) << u;
    }
}
