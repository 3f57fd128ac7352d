#include "analysis/roi/roipeakfit.h"

#include "analysis/fitting/bayesiangaussianfitter.h"
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "analysis/roi/roirecord.h"

#include <Eigen/Dense>

#include <cmath>
#include <limits>

namespace {

constexpr double fitTolerance = 0.001;
constexpr double maxHeight = 1e10;
constexpr double startWidth = 5.0;
constexpr double samplerStartBackground = 1.0;
constexpr double skewStarts[] = {0.0, -1.0, 1.0};
// Beyond ten widths a sampled peak is below exp(-50) of its height; its
// area per chain row is summed over the points within that reach.
constexpr double sampledPeakReach = 10.0;
constexpr double infinity = std::numeric_limits<double>::infinity();

// Matrices and vectors over the parameters of one peak (at most the skew
// model's four), kept without heap storage.
using SmallMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, 4, 4>;
using SmallVector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, 4, 1>;

FitVector modelParameters(const RoiPeak& peak, std::int32_t count)
{
    FitVector parameters(count);
    parameters[0] = peak.height;
    parameters[1] = peak.centre;
    parameters[2] = peak.width;
    if (count > 3)
        parameters[3] = peak.skew;
    return parameters;
}

// One Levenberg-Marquardt fit from the usual start with the given skew (used
// by the skew model only); the accepted peak or nothing.
std::optional<RoiPeakFit> fitWithLevenbergMarquardt(const RoiFitInput& input, std::int32_t method, double startSkew)
{
    const std::int32_t count = roiFitParameterCount(method);
    FitVector parameters = roiFitStart(input, method, startSkew);
    FitFlagVector free;
    free.assign(count, 1);
    LevenbergMarquardtFitter fitter(input.x, input.y, input.sigma, input.x.count(), roiFitModel(method), parameters, free,
                                    count, fitTolerance);
    fitter.fit();

    RoiPeakFit fit;
    fit.peak = {parameters[0], parameters[1], parameters[2], count > 3 ? parameters[3] : 0.0};
    const std::optional<std::int32_t> centrePoint = acceptRoiPeak(fit.peak, method, input.lastPoint());
    if (!centrePoint)
        return std::nullopt;
    fit.centrePoint = *centrePoint;
    fit.chiSquare = fitter.chiSquare;
    return fit;
}

// The inverse of a curvature matrix, or nothing when it is singular. The
// parameters' scales differ by orders of magnitude (counts, points), so the
// matrix is first scaled to a unit diagonal: the rank test then sees how
// nearly two parameters' slopes coincide, not their units.
std::optional<SmallMatrix> inverseOfCurvature(const SmallMatrix& curvature)
{
    if (!(curvature.diagonal().array() > 0.0).all())
        return std::nullopt;
    const SmallVector scale = curvature.diagonal().array().rsqrt().matrix();
    const SmallMatrix scaled = scale.asDiagonal() * curvature * scale.asDiagonal();
    const Eigen::FullPivLU<SmallMatrix> decomposition(scaled);
    if (!decomposition.isInvertible())
        return std::nullopt;
    return SmallMatrix(scale.asDiagonal() * decomposition.inverse() * scale.asDiagonal());
}

// The curve, area and uncertainties of an accepted Levenberg-Marquardt fit
// (see fitRoiPeak). Everything is taken at the accepted peak, whose width
// may have had its sign turned, so the covariance follows it.
void addCurveAndUncertainties(const RoiFitInput& input, std::int32_t method, RoiPeakFit& fit)
{
    const std::int32_t count = roiFitParameterCount(method);
    const PeakModelFunction model = roiFitModel(method);
    const std::int32_t points = input.x.count();
    const double n = input.lastPoint();
    FitVector derivatives(count);
    double value = 0.0;

    // The curvature J^T W J and J^T W dy/dL, J^T W dy/dR in one pass.
    FitVector parameters = modelParameters(fit.peak, count);
    SmallMatrix curvature = SmallMatrix::Zero(count, count);
    SmallVector towardsLeft = SmallVector::Zero(count);
    SmallVector towardsRight = SmallVector::Zero(count);
    for (std::int32_t i = 0; i < points; ++i) {
        model(input.x[i], parameters, value, derivatives);
        const double weight = 1.0 / (input.sigma[i] * input.sigma[i]);
        const double position = static_cast<double>(i) / n;
        for (std::int32_t j = 0; j < count; ++j) {
            const double t = derivatives[j] * weight;
            for (std::int32_t k = 0; k <= j; ++k)
                curvature(j, k) += t * derivatives[k];
            towardsLeft[j] -= (1.0 - position) * t;
            towardsRight[j] -= position * t;
        }
    }
    curvature.triangularView<Eigen::StrictlyUpper>() = curvature.transpose();

    // The curve around the whole point, and the gradient of its sum.
    parameters[1] = fit.centrePoint;
    SmallVector areaGradient = SmallVector::Zero(count);
    fit.curve.resize(static_cast<std::size_t>(points));
    fit.area = 0.0;
    for (std::int32_t i = 0; i < points; ++i) {
        model(input.x[i], parameters, value, derivatives);
        fit.curve[static_cast<std::size_t>(i)] = value;
        fit.area += value;
        for (std::int32_t k = 0; k < count; ++k)
            areaGradient[k] += derivatives[k];
    }

    const std::optional<SmallMatrix> inverse = inverseOfCurvature(curvature);
    if (!inverse) {
        fit.uncertainty = {infinity, infinity, infinity, count > 3 ? infinity : 0.0};
        fit.areaUncertainty = infinity;
        return;
    }
    const SmallMatrix& covariance = *inverse;
    const SmallVector shiftByLeft = covariance * towardsLeft;
    const SmallVector shiftByRight = covariance * towardsRight;
    const SmallMatrix total = covariance + input.leftLevel * shiftByLeft * shiftByLeft.transpose()
        + input.rightLevel * shiftByRight * shiftByRight.transpose();

    fit.uncertainty.height = std::sqrt(total(0, 0));
    fit.uncertainty.centre = std::sqrt(total(1, 1));
    fit.uncertainty.width = std::sqrt(total(2, 2));
    fit.uncertainty.skew = count > 3 ? std::sqrt(total(3, 3)) : 0.0;
    fit.areaUncertainty = std::sqrt(areaGradient.dot(total * areaGradient));
}

std::optional<RoiPeakFit> fitLevenbergMarquardtMethod(const RoiFitInput& input, std::int32_t method)
{
    std::optional<RoiPeakFit> best;
    if (method == FitLmGaussianSkew) {
        for (double startSkew : skewStarts) {
            std::optional<RoiPeakFit> fit = fitWithLevenbergMarquardt(input, method, startSkew);
            if (fit && (!best || fit->chiSquare < best->chiSquare))
                best = std::move(fit);
        }
    } else {
        best = fitWithLevenbergMarquardt(input, method, 0.0);
    }
    if (best)
        addCurveAndUncertainties(input, method, *best);
    return best;
}

double sampledPeak(double height, double centre, double width, double x)
{
    const double z = (x - centre) / width;
    return height * std::exp(-0.5 * z * z);
}

// The sum of a sampled peak over the points 0 .. lastPoint.
double sampledPeakArea(double height, double centre, double width, std::int32_t lastPoint)
{
    const double reach = sampledPeakReach * std::fabs(width);
    const double from = std::max(0.0, std::ceil(centre - reach));
    const double to = std::min(static_cast<double>(lastPoint), std::floor(centre + reach));
    double area = 0.0;
    for (double x = from; x <= to; x += 1.0)
        area += sampledPeak(height, centre, width, x);
    return area;
}

double standardDeviation(const Eigen::ArrayXd& values)
{
    if (values.size() < 2)
        return 0.0;
    const double mean = values.mean();
    return std::sqrt((values - mean).square().sum() / static_cast<double>(values.size() - 1));
}

std::optional<RoiPeakFit> fitWithSampler(const RoiFitInput& input, std::optional<std::uint32_t> seed)
{
    FitVector parameters = roiFitStart(input, FitBayesianGaussian);
    FitFlagVector free;
    free.assign(4, 1);
    BayesianGaussianFitter fitter = seed ? BayesianGaussianFitter(*seed) : BayesianGaussianFitter();
    fitter.fit(input.x, input.y, 0.0, static_cast<double>(input.x.count()), parameters, free, 4);

    RoiPeakFit fit;
    fit.peak = {parameters[0], parameters[1], parameters[2], 0.0};
    const std::optional<std::int32_t> centrePoint = acceptRoiPeak(fit.peak, FitBayesianGaussian, input.lastPoint());
    if (!centrePoint)
        return std::nullopt;
    fit.centrePoint = *centrePoint;
    fit.offset = parameters[3];
    fit.chiSquare = fitter.chiSquare();

    const std::int32_t points = input.x.count();
    fit.curve.resize(static_cast<std::size_t>(points));
    for (std::int32_t i = 0; i < points; ++i) {
        fit.curve[static_cast<std::size_t>(i)] = sampledPeak(fit.peak.height, fit.centrePoint, fit.peak.width, i);
        fit.area += fit.curve[static_cast<std::size_t>(i)];
    }

    const auto rows = fitter.averagedRows();
    Eigen::ArrayXd areas(rows.rows());
    for (Eigen::Index r = 0; r < rows.rows(); ++r)
        areas[r] = sampledPeakArea(rows(r, 0), rows(r, 1), rows(r, 2), input.lastPoint());
    fit.uncertainty.height = standardDeviation(rows.col(0).array());
    fit.uncertainty.centre = standardDeviation(rows.col(1).array());
    fit.uncertainty.width = standardDeviation(rows.col(2).array());
    fit.areaUncertainty = standardDeviation(areas);
    return fit;
}

} // namespace

std::int32_t effectiveFitMethod(std::int32_t code)
{
    return code >= FitLmGaussian && code <= FitLmGaussianSkew ? code : FitLmGaussian;
}

PeakModelFunction roiFitModel(std::int32_t method)
{
    switch (effectiveFitMethod(method)) {
    case FitLmGaussianExtreme:
        return gaussianExtremeModel;
    case FitLmGaussianSkew:
        return gaussianSkewModel;
    default:
        return gaussianModel;
    }
}

FitVector roiFitStart(const RoiFitInput& input, std::int32_t method, double startSkew)
{
    const std::int32_t shape = effectiveFitMethod(method);
    const std::int32_t middle = input.lastPoint() / 2;
    FitVector start(shape == FitLmGaussianSkew || shape == FitBayesianGaussian ? 4 : 3);
    start[0] = input.y[middle];
    start[1] = middle;
    start[2] = startWidth;
    if (shape == FitLmGaussianSkew)
        start[3] = startSkew;
    else if (shape == FitBayesianGaussian)
        start[3] = samplerStartBackground;
    return start;
}

std::int32_t roiFitParameterCount(std::int32_t method)
{
    return effectiveFitMethod(method) == FitLmGaussianSkew ? 4 : 3;
}

std::optional<std::int32_t> acceptRoiPeak(RoiPeak& peak, std::int32_t method, std::int32_t lastPoint)
{
    const std::int32_t shape = effectiveFitMethod(method);
    if (shape != FitLmGaussianExtreme && peak.width < 0.0) {
        peak.width = -peak.width;
        if (shape == FitLmGaussianSkew)
            peak.skew = -peak.skew;
    }
    const double centrePoint = std::floor(peak.centre);
    const double n = lastPoint;
    const bool accepted = peak.height > 0.0 && peak.height <= maxHeight && centrePoint > 0.0 && centrePoint < n
        && peak.width > 0.0 && peak.width <= n;
    if (!accepted)
        return std::nullopt;
    return static_cast<std::int32_t>(centrePoint);
}

std::optional<RoiPeakFit> fitRoiPeak(const RoiFitInput& input, std::int32_t method,
                                     std::optional<std::uint32_t> samplerSeed)
{
    const std::int32_t shape = effectiveFitMethod(method);
    if (input.x.count() < roiFitParameterCount(shape) + 1)
        return std::nullopt;
    if (shape == FitBayesianGaussian)
        return fitWithSampler(input, samplerSeed);
    return fitLevenbergMarquardtMethod(input, shape);
}
