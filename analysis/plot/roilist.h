#pragma once

#include "analysis/roi/roirecord.h"

#include <cstdint>
#include <vector>

// Lookups in the analysis plot's data points and its ROI list, by data index
// (the position in the plot's channel and count vectors), never by the
// position of a point on the spectrum curve, which holds extra gap points.
//
// The channels are taken as ascending, as the spectrum curve takes them;
// every lookup is a binary search.
namespace RoiList {

// The data point whose channel lies nearest to channel (the upper one of two
// at the same distance); a channel beyond either end gives that end. -1 when
// there are no points.
int nearestPoint(const std::vector<uint32_t>& channels, double channel);

// The position of the first ROI (in list order) that holds the point, among
// the ROIs that lie within pointCount points (RoiRecord::isWithin); -1 when
// none does.
int roiAtPoint(const std::vector<RoiRecord>& rois, int point, std::size_t pointCount);

// The first and the last point the limits of ROI index may take: from the
// point after the previous ROI's end (0 for the first ROI) to the point
// before the next ROI's start (the last point for the last ROI), widened to
// hold the ROI's own limits (ROIs may overlap or be out of order) and held
// to the points there are. The ROI must lie within pointCount points.
struct LimitBounds {
    int lowest = 0;
    int highest = 0;
};
LimitBounds limitBounds(const std::vector<RoiRecord>& rois, int index, std::size_t pointCount);

// Sets the ROI's limits to the points start and end with their channels;
// both must be points of channels.
void setLimits(RoiRecord& roi, int start, int end, const std::vector<uint32_t>& channels);

} // namespace RoiList
