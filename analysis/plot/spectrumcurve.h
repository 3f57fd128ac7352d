#pragma once

#include "common/plotunits.h"

#include <cstdint>
#include <vector>

// The points of the spectrum curve of the analysis plot, in display units.
//
// Every data point i gives (x of channels[i], y of counts[i]). Where the next
// point's channel lies more than two channels further on (two or more
// channels are missing), two gap points follow at the first and the last
// missing channel with the y belowAxis (SpectrumYRange::belowAxis), so the
// line drops below the axis across the gap; a single missing channel is
// bridged. The data points are the first n of both vectors, n the length of
// the shorter one.
struct SpectrumCurvePoints {
    std::vector<double> x;
    std::vector<double> y;
};

SpectrumCurvePoints spectrumCurvePoints(const std::vector<uint32_t>& channels, const std::vector<uint32_t>& counts,
                                        const PlotUnits& units, double belowAxis);
