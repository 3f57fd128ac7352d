#include "peakmodels.h"

#include <cmath>

namespace {

constexpr double sqrtPi = 1.7724538509055160273;

// Abramowitz-Stegun 7.1.26 for erf(u), given gaussian = exp(-u^2).
double erfWithGaussian(double u, double gaussian)
{
    const double t = 1.0 / (1.0 + 0.3275911 * std::fabs(u));
    const double polynomial =
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    const double magnitude = 1.0 - polynomial * gaussian;
    return u < 0.0 ? -magnitude : magnitude;
}

// Calls addPeak(first) for every complete group of groupSize parameters; the
// group starts walk on while they lie below count - 1, so a lone trailing value
// is ignored and a longer incomplete group fails on its first missing index.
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
        addPeak(first);
    }
}

} // namespace

void gaussianModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumPeaks(parameters, value, derivatives, 3, [&](std::int32_t i) {
        const double amplitude = parameters[i];
        const double width = parameters[i + 2];
        const double z = (x - parameters[i + 1]) / width;
        const double e = std::exp(-z * z);
        const double d = 2.0 * amplitude * e * z / width;
        value += amplitude * e;
        derivatives[i] = e;
        derivatives[i + 1] = d;
        derivatives[i + 2] = z * d;
    });
}

void gaussianExtremeModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumPeaks(parameters, value, derivatives, 3, [&](std::int32_t i) {
        const double amplitude = parameters[i];
        const double width = parameters[i + 2];
        const double z = (x - parameters[i + 1]) / width;
        const double tail = std::exp(-z);
        const double f = std::exp(1.0 - z - tail);
        if (f == 0.0) {
            // Far on either side: exp(-z) may be infinite there, which would
            // turn the derivative 0 * infinity into NaN.
            derivatives[i] = 0.0;
            derivatives[i + 1] = 0.0;
            derivatives[i + 2] = 0.0;
            return;
        }
        const double d = amplitude * f * (1.0 - tail) / width;
        value += amplitude * f;
        derivatives[i] = f;
        derivatives[i + 1] = d;
        derivatives[i + 2] = z * d;
    });
}

void gaussianSkewModel(double x, const FitVector& parameters, double& value, FitVector& derivatives)
{
    sumPeaks(parameters, value, derivatives, 4, [&](std::int32_t i) {
        const double amplitude = parameters[i];
        const double width = parameters[i + 2];
        const double alpha = parameters[i + 3];
        const double z = (x - parameters[i + 1]) / width;
        const double g = std::exp(-z * z);
        // exp(-(alpha z)^2) serves both the erf approximation and
        // E = exp(-(1 + alpha^2) z^2) = g * exp(-(alpha z)^2).
        const double skewGaussian = std::exp(-alpha * alpha * z * z);
        const double s = 1.0 + erfWithGaussian(alpha * z, skewGaussian);
        const double e = g * skewGaussian;
        const double d = 2.0 * amplitude * g * s * z / width - 2.0 * amplitude * alpha * e / (width * sqrtPi);
        value += amplitude * g * s;
        derivatives[i] = g * s;
        derivatives[i + 1] = d;
        derivatives[i + 2] = z * d;
        derivatives[i + 3] = 2.0 * amplitude * z * e / sqrtPi;
    });
}

double approximateErf(double u)
{
    return erfWithGaussian(u, std::exp(-u * u));
}
