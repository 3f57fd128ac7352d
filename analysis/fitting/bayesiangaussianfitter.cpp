#include "bayesiangaussianfitter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;
constexpr double inverseSqrtTwoPi = 0.3989422804014327;
constexpr double initialProposalSd = 0.5;
constexpr double widthLowerBound = 0.001;
constexpr double widthUpperBound = 15.0;
constexpr double coinProbabilityAfterSwitch = 0.25;

// The standard normal density of a - b, element by element.
Eigen::ArrayXd normalDensity(const Eigen::ArrayXd& a, const Eigen::ArrayXd& b)
{
    return inverseSqrtTwoPi * (-0.5 * (a - b).square()).exp();
}

double normalDensity(double u)
{
    return inverseSqrtTwoPi * std::exp(-0.5 * u * u);
}

double atLeastOne(double value)
{
    // Also catches NaN from a failed solve.
    return value > 1.0 ? value : 1.0;
}

} // namespace

BayesianGaussianFitter::BayesianGaussianFitter() = default;

BayesianGaussianFitter::BayesianGaussianFitter(std::uint32_t seed)
    : fixedSeed(seed)
{
}

std::int32_t BayesianGaussianFitter::proposalSwitchStep(std::int32_t iterationCount)
{
    return 2 * iterationCount / 5;
}

std::int32_t BayesianGaussianFitter::averagedRowCount(std::int32_t iterationCount)
{
    return (3 * iterationCount - 1) / 5;
}

int BayesianGaussianFitter::fit(const FitVector& x, const FitVector& y, double windowFrom, double windowTo,
                                FitVector& parameters, const FitFlagVector& freeFlags, std::int32_t parameterCount)
{
    centroidProposalSd = initialProposalSd;
    widthProposalSd = initialProposalSd;
    this->x = &x;
    this->y = &y;
    windowStart = static_cast<std::int32_t>(windowFrom);
    windowEnd = static_cast<std::int32_t>(windowTo);
    this->parameters = &parameters;
    this->freeFlags = &freeFlags;
    this->parameterCount = parameterCount;
    chainRows.resize(0, 0);

    if (parameterCount > 0 && posteriorMeans.count() != parameterCount)
        posteriorMeans.resize(parameterCount);
    for (std::int32_t j = 0; j < parameterCount; ++j)
        posteriorMeans[j] = parameters[j];

    // Without a parameter or a point there is nothing to sample; the means are
    // then the start values.
    const std::int32_t n = windowEnd > windowStart ? windowEnd - windowStart : 0;
    if (parameterCount < 1 || n < 1)
        return finish();
    windowX.resize(n);
    windowY.resize(n);
    for (std::int32_t i = 0; i < n; ++i) {
        windowX[i] = x[windowStart + i];
        windowY[i] = y[windowStart + i];
    }
    windowLogY = windowY.log();

    if (parameterCount >= 3 && parameterCount <= 5) {
        estimateSinglePeak();
    } else {
        const double sum = windowY.sum();
        double amplitudes = 0.0;
        for (std::int32_t i = 0; i < parameterCount - 1; i += 3)
            amplitudes += parameters[i];
        for (std::int32_t i = 2; i < parameterCount; i += 3)
            parameters[i] = sum / sqrtTwoPi / amplitudes;
    }

    iterationCount = 200 * parameterCount;
    runSampler();
    return finish();
}

void BayesianGaussianFitter::estimateSinglePeak()
{
    FitVector& p = *parameters;
    double amplitude = 0.0;
    double centre = 0.0;
    for (Eigen::Index i = 0; i < windowY.size(); ++i) {
        if (i == 0 || windowY[i] > amplitude) {
            amplitude = windowY[i];
            centre = windowX[i];
        }
    }
    if (parameterCount > 3) {
        p[0] = amplitude;
        p[1] = centre;
        p[2] = windowY.sum() / (sqrtTwoPi * amplitude);
    }
}

void BayesianGaussianFitter::runSampler()
{
    const FitVector& p = *parameters;
    const FitFlagVector& flags = *freeFlags;
    const std::int32_t peaks = parameterCount / 3;
    const Eigen::Index n = windowX.size();

    std::vector<Bounds> bounds;
    for (std::int32_t k = 0; k < peaks; ++k) {
        const double centre = p[3 * k + 1];
        bounds.push_back({std::max(0.8 * centre, windowX[0]), std::min(1.2 * centre, windowX[n - 1]),
                          widthLowerBound, widthUpperBound});
    }

    Eigen::VectorXd current(parameterCount);
    for (std::int32_t j = 0; j < parameterCount; ++j)
        current[j] = p[j];
    chainRows.resize(iterationCount, parameterCount);
    chainRows.row(0) = current.transpose();
    double currentScore = score(current);

    std::optional<std::mt19937> seedSource;
    std::mt19937_64 centreEngine(nextEngineSeed(seedSource));
    std::mt19937_64 widthEngine(nextEngineSeed(seedSource));
    std::mt19937_64 coinEngine(nextEngineSeed(seedSource));
    std::binomial_distribution<int> coin(1, 0.0);
    const std::int32_t switchStep = proposalSwitchStep(iterationCount);

    for (std::int32_t it = 1; it < iterationCount; ++it) {
        for (std::int32_t k = 0; k < peaks; ++k) {
            const std::int32_t c = 3 * k + 1;
            const std::int32_t w = 3 * k + 2;
            current[c] = flags[c] != 0
                ? std::normal_distribution<double>(chainRows(it - 1, c), centroidProposalSd)(centreEngine)
                : p[c];
            current[w] = flags[w] != 0
                ? std::normal_distribution<double>(chainRows(it - 1, w), widthProposalSd)(widthEngine)
                : p[w];
        }
        solveAmplitudes(current);
        const bool inBounds = withinBounds(current, bounds);
        const double s = score(current);
        const bool coinWon = coin(coinEngine) == 1;

        if (inBounds && (coinWon || s > currentScore)) {
            chainRows.row(it) = current.transpose();
            currentScore = s;
        } else {
            chainRows.row(it) = chainRows.row(it - 1);
        }

        if (it - 1 == switchStep) {
            centroidProposalSd /= 10.0;
            widthProposalSd /= 10.0;
            coin.param(std::binomial_distribution<int>::param_type(1, coinProbabilityAfterSwitch));
        }
    }

    computeChainStatistics(chainRows.bottomRows(averagedRowCount(iterationCount)));
}

std::uint32_t BayesianGaussianFitter::nextEngineSeed(std::optional<std::mt19937>& seedSource) const
{
    if (!fixedSeed) {
        std::random_device device;
        return device();
    }
    if (!seedSource)
        seedSource.emplace(*fixedSeed);
    return static_cast<std::uint32_t>((*seedSource)());
}

void BayesianGaussianFitter::solveAmplitudes(Eigen::VectorXd& state) const
{
    const FitVector& p = *parameters;
    const FitFlagVector& flags = *freeFlags;
    const std::int32_t peaks = parameterCount / 3;
    const Eigen::Index n = windowX.size();

    Eigen::MatrixXd design(n, peaks + 1);
    for (std::int32_t k = 0; k < peaks; ++k)
        design.col(k) = gaussianPeak(1.0, state[3 * k + 1], state[3 * k + 2]).matrix();
    design.col(peaks).setOnes();
    const Eigen::VectorXd solution =
        (design.transpose() * design).partialPivLu().inverse() * (design.transpose() * windowY.matrix());

    for (std::int32_t k = 0; k < peaks; ++k)
        state[3 * k] = flags[3 * k] != 0 ? atLeastOne(solution[k]) : p[3 * k];
    // The background is taken from the solve whether it is free or not.
    state[parameterCount - 1] = static_cast<float>(atLeastOne(solution[peaks]));
}

bool BayesianGaussianFitter::withinBounds(const Eigen::VectorXd& state, const std::vector<Bounds>& bounds) const
{
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const double centre = state[3 * k + 1];
        const double width = state[3 * k + 2];
        if (!(centre >= bounds[k].centreLower && centre <= bounds[k].centreUpper && width >= bounds[k].widthLower
              && width <= bounds[k].widthUpper))
            return false;
    }
    return true;
}

double BayesianGaussianFitter::score(const Eigen::VectorXd& q) const
{
    return logResidualLikelihood(modelOf(q)) * totalAreaPrior(q);
}

Eigen::ArrayXd BayesianGaussianFitter::modelOf(const Eigen::VectorXd& q) const
{
    Eigen::ArrayXd model = Eigen::ArrayXd::Constant(windowX.size(), q[parameterCount - 1]);
    for (std::int32_t k = 0; k < parameterCount / 3; ++k)
        addGaussianToModel(model, q[3 * k], q[3 * k + 1], q[3 * k + 2]);
    return model;
}

void BayesianGaussianFitter::addGaussianToModel(Eigen::ArrayXd& model, double amplitude, double centre,
                                                double width) const
{
    model += gaussianPeak(amplitude, centre, width);
}

Eigen::ArrayXd BayesianGaussianFitter::gaussianPeak(double amplitude, double centre, double width) const
{
    return amplitude * (-0.5 * ((centre - windowX) / width).square()).exp();
}

double BayesianGaussianFitter::logResidualLikelihood(const Eigen::ArrayXd& model) const
{
    return normalDensity(windowLogY, model.log()).sum();
}

double BayesianGaussianFitter::totalAreaPrior(const Eigen::VectorXd& q) const
{
    double area = static_cast<double>(windowX.size()) * q[parameterCount - 1];
    for (std::int32_t k = 0; k < parameterCount / 3; ++k)
        area += q[3 * k] * q[3 * k + 2] * sqrtTwoPi;
    return normalDensity(std::log10(windowY.sum()) - std::log10(area));
}

void BayesianGaussianFitter::computeChainStatistics(const Eigen::MatrixXd& keptRows)
{
    const Eigen::VectorXd columnMeans = keptRows.colwise().mean().transpose();
    const FitFlagVector& flags = *freeFlags;
    for (std::int32_t j = 0; j < parameterCount; ++j) {
        if (flags[j] != 0)
            posteriorMeans[j] = columnMeans[j];
    }
    const Eigen::ArrayXd meanModel = modelOf(columnMeans);
    chiSquareOfMeans = ((meanModel - windowY).square() / windowY).sum();
}

int BayesianGaussianFitter::finish()
{
    FitVector& p = *parameters;
    for (std::int32_t j = 0; j < posteriorMeans.count(); ++j)
        p[j] = posteriorMeans[j];
    return 1;
}
