#pragma once

#include "analysis/fitting/fitmatrix.h"
#include "analysis/fitting/fitvector.h"
#include "analysis/fitting/peakmodels.h"

#include <vector>

// Fits a model to data points with individual uncertainties by minimising
// chi-square with the Levenberg-Marquardt method: damped normal equations over
// the free parameters, solved by Gauss-Jordan elimination, the damping lowered
// tenfold after every improvement and raised tenfold after every failure. It
// has converged after four trial steps that changed chi-square by less than
// max(tolerance, tolerance * chi-square); one more undamped pass then yields
// the covariance over all parameters (held ones with zero rows and columns).
//
// One fitter serves one fit: construct it, call fit() once, read parameters,
// chiSquare and finalCovariance. The data, parameter and flag vectors belong
// to the caller and must outlive the fitter.
class LevenbergMarquardtFitter {
public:
    static constexpr int Converged = 0;
    static constexpr int PassLimitReached = -25;
    static constexpr int maxTrialSteps = 1000;

    // Uses the first pointCount elements of x, y and sigma and the first
    // parameterCount of parameters (start values in, results out) and
    // freeFlags (nonzero: fitted, 0: held at its start value). Shorter
    // vectors make fit() throw FitIndexError.
    LevenbergMarquardtFitter(const FitVector& x, const FitVector& y, const FitVector& sigma,
                             std::int32_t pointCount, PeakModelFunction model, FitVector& parameters,
                             const FitFlagVector& freeFlags, std::int32_t parameterCount, double tolerance);
    LevenbergMarquardtFitter(const LevenbergMarquardtFitter&) = delete;
    LevenbergMarquardtFitter& operator=(const LevenbergMarquardtFitter&) = delete;

    // Converged (0) or PassLimitReached (-25) after maxTrialSteps trial
    // steps; then the parameters and chiSquare are those of the last accepted
    // step and finalCovariance stays empty.
    int fit();

    // For params: fills the free-parameter block of matrix with the curvature
    // (half the Hessian of chi-square), the first freeCount elements of
    // vector with the gradient term, and sets chiSquare.
    void computeCurvature(const FitVector& params, FitMatrix& matrix, FitVector& vector);

    // Spreads a freeCount x freeCount block over all parameters in their
    // order, with zero rows and columns for the held ones.
    void sortCovariance(FitMatrix& matrix) const;

    double chiSquare = 0.0;
    // The covariance on convergence; empty before.
    FitMatrix finalCovariance;
    const FitVector& x;
    const FitVector& y;
    const FitVector& sigma;
    const double tolerance;
    const PeakModelFunction model;
    const FitFlagVector& freeFlags;
    FitVector& parameters;
    const std::int32_t pointCount;
    const std::int32_t parameterCount;
    std::int32_t freeCount = 0;
    // Work matrix; the covariance after convergence.
    FitMatrix covariance;
    // The curvature matrix of the last accepted parameters.
    FitMatrix curvature;

private:
    void copyFreeBlock(const FitMatrix& from, FitMatrix& to) const;

    FitVector derivatives;
    // The indices of the free parameters, in order; set by fit().
    FitIntVector freeIndices;
    // Work space of computeCurvature: one point's free derivatives, and the
    // running sums of the curvature's lower triangle and the gradient.
    std::vector<double> freeSlopes;
    std::vector<double> curvatureSums;
};
