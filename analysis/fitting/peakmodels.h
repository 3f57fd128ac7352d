#pragma once

#include "analysis/fitting/fitvector.h"

// A fit model: sets value to the model at x and derivatives[k] to the partial
// derivative with respect to parameters[k]. The derivatives vector must be at
// least as long as the parameters, else FitIndexError.
using PeakModelFunction = void (*)(double x, const FitVector& parameters, double& value, FitVector& derivatives);

// Each model is a sum of peaks over consecutive parameter groups. An
// incomplete last group throws FitIndexError, except a single trailing value,
// which is ignored. With z = (x - c) / w:

// Groups (A, c, w): A * exp(-z^2). The width w is sqrt(2) times the usual
// standard deviation.
void gaussianModel(double x, const FitVector& parameters, double& value, FitVector& derivatives);

// Groups (A, c, w): A * exp(1 - z - exp(-z)), an extreme-value peak whose
// maximum A lies at x = c. Where the exponential underflows the peak and its
// derivatives are 0.
void gaussianExtremeModel(double x, const FitVector& parameters, double& value, FitVector& derivatives);

// Groups (A, c, w, alpha): A * exp(-z^2) * (1 + erf(alpha * z)), with erf
// from approximateErf.
void gaussianSkewModel(double x, const FitVector& parameters, double& value, FitVector& derivatives);

// The error function by the rational approximation 7.1.26 of Abramowitz and
// Stegun (absolute error below 1.5e-7), odd in u.
double approximateErf(double u);
