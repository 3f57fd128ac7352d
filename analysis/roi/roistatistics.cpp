/*
 * Interpolates the background line and totals the counts and their excess above it in one pass,
 * after a bounds check that precedes every write to the record.
 */
#include "analysis/roi/roistatistics.h"

#include <cmath>

void computeRoiStatistics(RoiRecord& roi, const std::vector<uint32_t>& counts)
{
    if (!roi.isWithin(counts.size()))
        return;
    const std::size_t start = static_cast<std::size_t>(roi.startIndex);
    const std::size_t end = static_cast<std::size_t>(roi.endIndex);
    const double left = counts[start > 0 ? start - 1 : start];
    const double right = counts[end + 1 < counts.size() ? end + 1 : end];
    const std::size_t n = end - start;

    roi.backgroundData.clear();
    roi.backgroundData.reserve(n + 1);
    double net = 0.0;
    double total = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
        // The bounds check requires start before end, so n is at least 1 here.
        const double line = left + (right - left) * static_cast<double>(k) / static_cast<double>(n);
        roi.backgroundData.push_back(line);
        const double count = counts[start + k];
        total += count;
        if (count > line)
            net += count - line;
    }

    const double halfPoints = static_cast<double>(n + 1) / 2.0;
    // Equals the sum of backgroundData: levels 4 and 8 over three points give 4 + 6 + 8 = 1.5 * 12
    // = 18.
    roi.background = halfPoints * (left + right);
    roi.backgroundUncertainty = halfPoints * std::sqrt(left + right);
    if (net > 0.0) {
        roi.integral = net;
        roi.integralUncertainty = std::sqrt(total + roi.backgroundUncertainty * roi.backgroundUncertainty);
    } else {
        roi.integral = 0.0;
        roi.integralUncertainty = 0.0;
    }
}
