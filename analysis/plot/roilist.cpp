/*
 * Translates between display channels, data points and ROIs, and works out how far an ROI's limits
 * may move. A caller typically turns a channel into a point with nearestPoint and passes that to
 * roiAtPoint or setLimits. Nothing is stored here; setLimits alone changes a record.
 */
#include "analysis/plot/roilist.h"

#include <algorithm>
#include <cmath>

namespace RoiList {

int nearestPoint(const std::vector<uint32_t>& channels, double channel)
{
    if (channels.empty())
        return -1;
    // NaN compares false with everything, so it gets a fixed answer instead of entering the
    // search.
    if (std::isnan(channel))
        return 0;
    // Finds the first channel not below the value, comparing as double so that fractional and
    // negative values work.
    const auto above = std::lower_bound(channels.begin(), channels.end(), channel,
                                        [](uint32_t c, double value) { return double(c) < value; });
    if (above == channels.end())
        return static_cast<int>(channels.size() - 1);
    const int index = static_cast<int>(above - channels.begin());
    if (index == 0)
        return 0;
    // With channels 10, 20, 30, a value of 14 is 4 from 10 and 6 from 20 and gives point 0; 15 is
    // a tie and gives point 1.
    const double toAbove = double(*above) - channel;
    const double toBelow = channel - double(*(above - 1));
    return toBelow < toAbove ? index - 1 : index;
}

int roiAtPoint(const std::vector<RoiRecord>& rois, int point, std::size_t pointCount)
{
    for (std::size_t k = 0; k < rois.size(); ++k) {
        const RoiRecord& roi = rois[k];
        if (roi.isWithin(pointCount) && roi.startIndex <= point && point <= roi.endIndex)
            return static_cast<int>(k);
    }
    return -1;
}

LimitBounds limitBounds(const std::vector<RoiRecord>& rois, int index, std::size_t pointCount)
{
    const RoiRecord& roi = rois[static_cast<std::size_t>(index)];
    const long long lastPoint = static_cast<long long>(pointCount) - 1;
    // 64-bit, so the neighbours' limits of any document cannot wrap.
    long long lowest = index == 0 ? 0 : static_cast<long long>(rois[static_cast<std::size_t>(index) - 1].endIndex) + 1;
    // If the previous ROI ends at 20, this one spans 15 to 40 and the next starts at 50, the
    // bounds are 15 and 49: the overlap on the left is kept.
    long long highest = static_cast<std::size_t>(index) + 1 == rois.size()
                            ? lastPoint
                            : static_cast<long long>(rois[static_cast<std::size_t>(index) + 1].startIndex) - 1;
    // A neighbour may lie outside the data. A next start of 500 among 100 points gives 499, cut to
    // 99.
    lowest = std::clamp<long long>(std::min<long long>(lowest, roi.startIndex), 0, lastPoint);
    highest = std::clamp<long long>(std::max<long long>(highest, roi.endIndex), 0, lastPoint);
    return {static_cast<int>(lowest), static_cast<int>(highest)};
}

// The two points are stored in the order given, without sorting, and index channels unchecked.
void setLimits(RoiRecord& roi, int start, int end, const std::vector<uint32_t>& channels)
{
    roi.startIndex = start;
    roi.endIndex = end;
    roi.startChannel = static_cast<int32_t>(channels[static_cast<std::size_t>(start)]);
    roi.endChannel = static_cast<int32_t>(channels[static_cast<std::size_t>(end)]);
}

} // namespace RoiList
