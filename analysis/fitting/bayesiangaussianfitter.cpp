/*
 * Fits Gaussian peaks on a constant background by a random walk. fit() copies the window's points
 * into members, prepares the start values and lets runSampler() fill chainRows, one row per step;
 * computeChainStatistics() then averages the tail of the chain, and finish() writes the means over
 * the caller's parameters. Only centres and widths are drawn at random: for each draw,
 * solveAmplitudes() finds the heights and the background before the state is scored. The helpers
 * take the window and the parameter count from members, so they work only once fit() has set
 * these.
 */
#include "analysis/fitting/bayesiangaussianfitter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;
constexpr double inverseSqrtTwoPi = 0.3989422804014327;
constexpr double initialProposalSd = 0.5;
constexpr double widthLowerBound = 0.001;
constexpr double widthUpperBound = 15.0;
constexpr double coinProbabilityAfterSwitch = 0.25;
// Beyond this exponent (a unit peak below 4e-44) a peak cannot change a model
// whose background is at least 1, for any amplitude below 1e27; the columns
// take 0 there, which spares the exponentials and the logarithms of the tails
// and keeps the sums free of slow subnormal arithmetic.
constexpr double peakCutoffExponent = -100.0;

// The standard normal density.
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
    // runSampler() narrows both spreads tenfold during a run, so each fit has to set them back.
    centroidProposalSd = initialProposalSd;
    widthProposalSd = initialProposalSd;
    const std::int32_t windowStart = static_cast<std::int32_t>(windowFrom);
    const std::int32_t windowEnd = static_cast<std::int32_t>(windowTo);
    this->parameters = &parameters;
    this->freeFlags = &freeFlags;
    this->parameterCount = parameterCount;
    chiSquareOfMeans = 0.0;
    chainRows.resize(0, 0);

    if (parameterCount > 0 && posteriorMeans.count() != parameterCount)
        posteriorMeans.resize(parameterCount);
    // Held parameters end with these values, as computeChainStatistics() replaces only the free
    // ones.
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
        // With several peaks all widths start equal, at the width for which the peak areas A *
        // sigma * sqrt(2 pi) add up to the window's sum: a sum of 5013 and amplitudes of 100 and
        // 100 give 10. Ending the amplitude loop below parameterCount - 1 leaves out the
        // background, index 6 of 7.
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
        // Solves the area formula A * sigma * sqrt(2 pi) for sigma, with the background counted
        // in: a sum of 2507 and an amplitude of 100 give 10.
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
        // The centre may move 20 % either way from its start but not out of the window: a start of
        // 100 in a window from 90 to 150 gives 90 to 120. This relies on ascending x values and a
        // positive centre.
        bounds.push_back({std::max(0.8 * centre, windowX[0]), std::min(1.2 * centre, windowX[n - 1]),
                          widthLowerBound, widthUpperBound});
    }

    Eigen::VectorXd current(parameterCount);
    for (std::int32_t j = 0; j < parameterCount; ++j)
        current[j] = p[j];
    chainRows.resize(iterationCount, parameterCount);
    chainRows.row(0) = current.transpose();
    double currentScore = score(current);

    const std::array<std::uint32_t, 3> seeds = engineSeeds();
    // Separate engines keep the draws apart: holding a centre does not shift the sequence of width
    // or coin draws.
    std::mt19937_64 centreEngine(seeds[0]);
    std::mt19937_64 widthEngine(seeds[1]);
    std::mt19937_64 coinEngine(seeds[2]);
    std::binomial_distribution<int> coin(1, 0.0);
    const std::int32_t switchStep = proposalSwitchStep(iterationCount);

    for (std::int32_t it = 1; it < iterationCount; ++it) {
        for (std::int32_t k = 0; k < peaks; ++k) {
            const std::int32_t c = 3 * k + 1;
            const std::int32_t w = 3 * k + 2;
            // Proposals start from the previous chain row and not from current, which may still
            // hold a rejected proposal.
            current[c] = flags[c] != 0
                ? std::normal_distribution<double>(chainRows(it - 1, c), centroidProposalSd)(centreEngine)
                : p[c];
            current[w] = flags[w] != 0
                ? std::normal_distribution<double>(chainRows(it - 1, w), widthProposalSd)(widthEngine)
                : p[w];
        }
        const Eigen::MatrixXd columns = peakColumns(current);
        solveAmplitudes(columns, current);
        const bool inBounds = withinBounds(current, bounds);
        const double s = scoreOfModel(model(columns, current), current);
        // Tossed on every step, before the decision, so the coin sequence does not depend on
        // bounds or scores.
        const bool coinWon = coin(coinEngine) == 1;

        // The bounds bind even when the toss is won. A won toss may lower the score, so
        // currentScore belongs to the last accepted state, not to the best one; a NaN score fails
        // the comparison.
        if (inBounds && (coinWon || s > currentScore)) {
            chainRows.row(it) = current.transpose();
            currentScore = s;
        } else {
            // A rejected step repeats the row, so a state weighs in the means by the number of
            // steps it lasted.
            chainRows.row(it) = chainRows.row(it - 1);
        }

        // For 800 rows switchStep is 320, so this runs once, at the end of step 321; step 322 is
        // the first with a spread of 0.05 and a coin that wins one time in four.
        if (it - 1 == switchStep) {
            centroidProposalSd /= 10.0;
            widthProposalSd /= 10.0;
            coin.param(std::binomial_distribution<int>::param_type(1, coinProbabilityAfterSwitch));
        }
    }

    computeChainStatistics(averagedRows());
}

Eigen::Block<const Eigen::MatrixXd> BayesianGaussianFitter::averagedRows() const
{
    const Eigen::MatrixXd& rows = chainRows;
    // Of 800 rows these are rows 321 to 799. Without a chain the count is -1 / 5, which truncates
    // to 0 and gives an empty block.
    return rows.bottomRows(averagedRowCount(static_cast<std::int32_t>(rows.rows())));
}

std::array<std::uint32_t, 3> BayesianGaussianFitter::engineSeeds() const
{
    std::array<std::uint32_t, 3> seeds{};
    if (fixedSeed) {
        std::mt19937 source(*fixedSeed);
        for (std::uint32_t& seed : seeds)
            seed = static_cast<std::uint32_t>(source());
    } else {
        std::random_device device;
        for (std::uint32_t& seed : seeds)
            seed = device();
    }
    return seeds;
}

Eigen::MatrixXd BayesianGaussianFitter::peakColumns(const Eigen::VectorXd& q) const
{
    const std::int32_t peaks = parameterCount / 3;
    const Eigen::Index n = windowX.size();
    Eigen::MatrixXd columns(n, peaks);
    for (std::int32_t k = 0; k < peaks; ++k) {
        const double centre = q[3 * k + 1];
        const double width = q[3 * k + 2];
        double* column = columns.col(k).data();
        for (Eigen::Index i = 0; i < n; ++i) {
            const double z = (centre - windowX[i]) / width;
            const double exponent = -0.5 * z * z;
            column[i] = exponent > peakCutoffExponent ? std::exp(exponent) : 0.0;
        }
    }
    return columns;
}

void BayesianGaussianFitter::solveAmplitudes(const Eigen::MatrixXd& columns, Eigen::VectorXd& state) const
{
    const FitVector& p = *parameters;
    const FitFlagVector& flags = *freeFlags;
    const Eigen::Index peaks = columns.cols();

    // Normal equations of the design matrix [columns, 1], formed from dot
    // products: with one or two peaks this is far cheaper than a general
    // matrix product.
    Eigen::MatrixXd normal(peaks + 1, peaks + 1);
    Eigen::VectorXd projection(peaks + 1);
    for (Eigen::Index a = 0; a < peaks; ++a) {
        for (Eigen::Index b = 0; b <= a; ++b)
            normal(a, b) = normal(b, a) = columns.col(a).dot(columns.col(b));
        // The last row and column belong to the background, whose design column is all ones: its
        // dot product with a peak is the peak's sum, and with itself the number of points.
        normal(a, peaks) = normal(peaks, a) = columns.col(a).sum();
        projection[a] = columns.col(a).dot(windowY.matrix());
    }
    normal(peaks, peaks) = static_cast<double>(windowX.size());
    projection[peaks] = windowY.sum();
    const Eigen::VectorXd solution = normal.partialPivLu().inverse() * projection;

    for (Eigen::Index k = 0; k < peaks; ++k) {
        const std::int32_t a = static_cast<std::int32_t>(3 * k);
        state[a] = flags[a] != 0 ? atLeastOne(solution[k]) : p[a];
    }
    // The background is taken from the solve whether it is free or not.
    state[parameterCount - 1] = static_cast<float>(atLeastOne(solution[peaks]));
}

bool BayesianGaussianFitter::withinBounds(const Eigen::VectorXd& state, const std::vector<Bounds>& bounds) const
{
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const double centre = state[3 * k + 1];
        const double width = state[3 * k + 2];
        // Written as a negated test so that a NaN centre or width counts as out of bounds.
        if (!(centre >= bounds[k].centreLower && centre <= bounds[k].centreUpper && width >= bounds[k].widthLower
              && width <= bounds[k].widthUpper))
            return false;
    }
    return true;
}

double BayesianGaussianFitter::score(const Eigen::VectorXd& q) const
{
    return scoreOfModel(model(peakColumns(q), q), q);
}

double BayesianGaussianFitter::scoreOfModel(const Eigen::ArrayXd& model, const Eigen::VectorXd& q) const
{
    return logResidualLikelihood(model, q[parameterCount - 1]) * totalAreaPrior(q);
}

Eigen::ArrayXd BayesianGaussianFitter::model(const Eigen::MatrixXd& columns, const Eigen::VectorXd& q) const
{
    Eigen::ArrayXd values = Eigen::ArrayXd::Constant(windowX.size(), q[parameterCount - 1]);
    for (Eigen::Index k = 0; k < columns.cols(); ++k)
        values += q[3 * k] * columns.col(k).array();
    return values;
}

double BayesianGaussianFitter::logResidualLikelihood(const Eigen::ArrayXd& model, double background) const
{
    // Away from the peaks the model is the background itself, whose log is
    // taken once. (A plain loop: the library exponential is faster here than
    // the vectorised one of the portable SSE2 build.)
    const double logBackground = std::log(background);
    double likelihood = 0.0;
    for (Eigen::Index i = 0; i < model.size(); ++i) {
        const double logModel = model[i] == background ? logBackground : std::log(model[i]);
        // Each point adds a bounded amount: 0.399 for a perfect match, 0.242 when data and model
        // differ by a factor of e, and 0 for a data value of 0, whose log is minus infinity.
        likelihood += normalDensity(windowLogY[i] - logModel);
    }
    return likelihood;
}

double BayesianGaussianFitter::totalAreaPrior(const Eigen::VectorXd& q) const
{
    double area = static_cast<double>(windowX.size()) * q[parameterCount - 1];
    for (std::int32_t k = 0; k < parameterCount / 3; ++k)
        area += q[3 * k] * q[3 * k + 2] * sqrtTwoPi;
    // Compares in decades: equal areas give 0.399, a model with ten times the data's sum 0.242.
    // Peak areas are comparable with a plain sum of points when the points lie one x unit apart.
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
    // Evaluated at the chain's own column means, whose background is the solved one even when that
    // parameter is held.
    const Eigen::ArrayXd meanModel = model(peakColumns(columnMeans), columnMeans);
    chiSquareOfMeans = ((meanModel - windowY).square() / windowY).sum();
}

int BayesianGaussianFitter::finish()
{
    // After an early return from fit() the means are still the start values, so the copy changes
    // nothing.
    FitVector& p = *parameters;
    for (std::int32_t j = 0; j < posteriorMeans.count(); ++j)
        p[j] = posteriorMeans[j];
    return 1;
}
