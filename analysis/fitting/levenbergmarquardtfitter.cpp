/*
 * Fits model parameters by repeated damped steps, each judged by the chi-square it produces. fit()
 * packs the free parameters into a leading block, solves for a step and has computeCurvature()
 * evaluate the trial; a better trial replaces the parameters, curvature and gradient, a worse one
 * only raises the damping. After the fourth small change an undamped solve gives the covariance,
 * which sortCovariance() spreads over the full parameter order.
 */
#include "analysis/fitting/levenbergmarquardtfitter.h"

#include "analysis/fitting/gaussjordansolver.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

LevenbergMarquardtFitter::LevenbergMarquardtFitter(const FitVector& x, const FitVector& y, const FitVector& sigma,
                                                   std::int32_t pointCount, PeakModelFunction model,
                                                   FitVector& parameters, const FitFlagVector& freeFlags,
                                                   std::int32_t parameterCount, double tolerance)
    : x(x)
    , y(y)
    , sigma(sigma)
    , tolerance(tolerance)
    , model(model)
    , freeFlags(freeFlags)
    , parameters(parameters)
    , pointCount(pointCount)
    , parameterCount(parameterCount)
    , covariance(parameterCount, parameterCount)
    , curvature(parameterCount, parameterCount)
{
    // A parameter that no peak group uses (a lone trailing value) keeps a
    // derivative of 0.
    derivatives.assign(parameterCount, 0.0);
}

int LevenbergMarquardtFitter::fit()
{
    FitVector trial(parameterCount);
    FitVector gradient(parameterCount);
    FitVector step(parameterCount);
    freeCount = 0;
    for (std::int32_t l = 0; l < parameterCount; ++l)
        freeCount += freeFlags[l] != 0 ? 1 : 0;
    // Maps packed positions to parameter indices: flags 1, 0, 1 give the indices 0 and 2.
    freeIndices.resize(freeCount);
    for (std::int32_t l = 0, j = 0; l < parameterCount; ++l) {
        if (freeFlags[l] != 0)
            freeIndices[j++] = l;
    }
    FitMatrix rightHandSide(freeCount, 1);
    FitMatrix work(freeCount, freeCount);
    GaussJordanSolver solver(freeCount);

    computeCurvature(parameters, curvature, gradient);
    // Held values are copied once here; the passes rewrite only the free entries of trial.
    trial = parameters;
    double previous = chiSquare;
    double lambda = 0.001;
    int done = 0;

    for (int passesLeft = maxTrialSteps; passesLeft > 0; --passesLeft) {
        // Without damping, the inverse computed in this pass is the covariance itself.
        if (done == 4)
            lambda = 0.0;
        copyFreeBlock(curvature, covariance);
        for (std::int32_t j = 0; j < freeCount; ++j) {
            // Only the diagonal is damped: an element of 2 becomes 2.002 at lambda 0.001. The
            // undamped curvature stays intact for a retry after a rejected step.
            covariance[j][j] = curvature[j][j] * (1.0 + lambda);
            rightHandSide[j][0] = gradient[j];
        }
        copyFreeBlock(covariance, work);
        // A zero pivot leaves work and rightHandSide partly reduced; the step
        // they give is taken only if it lowers chi-square.
        solver.solve(work, rightHandSide);
        copyFreeBlock(work, covariance);
        for (std::int32_t j = 0; j < freeCount; ++j)
            step[j] = rightHandSide[j][0];

        if (done == 4) {
            sortCovariance(covariance);
            sortCovariance(curvature);
            finalCovariance = covariance;
            return Converged;
        }

        for (std::int32_t j = 0; j < freeCount; ++j)
            trial[freeIndices[j]] = parameters[freeIndices[j]] + step[j];
        // The step has already gone into trial, so covariance and step are free to receive the
        // trial's curvature and gradient.
        computeCurvature(trial, covariance, step);

        // The count is never reset, so the four small changes need not be consecutive, and a
        // slight rise counts as well as a slight fall.
        if (std::fabs(chiSquare - previous) < std::max(tolerance, tolerance * chiSquare))
            ++done;
        if (chiSquare < previous) {
            lambda *= 0.1;
            copyFreeBlock(covariance, curvature);
            for (std::int32_t j = 0; j < freeCount; ++j)
                gradient[j] = step[j];
            parameters = trial;
            previous = chiSquare;
        } else {
            lambda *= 10.0;
            // computeCurvature() has overwritten chiSquare with the rejected trial's value.
            chiSquare = previous;
        }
    }
    return PassLimitReached;
}

void LevenbergMarquardtFitter::computeCurvature(const FitVector& params, FitMatrix& matrix, FitVector& vector)
{
    // Every point costs one model call and a few multiply-adds, so the loop
    // works on plain arrays: the data and indices are checked once here, and
    // the sums are kept in local arrays and written out at the end (the same
    // additions in the same order as into the matrix itself).
    const std::int32_t free = freeCount;
    const std::int32_t points = std::max(pointCount, 0);
    if ((points > 0 && (x.count() < points || y.count() < points || sigma.count() < points))
        || freeIndices.count() < free)
        throwFitIndexError();
    const double* const xs = points > 0 ? &x[0] : nullptr;
    const double* const ys = points > 0 ? &y[0] : nullptr;
    const double* const sigmas = points > 0 ? &sigma[0] : nullptr;
    const std::int32_t* const indices = free > 0 ? &freeIndices[0] : nullptr;
    // This pointer is used for every point, so the model must fill derivatives in place and not
    // resize it.
    const double* const modelSlopes = free > 0 ? &derivatives[0] : nullptr;
    std::vector<double>& sums = curvatureSums;
    // One array holds the matrix sums followed by the gradient: with 3 free parameters, 9 elements
    // and then 3.
    sums.assign(static_cast<std::size_t>(free) * static_cast<std::size_t>(free + 1), 0.0);
    double* const lower = sums.data();
    double* const gradient = lower + static_cast<std::size_t>(free) * static_cast<std::size_t>(free);
    freeSlopes.resize(static_cast<std::size_t>(free));
    double* const slopes = freeSlopes.data();
    double chi = 0.0;

    for (std::int32_t i = 0; i < points; ++i) {
        double value = 0.0;
        model(xs[i], params, value, derivatives);
        // A sigma of 0.5 gives the point a weight of 4.
        const double weight = 1.0 / (sigmas[i] * sigmas[i]);
        const double dy = ys[i] - value;
        for (std::int32_t j = 0; j < free; ++j)
            slopes[j] = modelSlopes[indices[j]];
        double* row = lower;
        for (std::int32_t j = 0; j < free; ++j, row += free) {
            const double t = slopes[j] * weight;
            for (std::int32_t k = 0; k <= j; ++k)
                row[k] += t * slopes[k];
            gradient[j] += dy * t;
        }
        chi += dy * dy * weight;
    }

    for (std::int32_t j = 0; j < free; ++j) {
        double* out = matrix[j];
        for (std::int32_t k = 0; k <= j; ++k)
            out[k] = lower[j * free + k];
        vector[j] = gradient[j];
    }
    chiSquare = chi;

    // Only the lower triangle was summed; the matrix is symmetric, so the upper one is mirrored
    // from it.
    for (std::int32_t j = 1; j < free; ++j) {
        for (std::int32_t k = 0; k < j; ++k)
            matrix[k][j] = matrix[j][k];
    }
}

void LevenbergMarquardtFitter::sortCovariance(FitMatrix& matrix) const
{
    // Nothing has filled the rows and columns beyond the free block with valid values, so they are
    // cleared before the swaps move them into the held places.
    for (std::int32_t i = freeCount; i < parameterCount; ++i) {
        for (std::int32_t j = 0; j <= i; ++j)
            matrix[i][j] = matrix[j][i] = 0.0;
    }
    std::int32_t k = freeCount - 1;
    // Works from the last parameter down so that no packed row is displaced before its turn. With
    // flags 1, 0, 1, packed row and column 1 go to place 2, place 1 keeps the zeros, and place 0
    // stays.
    for (std::int32_t j = parameterCount - 1; j >= 0; --j) {
        if (freeFlags[j] == 0)
            continue;
        for (std::int32_t i = 0; i < parameterCount; ++i)
            std::swap(matrix[i][k], matrix[i][j]);
        for (std::int32_t i = 0; i < parameterCount; ++i)
            std::swap(matrix[k][i], matrix[j][i]);
        --k;
    }
}

// Copies only the leading free block, because work is smaller than the matrices over all
// parameters and a plain assignment would change the target's shape.
void LevenbergMarquardtFitter::copyFreeBlock(const FitMatrix& from, FitMatrix& to) const
{
    for (std::int32_t j = 0; j < freeCount; ++j) {
        const double* source = from[j];
        std::copy(source, source + freeCount, to[j]);
    }
}
