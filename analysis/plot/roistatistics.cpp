/*
 * Fills the integral, background and background line of an ROI from the counts, replacing earlier
 * values.
 */
#include "analysis/plot/roistatistics.h"

#include <cmath>

void computeRoiStatistics(RoiRecord& roi, const std::vector<uint32_t>& counts)
{
    if (!roi.isWithin(counts.size()))
        return;
    roi.integral = roi.integralUncertainty = roi.background = roi.backgroundUncertainty = 0.0;
    roi.backgroundData.clear();
    const auto s = static_cast<size_t>(roi.startIndex);
    const auto e = static_cast<size_t>(roi.endIndex);
    // At either end of the data there is no outer neighbour, so the ROI's own end point stands in.
    const double left = s > 0 ? counts[s - 1] : counts[s];
    const double right = e + 1 < counts.size() ? counts[e + 1] : counts[e];
    const double n = double(e - s);
    double sum = 0.0;
    for (size_t k = 0; k <= e - s; ++k) {
        const double line = left + (right - left) * double(k) / n;
        roi.backgroundData.push_back(line);
        if (counts[s + k] > line)
            sum += counts[s + k] - line;
    }
    if (sum > 0.0) {
        roi.integral = sum;
        roi.integralUncertainty = std::sqrt(sum);
    }
    // The closed sum of the line over its n + 1 points: levels 10 and 20 over five points give 2.5
    // * 30 = 75.
    roi.background = (n + 1.0) / 2.0 * (left + right);
    roi.backgroundUncertainty = (n + 1.0) / 2.0 * std::sqrt(left + right);
}
