#pragma once

#include "analysis/roi/roipeakfit.h"
#include "analysis/roi/roirecord.h"

#include <cstdint>
#include <optional>
#include <vector>

// The fit of one ROI of the analysis spectrum, given the spectrum's channel
// and count vectors (one element each per data point; points beyond the
// shorter of the two are not used).
//
// fitRoi runs the statistics (roistatistics.h), clears the fit fields
// (fitMethod stays), fits the peak of the ROI's method (roipeakfit.h: codes
// outside 0..3 are fitted and drawn as 0, LM Gaussian, and keep their code)
// and, when the fit is accepted, stores:
// - reducedChiSquare = chi-square / d with d = (n + 1) - P_fit - 1, and d = 1
//   when that is 0 or less (P_fit 4 for the skew model, 3 for the others,
//   also for the sampler);
// - fitCentroid = the channel at the fitted centre c: with f = floor(c) and
//   s the ROI's first point, ch[s + f] + (c - f) * (ch[s + f + 1] - ch[s + f]),
//   linear between the channels of the two points around it (ch[s] + c
//   without gaps); its uncertainty converted from points through that
//   channel step. fitHeight, fitWidth (in points: the w of
//   A exp(-((x - c) / w)^2) for the Gaussian methods, the sampler's
//   included), fitSkew (the skew model's alpha, else 0), each with its
//   uncertainty;
// - fitData = the peak around c plus the background line at each point (for
//   the sampler also its own constant background b, which it fitted above
//   the line, so that the curve is the model it fitted), and fitArea = the
//   sum of the peak alone, with its uncertainty.
// A rejected fit leaves the statistics and no fit (fit fields 0, fitData
// empty). A chi-square of exactly 0 gives reducedChiSquare 0: the curve and
// the centroid are stored, but the ROI counts as having no fit.
//
// Needs 0 <= startIndex < endIndex < P; otherwise the ROI is left untouched.
// An ROI with fewer than P_fit + 1 points gets its statistics and no fit.
// fitRoi never reads outside its vectors. Emits nothing and shows nothing.
// Costs one peak fit (see fitRoiPeak) over the ROI's points.
//
// samplerSeed makes the Bayesian method repeatable (tests and benchmarks);
// without it the sampler seeds itself from the random device.
void fitRoi(RoiRecord& roi, const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
            std::optional<std::uint32_t> samplerSeed = std::nullopt);

// The fit data of an ROI whose statistics are current (backgroundData holds
// the line), for its points s .. e with counts k_i = counts[s + i] and line b_i:
// x_i = i; y_i = k_i - b_i, but 1 when that is below 1; sigma_i =
// sqrt(h_i + b_i) with h_i = k_i, or, when 0 < i < n and k_i < 100, the
// smoothed count (k_(i-1) + 2 k_i + k_(i+1)) / 4 (summed in double); a sigma
// of 0 becomes 1. The levels are the line's ends. Needs an ROI within the
// counts and backgroundData of its n + 1 points.
RoiFitInput makeRoiFitInput(const RoiRecord& roi, const std::vector<uint32_t>& counts);
