#include "analysis/fitting/bayesiangaussianfitter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double sqrtTwoPi = 2.5066282746310002;
constexpr double inverseSqrtTwoPi = 0.3989422804014327;
constexpr double initialProposalSd = 0.5;
constexpr double widthLowerBound = 0.001;
// The width bound is this many x units, or the window's span when that is
// wider.
constexpr double minimumWidthUpperBound = 15.0;
// The half width at half maximum of a Gaussian in units of its sigma,
// sqrt(2 ln 2).
constexpr double halfWidthPerSigma = 1.1774100225154747;
// A single peak is searched over the points within this many start widths of
// its start centre.
constexpr double searchReach = 6.0;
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
    centroidProposalSd = initialProposalSd;
    widthProposalSd = initialProposalSd;
    const std::int32_t windowStart = static_cast<std::int32_t>(windowFrom);
    const std::int32_t windowEnd = static_cast<std::int32_t>(windowTo);
    this->parameters = &parameters;
    this->freeFlags = &freeFlags;
    this->parameterCount = parameterCount;
    chiSquareOfMeans = 0.0;
    chainRows.resize(0, 0);
    searchedFrom = searchedTo = windowStart;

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
    widthUpperBound = std::max(minimumWidthUpperBound, windowX[n - 1] - windowX[0]);

    Eigen::Index searchFrom = 0;
    Eigen::Index searchTo = n;
    if (parameterCount >= 3 && parameterCount <= 5) {
        estimateSinglePeak();
        if (parameterCount > 3) {
            const double reach = searchReach * parameters[2];
            while (searchFrom < n - 1 && windowX[searchFrom] < parameters[1] - reach)
                ++searchFrom;
            while (searchTo > searchFrom + 1 && windowX[searchTo - 1] > parameters[1] + reach)
                --searchTo;
        }
    } else {
        const double sum = windowY.sum();
        double amplitudes = 0.0;
        for (std::int32_t i = 0; i < parameterCount - 1; i += 3)
            amplitudes += parameters[i];
        for (std::int32_t i = 2; i < parameterCount; i += 3)
            parameters[i] = sum / sqrtTwoPi / amplitudes;
    }
    searchedFrom = windowStart + static_cast<std::int32_t>(searchFrom);
    searchedTo = windowStart + static_cast<std::int32_t>(searchTo);
    searchX = windowX.segment(searchFrom, searchTo - searchFrom);
    searchY = windowY.segment(searchFrom, searchTo - searchFrom);
    searchLogY = searchY.log();
    searchLogSum = std::log10(searchY.sum());

    iterationCount = 200 * parameterCount;
    runSampler();
    return finish();
}

void BayesianGaussianFitter::estimateSinglePeak()
{
    FitVector& p = *parameters;
    Eigen::Index top = 0;
    for (Eigen::Index i = 1; i < windowY.size(); ++i) {
        if (windowY[i] > windowY[top])
            top = i;
    }
    if (parameterCount > 3) {
        p[0] = windowY[top];
        p[1] = windowX[top];
        p[2] = std::clamp(halfMaximumWidth(top) / halfWidthPerSigma, widthLowerBound, widthUpperBound);
    }
}

double BayesianGaussianFitter::halfMaximumWidth(Eigen::Index top) const
{
    const double half = 0.5 * windowY[top];
    const Eigen::Index last = windowY.size() - 1;
    // Where y falls below half on one side (step -1 or +1), linear between
    // the last point at or above it and the first below; the window's end
    // when y never does.
    const auto crossing = [&](Eigen::Index step) {
        Eigen::Index inside = top;
        while (inside + step >= 0 && inside + step <= last && windowY[inside + step] >= half)
            inside += step;
        const Eigen::Index outside = inside + step;
        if (outside < 0 || outside > last)
            return windowX[inside];
        const double part = (windowY[inside] - half) / (windowY[inside] - windowY[outside]);
        return windowX[inside] + part * (windowX[outside] - windowX[inside]);
    };
    return 0.5 * std::fabs(crossing(1) - crossing(-1));
}

void BayesianGaussianFitter::runSampler()
{
    const FitVector& p = *parameters;
    const FitFlagVector& flags = *freeFlags;
    const std::int32_t peaks = parameterCount / 3;
    const Eigen::Index n = searchX.size();

    std::vector<Bounds> bounds;
    for (std::int32_t k = 0; k < peaks; ++k) {
        const double centre = p[3 * k + 1];
        bounds.push_back({std::max(0.8 * centre, searchX[0]), std::min(1.2 * centre, searchX[n - 1]),
                          widthLowerBound, widthUpperBound});
    }

    Eigen::VectorXd current(parameterCount);
    for (std::int32_t j = 0; j < parameterCount; ++j)
        current[j] = p[j];
    // The work arrays of every step, made once.
    Eigen::MatrixXd columns(n, peaks);
    Eigen::ArrayXd values(n);
    chainRows.resize(iterationCount, parameterCount);
    chainRows.row(0) = current.transpose();
    double currentScore = score(current);

    const std::array<std::uint32_t, 3> seeds = engineSeeds();
    std::mt19937_64 centreEngine(seeds[0]);
    std::mt19937_64 widthEngine(seeds[1]);
    std::mt19937_64 coinEngine(seeds[2]);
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
        peakColumns(current, columns);
        solveAmplitudes(columns, current);
        const bool inBounds = withinBounds(current, bounds);
        model(columns, current, values);
        const double s = scoreOfModel(values, current);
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

void BayesianGaussianFitter::peakColumns(const Eigen::VectorXd& q, Eigen::MatrixXd& columns) const
{
    const std::int32_t peaks = parameterCount / 3;
    const Eigen::Index n = searchX.size();
    columns.resize(n, peaks);
    for (std::int32_t k = 0; k < peaks; ++k) {
        const double centre = q[3 * k + 1];
        const double width = q[3 * k + 2];
        double* column = columns.col(k).data();
        const double* x = searchX.data();
        for (Eigen::Index i = 0; i < n; ++i) {
            const double z = (centre - x[i]) / width;
            const double exponent = -0.5 * z * z;
            column[i] = exponent > peakCutoffExponent ? std::exp(exponent) : 0.0;
        }
    }
}

namespace {

double dot(const double* a, const double* b, Eigen::Index n)
{
    double sum = 0.0;
    for (Eigen::Index i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

double sum(const double* a, Eigen::Index n)
{
    double total = 0.0;
    for (Eigen::Index i = 0; i < n; ++i)
        total += a[i];
    return total;
}

// The least-squares solution (amplitudes, then the background) of the
// design matrix [columns, 1] for the values y: the normal equations formed
// from dot products (with one or two peaks far cheaper than a general matrix
// product), their matrix inverted by partial-pivoting LU. One peak, the
// ROI's case, is written out in plain arithmetic, which makes nothing on the
// heap and also stays fast in a build without optimisation.
Eigen::VectorXd leastSquaresSolution(const Eigen::MatrixXd& columns, const Eigen::ArrayXd& y)
{
    const Eigen::Index peaks = columns.cols();
    const Eigen::Index n = y.size();
    Eigen::VectorXd solution(peaks + 1);
    if (peaks == 1) {
        const double* column = columns.data();
        // [m00 m01; m01 n] (A, b) = (p0, p1).
        const double m00 = dot(column, column, n);
        const double m01 = sum(column, n);
        const double m11 = static_cast<double>(n);
        const double p0 = dot(column, y.data(), n);
        const double p1 = sum(y.data(), n);
        // The pivot row is the one with the larger first element (the first
        // on a tie): P M = L U with L = [1 0; l 1], U = [a b; 0 u], and
        // M^-1 = U^-1 L^-1 P.
        const bool swap = std::fabs(m01) > std::fabs(m00);
        const double a = swap ? m01 : m00;
        const double b = swap ? m11 : m01;
        const double l = (swap ? m00 : m01) / a;
        const double u = (swap ? m01 : m11) - l * b;
        const double first = swap ? p1 : p0;
        const double second = swap ? p0 : p1;
        const double background = (second - l * first) / u;
        solution[0] = (first - b * background) / a;
        solution[1] = background;
        return solution;
    }
    Eigen::MatrixXd normal(peaks + 1, peaks + 1);
    Eigen::VectorXd projection(peaks + 1);
    for (Eigen::Index a = 0; a < peaks; ++a) {
        const double* column = columns.col(a).data();
        for (Eigen::Index b = 0; b <= a; ++b)
            normal(a, b) = normal(b, a) = dot(column, columns.col(b).data(), n);
        normal(a, peaks) = normal(peaks, a) = sum(column, n);
        projection[a] = dot(column, y.data(), n);
    }
    normal(peaks, peaks) = static_cast<double>(n);
    projection[peaks] = sum(y.data(), n);
    solution = normal.partialPivLu().inverse() * projection;
    return solution;
}

} // namespace

void BayesianGaussianFitter::solveAmplitudes(const Eigen::MatrixXd& columns, Eigen::VectorXd& state) const
{
    const FitVector& p = *parameters;
    const FitFlagVector& flags = *freeFlags;
    const Eigen::Index peaks = columns.cols();
    const Eigen::VectorXd solution = leastSquaresSolution(columns, searchY);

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
    Eigen::MatrixXd columns;
    Eigen::ArrayXd values;
    peakColumns(q, columns);
    model(columns, q, values);
    return scoreOfModel(values, q);
}

double BayesianGaussianFitter::scoreOfModel(const Eigen::ArrayXd& model, const Eigen::VectorXd& q) const
{
    return logResidualLikelihood(model, q[parameterCount - 1]) * totalAreaPrior(q);
}

void BayesianGaussianFitter::model(const Eigen::MatrixXd& columns, const Eigen::VectorXd& q,
                                   Eigen::ArrayXd& values) const
{
    const Eigen::Index n = searchX.size();
    values.resize(n);
    double* value = values.data();
    const double background = q[parameterCount - 1];
    for (Eigen::Index i = 0; i < n; ++i)
        value[i] = background;
    for (Eigen::Index k = 0; k < columns.cols(); ++k) {
        const double amplitude = q[3 * k];
        const double* column = columns.col(k).data();
        for (Eigen::Index i = 0; i < n; ++i)
            value[i] += amplitude * column[i];
    }
}

double BayesianGaussianFitter::logResidualLikelihood(const Eigen::ArrayXd& model, double background) const
{
    // Away from the peaks the model is the background itself, whose log is
    // taken once. (A plain loop: the library exponential is faster here than
    // the vectorised one of the portable SSE2 build.)
    const double logBackground = std::log(background);
    const double* values = model.data();
    const double* logY = searchLogY.data();
    const Eigen::Index n = model.size();
    double likelihood = 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
        const double logModel = values[i] == background ? logBackground : std::log(values[i]);
        likelihood += normalDensity(logY[i] - logModel);
    }
    return likelihood;
}

double BayesianGaussianFitter::totalAreaPrior(const Eigen::VectorXd& q) const
{
    double area = static_cast<double>(searchX.size()) * q[parameterCount - 1];
    for (std::int32_t k = 0; k < parameterCount / 3; ++k)
        area += q[3 * k] * q[3 * k + 2] * sqrtTwoPi;
    return normalDensity(searchLogSum - std::log10(area));
}

void BayesianGaussianFitter::computeChainStatistics(const Eigen::MatrixXd& keptRows)
{
    const Eigen::VectorXd columnMeans = keptRows.colwise().mean().transpose();
    const FitFlagVector& flags = *freeFlags;
    for (std::int32_t j = 0; j < parameterCount; ++j) {
        if (flags[j] != 0)
            posteriorMeans[j] = columnMeans[j];
    }
    // Over the whole window, also beyond the points searched.
    Eigen::ArrayXd meanModel = Eigen::ArrayXd::Constant(windowX.size(), columnMeans[parameterCount - 1]);
    for (std::int32_t k = 0; k < parameterCount / 3; ++k) {
        const double centre = columnMeans[3 * k + 1];
        const double width = columnMeans[3 * k + 2];
        meanModel += columnMeans[3 * k] * (-0.5 * ((centre - windowX) / width).square()).exp();
    }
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
