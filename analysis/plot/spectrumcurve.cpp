/*
 * Turns channels and counts into display points, adding a pair of points below the axis where
 * channels are missing.
 */
#include "analysis/plot/spectrumcurve.h"

#include <algorithm>

SpectrumCurvePoints spectrumCurvePoints(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
                                        const PlotUnits& units, double belowAxis)
{
    const size_t n = std::min(channels.size(), counts.size());
    SpectrumCurvePoints points;
    points.x.reserve(n);
    points.y.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        points.x.push_back(units.xOfChannel(channels[i]));
        points.y.push_back(units.yOfCount(counts[i]));
        // 64-bit, so a channel near the top of the 32-bit range cannot wrap.
        if (i + 1 < n && uint64_t(channels[i]) + 2 < uint64_t(channels[i + 1])) {
            // After channel 5, a next channel of 9 gives gap points at 6 and 8, and 8 gives 6 and
            // 7; with 7 the line runs straight on.
            points.x.push_back(units.xOfChannel(double(channels[i]) + 1.0));
            points.y.push_back(belowAxis);
            points.x.push_back(units.xOfChannel(double(channels[i + 1]) - 1.0));
            points.y.push_back(belowAxis);
        }
    }
    return points;
}
