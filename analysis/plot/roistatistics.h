#pragma once

#include "analysis/plot/roirecord.h"

#include <cstdint>
#include <vector>

// The statistics of one ROI over the plot's counts: the background line
// between the levels just outside the ROI, the net integral above it and the
// total background under it. An ROI outside the counts keeps its record.
void computeRoiStatistics(RoiRecord& roi, const std::vector<uint32_t>& counts);
