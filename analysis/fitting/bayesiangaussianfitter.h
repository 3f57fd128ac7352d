#pragma once

#include "analysis/fitting/fitvector.h"

#include <Eigen/Dense>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

// Fits peaks A * exp(-((mu - x) / sigma)^2 / 2) on a constant background b to
// a window of data points by a stochastic search over centres and widths. The
// parameters come in groups (A, mu, sigma) per peak followed by b, so there
// are 3 * peaks + 1 of them. Each step proposes centres and widths around the
// last accepted state, solves the amplitudes and the background by linear
// least squares (each at least 1), and accepts the proposal when it lies
// within the bounds and scores better or wins a coin toss; the coin only plays
// once the proposals have narrowed, after the first 40 % of the run. The last
// 60 % of the run give the result: per-parameter means, and the chi-square of
// the model at those means.
//
// A single peak (4 or 5 parameters) is searched over the points of the window
// within 6 start widths of its start centre (the run of them between the
// first and the last such point, x ascending), not over the whole window: the
// score sums a term per point, and in a wide window the points of the
// background would outweigh the peak's, so that the best score lies at a
// peak far wider than the one in the data. Several peaks are searched over
// the whole window.
//
// Bounds, per peak: the centre within 0.8 to 1.2 times its start value and
// within the x range of the points searched; the width sigma within 0.001
// and the larger of 15 and the window's x span (x of its last point minus x
// of its first), so that a peak as wide as the window can still be fitted.
//
// One fitter serves one fit: construct it, call fit() once, read the results.
class BayesianGaussianFitter {
public:
    // Seeds the random engines from std::random_device.
    BayesianGaussianFitter();
    // Seeds the random engines reproducibly from seed.
    explicit BayesianGaussianFitter(std::uint32_t seed);

    // Fits over the points [windowFrom, windowTo) of x and y (both truncated
    // to whole indices). parameters holds the start values and receives the
    // means; freeFlags says which parameters are sampled (nonzero) and which
    // are held. With one peak and 4 or 5 parameters the peak's start values
    // are replaced by estimates from the window, the peak itself: A the
    // largest y (the first of equal ones), mu its x, and sigma its half width
    // at half maximum / sqrt(2 ln 2), the half maximum found by walking out
    // from the largest y to where y falls below half of it on each side
    // (linear between the two points around it; the window's end when y
    // never falls that low), clamped into the width bounds. (A width from
    // the sum of y over the window would count every point of the
    // background: in a wide window it starts far above the peak.) Always
    // returns 1.
    int fit(const FitVector& x, const FitVector& y, double windowFrom, double windowTo, FitVector& parameters,
            const FitFlagVector& freeFlags, std::int32_t parameterCount);

    FitVector means() const { return posteriorMeans; }
    // The chi-square of the model at the means over the whole window.
    double chiSquare() const { return chiSquareOfMeans; }
    // The points of x searched in the last fit, [first, second): the whole
    // window, or the points around a single peak.
    std::pair<std::int32_t, std::int32_t> searchedPoints() const { return {searchedFrom, searchedTo}; }
    // The chain of the last fit: one row per step, one column per parameter.
    const Eigen::MatrixXd& chain() const { return chainRows; }
    // The final chain rows whose column means are the result (the last
    // averagedRowCount(N) of the N rows); their spread measures how far the
    // chain wandered around the means.
    Eigen::Block<const Eigen::MatrixXd> averagedRows() const;

    // The step after which the proposals narrow and the coin starts to play:
    // 2N / 5 of N chain rows (320 for 800).
    static std::int32_t proposalSwitchStep(std::int32_t iterationCount);
    // How many final chain rows are averaged: (3N - 1) / 5 of N (479 for 800),
    // one less than 60 % when that is a whole number.
    static std::int32_t averagedRowCount(std::int32_t iterationCount);

    // The log of the chain's score of q over the last fit's points searched: the
    // likelihood of the log residuals times the prior on the total area. The
    // chain compares these exponents; the score itself would overflow to
    // infinity on windows of a few thousand points and freeze the chain.
    double score(const Eigen::VectorXd& q) const;

private:
    struct Bounds {
        double centreLower;
        double centreUpper;
        double widthLower;
        double widthUpper;
    };

    void estimateSinglePeak();
    // Half the distance between the points where y falls below half of
    // y[top] on the two sides of top (see fit).
    double halfMaximumWidth(Eigen::Index top) const;
    void runSampler();
    bool withinBounds(const Eigen::VectorXd& state, const std::vector<Bounds>& bounds) const;
    // The unit peaks exp(-((mu - x) / sigma)^2 / 2) of every peak in q over
    // the points searched, one column each (columns is resized to them).
    void peakColumns(const Eigen::VectorXd& q, Eigen::MatrixXd& columns) const;
    // Sets the amplitudes and the background of state by linear least squares
    // over its peak columns.
    void solveAmplitudes(const Eigen::MatrixXd& columns, Eigen::VectorXd& state) const;
    // b + sum of A times the peak columns.
    void model(const Eigen::MatrixXd& columns, const Eigen::VectorXd& q, Eigen::ArrayXd& values) const;
    double scoreOfModel(const Eigen::ArrayXd& model, const Eigen::VectorXd& q) const;
    double logResidualLikelihood(const Eigen::ArrayXd& model, double background) const;
    double totalAreaPrior(const Eigen::VectorXd& q) const;
    void computeChainStatistics(const Eigen::MatrixXd& keptRows);
    int finish();
    // Seeds for the centre, width and coin engines, in that order.
    std::array<std::uint32_t, 3> engineSeeds() const;

    std::optional<std::uint32_t> fixedSeed;
    double centroidProposalSd = 0.5;
    double widthProposalSd = 0.5;
    double widthUpperBound = 0.0;
    std::int32_t searchedFrom = 0;
    std::int32_t searchedTo = 0;
    FitVector* parameters = nullptr;
    const FitFlagVector* freeFlags = nullptr;
    std::int32_t parameterCount = 0;
    std::int32_t iterationCount = 0;
    double chiSquareOfMeans = 0.0;
    FitVector posteriorMeans;
    // The window's points, copied once per fit, and those searched.
    Eigen::ArrayXd windowX;
    Eigen::ArrayXd windowY;
    Eigen::ArrayXd searchX;
    Eigen::ArrayXd searchY;
    Eigen::ArrayXd searchLogY;
    double searchLogSum = 0.0; // log10 of the sum of searchY
    Eigen::MatrixXd chainRows;
};
