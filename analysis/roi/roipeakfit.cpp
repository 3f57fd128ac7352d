#include "analysis/roi/roipeakfit.h"

#include "analysis/fitting/bayesiangaussianfitter.h"
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "analysis/roi/roirecord.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr double fitTolerance = 0.001;
constexpr double maxHeight = 1e10;
constexpr double startWidth = 5.0;
constexpr double samplerStartBackground = 1.0;
constexpr double skewStarts[] = {0.0, -1.0, 1.0};
// Beyond ten widths a sampled peak is below exp(-50) of its height; the area
// of a replica's peak is summed over the points within that reach.
constexpr double sampledPeakReach = 10.0;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double sqrtTwo = 1.4142135623730951;
// The replicas of the data whose sampled peaks give the sampler's
// uncertainties, and the second seed word of their engine.
constexpr std::int32_t resampledReplicas = 16;
constexpr std::uint32_t resamplingStream = 0x5eed;
// How many robust standard deviations from their median the replicas' values
// may lie and still count towards the scatter.
constexpr double outlierReach = 10.0;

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
// (see fitRoiPeak), all taken at the accepted peak, whose width may have had
// its sign turned, so the covariance follows it.
void addCurveAndUncertainties(const RoiFitInput& input, std::int32_t method, RoiPeakFit& fit)
{
    const std::int32_t count = roiFitParameterCount(method);
    const PeakModelFunction model = roiFitModel(method);
    const std::int32_t points = input.x.count();
    const double n = input.lastPoint();
    const FitVector parameters = modelParameters(fit.peak, count);
    FitVector derivatives(count);
    double value = 0.0;

    // In one pass: the curve and the gradient of its sum, the curvature
    // J^T W J, and J^T W dy/dL, J^T W dy/dR.
    SmallMatrix curvature = SmallMatrix::Zero(count, count);
    SmallVector towardsLeft = SmallVector::Zero(count);
    SmallVector towardsRight = SmallVector::Zero(count);
    SmallVector areaGradient = SmallVector::Zero(count);
    fit.curve.resize(static_cast<std::size_t>(points));
    fit.area = 0.0;
    for (std::int32_t i = 0; i < points; ++i) {
        model(input.x[i], parameters, value, derivatives);
        fit.curve[static_cast<std::size_t>(i)] = value;
        fit.area += value;
        const double weight = 1.0 / (input.sigma[i] * input.sigma[i]);
        const double position = static_cast<double>(i) / n;
        for (std::int32_t j = 0; j < count; ++j) {
            areaGradient[j] += derivatives[j];
            const double t = derivatives[j] * weight;
            for (std::int32_t k = 0; k <= j; ++k)
                curvature(j, k) += t * derivatives[k];
            towardsLeft[j] -= (1.0 - position) * t;
            towardsRight[j] -= position * t;
        }
    }
    curvature.triangularView<Eigen::StrictlyUpper>() = curvature.transpose();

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

double sampledPeak(double height, double centre, double sigma, double x)
{
    const double z = (x - centre) / sigma;
    return height * std::exp(-0.5 * z * z);
}

// The sum of a sampled peak over the points 0 .. lastPoint.
double sampledPeakArea(double height, double centre, double sigma, std::int32_t lastPoint)
{
    const double reach = sampledPeakReach * std::fabs(sigma);
    const double from = std::max(0.0, std::ceil(centre - reach));
    const double to = std::min(static_cast<double>(lastPoint), std::floor(centre + reach));
    double area = 0.0;
    for (double x = from; x <= to; x += 1.0)
        area += sampledPeak(height, centre, sigma, x);
    return area;
}

// One run of the sampler over the points [from, to) of the input (see
// sampleRoiPeak).
std::optional<RoiSampledPeak> samplePeak(const RoiFitInput& input, BayesianGaussianFitter& fitter, std::int32_t from,
                                         std::int32_t to)
{
    FitVector parameters = roiFitStart(input, FitBayesianGaussian);
    FitFlagVector free;
    free.assign(4, 1);
    fitter.fit(input.x, input.y, from, to, parameters, free, 4);

    // The sampler's peak A exp(-((x - mu) / sigma)^2 / 2) is the Gaussian
    // A exp(-((x - mu) / w)^2) of the other methods with w = sigma sqrt(2).
    RoiSampledPeak sampled;
    sampled.peak = {parameters[0], parameters[1], parameters[2] * sqrtTwo, 0.0};
    const std::optional<std::int32_t> centrePoint =
        acceptRoiPeak(sampled.peak, FitBayesianGaussian, input.lastPoint());
    if (!centrePoint)
        return std::nullopt;
    sampled.centrePoint = *centrePoint;
    sampled.offset = parameters[3];
    sampled.chiSquare = fitter.chiSquare();
    sampled.searched = fitter.searchedPoints();
    return sampled;
}

double median(std::vector<double> values)
{
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 != 0)
        return upper;
    return 0.5 * (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half)));
}

// The standard deviation of the values within outlierReach robust standard
// deviations (1.4826 times the median absolute deviation) of their median;
// infinity when fewer than two are left.
double scatterWithoutOutliers(const std::vector<double>& values)
{
    if (values.size() < 2)
        return infinity;
    const double centre = median(values);
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (double v : values)
        deviations.push_back(std::fabs(v - centre));
    const double reach = outlierReach * 1.4826 * median(deviations);
    double sum = 0.0;
    std::size_t count = 0;
    for (double v : values) {
        if (std::fabs(v - centre) <= reach) {
            sum += v;
            ++count;
        }
    }
    if (count < 2)
        return infinity;
    const double mean = sum / static_cast<double>(count);
    double squares = 0.0;
    for (double v : values) {
        if (std::fabs(v - centre) <= reach)
            squares += (v - mean) * (v - mean);
    }
    return std::sqrt(squares / static_cast<double>(count - 1));
}

// The uncertainties of a sampled peak: the scatter of the sampler's results
// over replicas of the data drawn from the fitted model (see fitRoiPeak).
// The replicas cover the points the fit searched and as many again on each
// side (the sampler searches no further around a peak like it), so that
// their cost does not grow with the ROI.
void addResampledUncertainties(const RoiFitInput& input, std::optional<std::uint32_t> seed,
                               std::pair<std::int32_t, std::int32_t> searched, RoiPeakFit& fit)
{
    std::mt19937_64 engine;
    if (seed) {
        std::seed_seq sequence{*seed, resamplingStream};
        engine.seed(sequence);
    } else {
        std::random_device device;
        std::seed_seq sequence{device(), device()};
        engine.seed(sequence);
    }
    const auto poisson = [&engine](double mean) {
        return mean > 0.0 ? static_cast<double>(std::poisson_distribution<std::int64_t>(mean)(engine)) : 0.0;
    };
    const std::int32_t searchedLength = searched.second - searched.first;
    const std::int32_t from = std::max(0, searched.first - searchedLength);
    const std::int32_t to = std::min(input.x.count(), searched.second + searchedLength);
    const double n = input.lastPoint();
    // The sampler reads x and y only.
    RoiFitInput replica = input;
    std::vector<double> heights;
    std::vector<double> centres;
    std::vector<double> widths;
    std::vector<double> areas;
    for (std::int32_t r = 0; r < resampledReplicas; ++r) {
        const double left = poisson(input.leftLevel);
        const double right = poisson(input.rightLevel);
        for (std::int32_t i = from; i < to; ++i) {
            const double position = static_cast<double>(i) / n;
            const double line = input.leftLevel + (input.rightLevel - input.leftLevel) * position;
            const double count = poisson(fit.curve[static_cast<std::size_t>(i)] + line + fit.offset);
            replica.y[i] = std::max(count - (left + (right - left) * position), 1.0);
        }
        BayesianGaussianFitter fitter(static_cast<std::uint32_t>(engine()));
        const std::optional<RoiSampledPeak> sampled = samplePeak(replica, fitter, from, to);
        if (!sampled)
            continue;
        const RoiPeak& peak = sampled->peak;
        heights.push_back(peak.height);
        centres.push_back(peak.centre);
        widths.push_back(peak.width);
        areas.push_back(sampledPeakArea(peak.height, peak.centre, peak.width / sqrtTwo, input.lastPoint()));
    }
    fit.uncertainty.height = scatterWithoutOutliers(heights);
    fit.uncertainty.centre = scatterWithoutOutliers(centres);
    fit.uncertainty.width = scatterWithoutOutliers(widths);
    fit.areaUncertainty = scatterWithoutOutliers(areas);
}

std::optional<RoiPeakFit> fitWithSampler(const RoiFitInput& input, std::optional<std::uint32_t> seed)
{
    const std::optional<RoiSampledPeak> sampled = sampleRoiPeak(input, seed);
    if (!sampled)
        return std::nullopt;
    RoiPeakFit fit;
    fit.peak = sampled->peak;
    fit.centrePoint = sampled->centrePoint;
    fit.offset = sampled->offset;
    fit.chiSquare = sampled->chiSquare;

    // The curve is the sampler's own peak, the Gaussian of width w.
    const std::int32_t points = input.x.count();
    const FitVector parameters = modelParameters(fit.peak, 3);
    FitVector derivatives(3);
    double value = 0.0;
    fit.curve.resize(static_cast<std::size_t>(points));
    for (std::int32_t i = 0; i < points; ++i) {
        gaussianModel(input.x[i], parameters, value, derivatives);
        fit.curve[static_cast<std::size_t>(i)] = value;
        fit.area += value;
    }
    addResampledUncertainties(input, seed, sampled->searched, fit);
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

std::optional<RoiSampledPeak> sampleRoiPeak(const RoiFitInput& input, std::optional<std::uint32_t> seed)
{
    BayesianGaussianFitter fitter = seed ? BayesianGaussianFitter(*seed) : BayesianGaussianFitter();
    return samplePeak(input, fitter, 0, input.x.count());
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
