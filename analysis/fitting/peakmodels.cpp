#include "analysis/fitting/peakmodels.h"

#include <cmath>

namespace {

constexpr double inverseSqrtPi = 0.56418958354775628695;
// exp of anything below this is exactly 0 in double. The library reaches that
// 0 only through its slow underflow path (which also sets errno), and the
// points far from a peak, most points of a wide ROI, all go there.
constexpr double underflowExponent = -746.0;

double exponential(double v)
{
    return v < underflowExponent ? 0.0 : std::exp(v);
}

// Abramowitz-Stegun 7.1.26 for erf(u), given gaussian = exp(-u^2).
double erfWithGaussian(double u, double gaussian)
{
    const double t = 1.0 / (1.0 + 0.3275911 * std::fabs(u));
    const double polynomial =
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    const double magnitude = 1.0 - polynomial * gaussian;
    return u < 0.0 ? -magnitude : magnitude;
}

// Calls addPeak for every complete group of groupSize parameters; the
// group starts walk on while they lie below count - 1, so a lone trailing value
// is ignored and a longer incomplete group fails on its first missing index.
// addPeak(p, d) gets the group's parameters and derivatives as plain
// arrays: every index of a complete group is checked here.
template <typename AddPeak>
void sumPeaks(const FitVector& parameters, double& value, FitVector& derivatives, std::int32_t groupSize,
              AddPeak addPeak)
{
    const std::int32_t count = parameters.count();
    if (derivatives.count() < count)
        throwFitIndexError();
    value = 0.0;
    for (std::int32_t first = 0; first < count - 1; first += groupSize) {
        if (first + groupSize > count)
            throwFitIndexError();
        addPeak(&parameters[first], &derivatives[first]);
    }
}

// Sums peaks A * f(z) over groups (A, c, w), where shape(z) gives f and the
// slope g = -f'(z) / f(z), so that d/dc = A f g / w and d/dw = z d/dc.
template <typename Shape>
void sumThreeParameterPeaks(double x, const FitVector& parameters, double& value, FitVector& derivatives,
                            Shape shape)
{
    sumPeaks(parameters, value, derivatives, 3, [&](const double* p, double* slopes) {
        const double amplitude = p[0];
        // One division per peak and point: the fits evaluate every point in
        // every pass, and divisions dominate the cost of a point.
        const double inverseWidth = 1.0 / p[2];
        const double z = (x - p[1]) * inverseWidth;
        double slope = 0.0;
        const double f = shape(z, slope);
        // Where the peak has underflowed its derivatives are 0; the slope
        // there may be infinite, and 0 * infinity would be NaN.
        const double d = f == 0.0 ? 0.0 : amplitude * f * slope * inverseWidth;
        value += amplitude * f;
        slopes[0] = f;
        slopes[1] = d;
        slopes[2] = z * d;
    });
}

} // namespace

void gaussianModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumThreeParameterPeaks(x, parameters, value, derivatives, [](double z, double& slope) {
        slope = 2.0 * z;
        return exponential(-z * z);
    });
}

void gaussianExtremeModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumThreeParameterPeaks(x, parameters, value, derivatives, [](double z, double& slope) {
        // Left of z = -7 the peak is exactly 0 (its exponent is below -1088),
        // and exp(-z) would overflow far out.
        if (z < -7.0) {
            slope = 0.0;
            return 0.0;
        }
        const double tail = exponential(-z);
        slope = 1.0 - tail;
        return exponential(1.0 - z - tail);
    });
}

void gaussianSkewModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumPeaks(parameters, value, derivatives, 4, [&](const double* p, double* slopes) {
        const double amplitude = p[0];
        const double inverseWidth = 1.0 / p[2];
        const double alpha = p[3];
        const double z = (x - p[1]) * inverseWidth;
        const double g = exponential(-z * z);
        if (g == 0.0) {
            // The peak and all its derivatives have underflowed.
            slopes[0] = slopes[1] = slopes[2] = slopes[3] = 0.0;
            return;
        }
        // exp(-(alpha z)^2) serves both the erf approximation and
        // E = exp(-(1 + alpha^2) z^2) = g * exp(-(alpha z)^2).
        const double skewGaussian = exponential(-alpha * alpha * z * z);
        const double s = 1.0 + erfWithGaussian(alpha * z, skewGaussian);
        const double e = g * skewGaussian;
        const double d = 2.0 * amplitude * (g * s * z - alpha * e * inverseSqrtPi) * inverseWidth;
        value += amplitude * g * s;
        slopes[0] = g * s;
        slopes[1] = d;
        slopes[2] = z * d;
        slopes[3] = 2.0 * amplitude * z * e * inverseSqrtPi;
    });
}

double approximateErf(double u)
{
    return erfWithGaussian(u, exponential(-u * u));
}
