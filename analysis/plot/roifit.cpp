/*
 * Recomputes an ROI's statistics and zeroes its fit values, since a reduced chi-square of 0 is
 * what RoiInfo takes as no fit.
 */
#include "analysis/plot/roifit.h"

#include "analysis/plot/roistatistics.h"

#include <algorithm>

void fitRoi(RoiRecord& roi, const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
            std::optional<std::uint32_t>)
{
    // The shorter vector sets the bound, so the limits hold in both.
    if (!roi.isWithin(std::min(channels.size(), counts.size())))
        return;
    computeRoiStatistics(roi, counts);
    roi.fitArea = roi.fitAreaUncertainty = roi.fitHeight = roi.fitHeightUncertainty = 0.0;
    roi.fitCentroid = roi.fitCentroidUncertainty = roi.fitWidth = roi.fitWidthUncertainty = 0.0;
    roi.fitSkew = roi.fitSkewUncertainty = roi.reducedChiSquare = 0.0;
    roi.fitData.clear();
}
