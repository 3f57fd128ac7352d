/*
 * Fits the peak of one ROI and writes the result into its record. Statistics come first, because
 * the fit input is built from the background line they leave in the record; old fit values are
 * then cleared, and new ones are stored only when a fit comes back. The fitter works in point
 * positions within the ROI, so storing converts the centre to a channel.
 */
#include "analysis/roi/roifit.h"

#include "analysis/roi/roistatistics.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts below this are smoothed with their neighbours for the fit's sigma.
constexpr double smoothingLimit = 100.0;

void clearFit(RoiRecord& roi)
{
    roi.fitArea = roi.fitAreaUncertainty = 0.0;
    roi.fitHeight = roi.fitHeightUncertainty = 0.0;
    roi.fitCentroid = roi.fitCentroidUncertainty = 0.0;
    roi.fitWidth = roi.fitWidthUncertainty = 0.0;
    roi.fitSkew = roi.fitSkewUncertainty = 0.0;
    roi.reducedChiSquare = 0.0;
    roi.fitData.clear();
}

void storeFit(RoiRecord& roi, const RoiPeakFit& fit, const std::vector<uint32_t>& channels)
{
    const std::int32_t points = roi.endIndex - roi.startIndex + 1;
    // Four points and three parameters, the fewest the fitter takes, give 4 - 3 - 1 = 0, so the
    // division below uses 1; ten points give 6.
    const std::int32_t degreesOfFreedom = points - roiFitParameterCount(roi.fitMethod) - 1;
    roi.reducedChiSquare = fit.chiSquare / (degreesOfFreedom > 0 ? degreesOfFreedom : 1);

    // The channel at the fitted centre, linear between the channels of the
    // two points around it (the centre lies strictly inside the ROI, so both
    // are in it).
    const std::size_t below = static_cast<std::size_t>(roi.startIndex + fit.centrePoint);
    const double channelBelow = channels[below];
    const double channelStep = static_cast<double>(channels[below + 1]) - channelBelow;
    // A centre of 3.25 between channels 20 and 24 gives 20 + 0.25 x 4 = 21.
    roi.fitCentroid = channelBelow + (fit.peak.centre - fit.centrePoint) * channelStep;
    roi.fitCentroidUncertainty = fit.uncertainty.centre * std::fabs(channelStep);
    roi.fitHeight = fit.peak.height;
    roi.fitHeightUncertainty = fit.uncertainty.height;
    roi.fitWidth = fit.peak.width;
    roi.fitWidthUncertainty = fit.uncertainty.width;
    roi.fitSkew = fit.peak.skew;
    roi.fitSkewUncertainty = fit.uncertainty.skew;
    roi.fitArea = fit.area;
    roi.fitAreaUncertainty = fit.areaUncertainty;

    roi.fitData.resize(fit.curve.size());
    for (std::size_t i = 0; i < fit.curve.size(); ++i)
        roi.fitData[i] = fit.curve[i] + roi.backgroundData[i] + fit.offset;
}

} // namespace

RoiFitInput makeRoiFitInput(const RoiRecord& roi, const std::vector<uint32_t>& counts)
{
    const std::size_t start = static_cast<std::size_t>(roi.startIndex);
    const std::int32_t points = roi.endIndex - roi.startIndex + 1;
    const std::int32_t n = points - 1;
    RoiFitInput input{FitVector(points), FitVector(points), FitVector(points), roi.backgroundData.front(),
                      roi.backgroundData.back()};
    for (std::int32_t i = 0; i < points; ++i) {
        const double line = roi.backgroundData[static_cast<std::size_t>(i)];
        const double count = counts[start + static_cast<std::size_t>(i)];
        double smoothed = count;
        // The end points lack a neighbour on one side and keep their own count. Counts 4, 0, 8
        // give the middle point (4 + 0 + 8) / 4 = 3, so an empty channel among filled ones does
        // not get a sigma from zero counts.
        if (i > 0 && i < n && count < smoothingLimit) {
            const double before = counts[start + static_cast<std::size_t>(i) - 1];
            const double after = counts[start + static_cast<std::size_t>(i) + 1];
            smoothed = (before + 2.0 * count + after) * 0.25;
        }
        input.x[i] = i;
        input.y[i] = std::max(count - line, 1.0);
        const double sigma = std::sqrt(smoothed + line);
        // The fit weights points by 1 / sigma squared, so a zero here would divide by zero.
        input.sigma[i] = sigma == 0.0 ? 1.0 : sigma;
    }
    return input;
}

void fitRoi(RoiRecord& roi, const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
            std::optional<std::uint32_t> samplerSeed)
{
    // Checking against the shorter vector covers the later indexing of both counts and channels.
    if (!roi.isWithin(std::min(channels.size(), counts.size())))
        return;
    computeRoiStatistics(roi, counts);
    clearFit(roi);
    const std::optional<RoiPeakFit> fit = fitRoiPeak(makeRoiFitInput(roi, counts), roi.fitMethod, samplerSeed);
    if (fit)
        storeFit(roi, *fit, channels);
}
