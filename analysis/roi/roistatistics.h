#pragma once

#include "analysis/roi/roirecord.h"

#include <cstdint>
#include <vector>

// The statistics of one ROI over the counts of its spectrum (one element per
// data point). The background is the straight line between the two levels
// just outside the ROI: L = the count before startIndex (the ROI's own first
// count when it starts the data) and R = the count after endIndex (its own
// last count when it ends the data). With n = endIndex - startIndex:
// - backgroundData: the line b_k = L + (R - L) * k / n at each of the n + 1
//   points;
// - integral: the sum of the counts above the line (points at or below it add
//   nothing), and integralUncertainty = sqrt(sum of all counts of the ROI +
//   backgroundUncertainty^2), the Poisson noise of the counts the net was
//   taken from together with that of the line; both stay 0 when no count lies
//   above the line;
// - background = (n + 1) / 2 * (L + R), the counts under the line, and
//   backgroundUncertainty = (n + 1) / 2 * sqrt(L + R), from the Poisson noise
//   of the two levels.
// All arithmetic is in double, so a falling line and large counts neither
// wrap nor truncate. The fit fields are not touched.
//
// An ROI whose ends are not 0 <= startIndex < endIndex < counts.size() (for
// example -1 from a document whose channel was not found) is left untouched.
// Costs one pass over the ROI's points.
void computeRoiStatistics(RoiRecord& roi, const std::vector<uint32_t>& counts);
