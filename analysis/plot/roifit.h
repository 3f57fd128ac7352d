#pragma once

#include "analysis/plot/roirecord.h"

#include <cstdint>
#include <optional>
#include <vector>

// The statistics and the peak fit of one ROI by its fit method. For now the
// statistics only: the fit fields are cleared, so the ROI shows no fit.
void fitRoi(RoiRecord& roi, const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
            std::optional<std::uint32_t> samplerSeed = std::nullopt);
