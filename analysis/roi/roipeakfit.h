#pragma once

#include "analysis/fitting/fitvector.h"
#include "analysis/fitting/peakmodels.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The peak fit of one ROI in point units: the i-th point of the ROI has x = i
// (0 at its first point), so centres and widths are counted in points and
// gaps in the channels do not widen a peak. fitRoi (roifit.h) prepares the
// input and stores the result in the ROI's record.

// The data of a fit over an ROI of n + 1 points: x_i = i, y_i the counts above
// the background line (at least 1), sigma_i their uncertainties (never 0),
// and the two levels L and R the background line runs through.
struct RoiFitInput {
    FitVector x;
    FitVector y;
    FitVector sigma;
    double leftLevel = 0.0;
    double rightLevel = 0.0;

    // n: the index of the ROI's last point.
    std::int32_t lastPoint() const { return x.count() - 1; }
};

// A fitted peak: amplitude, centre and width in points, and the skew alpha of
// the skew model (0 for the others).
struct RoiPeak {
    double height = 0.0;
    double centre = 0.0;
    double width = 0.0;
    double skew = 0.0;
};

// An accepted fit.
struct RoiPeakFit {
    RoiPeak peak;
    // floor(centre), the point the centre lies at or after (strictly inside
    // the ROI): the centroid is read between its channel and the next.
    std::int32_t centrePoint = 0;
    // The sampler's constant background above the line (it fits one); 0 for
    // the Levenberg-Marquardt methods. It belongs to the drawn curve's
    // background, not to the peak or its area.
    double offset = 0.0;
    // The chi-square of the fit as the fitter reports it (for the sampler:
    // of its own model at its means).
    double chiSquare = 0.0;
    // The peak without any background at each of the n + 1 points, evaluated
    // around the fitted centre, and its sum.
    std::vector<double> curve;
    double area = 0.0;
    // Standard uncertainties of the peak's four values (centre in points) and
    // of the area. An uncertainty the data cannot bound (a singular
    // curvature) is +infinity.
    RoiPeak uncertainty;
    double areaUncertainty = 0.0;
};

// The method a fit method code is fitted and drawn as: codes outside 0..3
// count as 0, LM Gaussian.
std::int32_t effectiveFitMethod(std::int32_t code);

// The model of a method code's peak: gaussianExtremeModel for 1,
// gaussianSkewModel for 3, gaussianModel for any other. The sampler (2) fits
// its own model, whose peak is this Gaussian with w = sigma * sqrt(2).
PeakModelFunction roiFitModel(std::int32_t method);

// The start values of a method's fit over the points 0 .. n: (y[n / 2],
// n / 2, 5), then startSkew for the skew model or the background 1 for the
// sampler.
FitVector roiFitStart(const RoiFitInput& input, std::int32_t method, double startSkew = 0.0);

// P_fit, the parameter count the reduced chi-square subtracts and the fit's
// minimum of P_fit + 1 points: 4 for the skew model, 3 for the others; the
// sampler's background is not counted.
std::int32_t roiFitParameterCount(std::int32_t method);

// The acceptance rule for a peak fitted over the points 0 .. lastPoint. The
// Gaussian-shaped methods (0, 2, 3) are even in the width, and the skew model
// is unchanged under (w, alpha) -> (-w, -alpha): a negative width is first
// turned into the same peak with a positive one. (The extreme-value peak is
// not even in w; its negative widths stay rejected.) Then the peak is
// accepted when 0 < height <= 1e10, 0 < floor(centre) < lastPoint (strictly
// inside, compared as a double, so a runaway or NaN centre is rejected before
// any integer is made of it) and 0 < width <= lastPoint (for the sampler its
// w = sigma * sqrt(2)). Returns floor(centre) when accepted.
std::optional<std::int32_t> acceptRoiPeak(RoiPeak& peak, std::int32_t method, std::int32_t lastPoint);

// One run of the Bayesian sampler over the ROI, the peak of method 2 without
// its curve and uncertainties.
struct RoiSampledPeak {
    // At the sampler's means, its width as w = sigma * sqrt(2).
    RoiPeak peak;
    std::int32_t centrePoint = 0; // floor(centre)
    double offset = 0.0;          // the sampler's constant background b above the line
    double chiSquare = 0.0;       // of its own model at its means, over the ROI
    // The points the sampler searched, [first, second) (see
    // BayesianGaussianFitter).
    std::pair<std::int32_t, std::int32_t> searched;
};

// The sampler with its model b + A exp(-((x - mu) / sigma)^2 / 2) over the
// ROI's points, started at (y[n / 2], n / 2, 5, 1) (it replaces the peak's
// start by its own estimate from the largest y), seeded with seed when one is
// given, else from the random device; the peak when the acceptance rule takes
// it. Costs the sampler's 800 steps over the points around the peak.
std::optional<RoiSampledPeak> sampleRoiPeak(const RoiFitInput& input,
                                            std::optional<std::uint32_t> seed = std::nullopt);

// Fits the ROI's peak by the method (any code; see effectiveFitMethod) and
// returns it when accepted, with its curve, area and uncertainties; nothing
// when the input has fewer than P_fit + 1 points or the fit is rejected.
// - Methods 0, 1, 3: the Levenberg-Marquardt fitter with the model of the
//   method, tolerance 0.001, started at (y[n / 2], n / 2, 5); the skew model
//   from alpha = 0, -1 and +1, keeping the accepted fit with the lowest
//   chi-square (alpha = 0 alone can stop on the saddle there). The fitter's
//   result code is not looked at: a fit that reached its pass limit keeps its
//   best parameters and is judged by the acceptance rule like any other.
//   Uncertainties: the covariance of the fit C = (J^T W J)^-1 at the accepted
//   peak plus what the background line brings: its levels L and R are single
//   Poisson counts that shift every y together, so
//   G = C J^T W dy/d(L, R) with dy_i/dL = -(1 - i/n), dy_i/dR = -i/n, and
//   the total is C + G diag(L, R) G^T. Height, centre, width and skew take
//   the root of its diagonal; the area's comes from the gradient of the
//   summed curve with the total.
// - Method 2: sampleRoiPeak; b becomes the offset, and the curve is the
//   sampler's own peak, the Gaussian of width w around the fitted centre.
//   Uncertainties: the scatter of the sampler's results over 16 replicas of
//   the data drawn from the fitted model: each point's count Poisson about
//   the fitted curve plus the background line and b, the two levels L and R
//   Poisson about themselves, the replica's line through them, and y as for
//   the fit; each replica fitted by the sampler (its seed drawn from an
//   engine seeded with samplerSeed, else from the random device) over the
//   points the fit searched and as many again on each side. Height, centre,
//   width and area (the sum of the replica's peak over the ROI) take the
//   standard deviation over the replicas the acceptance rule takes, leaving
//   out values more than 10 robust standard deviations (1.4826 times the
//   median absolute deviation) from their median, where a replica's search
//   collapsed onto a peak narrower than the points; +infinity when fewer
//   than two are left. (The curvature of the least-squares model and the
//   spread of the chain do not do: the sampler's score weighs the points in
//   log space, so its results scatter over repeated measurements several
//   times more than a least-squares fit of the same data, the centre about
//   four times, and the chain's own spread measures only its search.)
// Costs the fitter's passes (at most 1000, three fits for the skew model) and
// one pass for the curve and the uncertainties, or 17 runs of the sampler
// over the points around the peak and one pass over the ROI.
std::optional<RoiPeakFit> fitRoiPeak(const RoiFitInput& input, std::int32_t method,
                                     std::optional<std::uint32_t> samplerSeed = std::nullopt);
