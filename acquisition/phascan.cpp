/*
 * Integer arithmetic that maps scan channels to discriminator levels and back, and sums count
 * rates into bins. The functions share no state; channelCount and fullScale must be above 0
 * because they are divisors.
 */
#include "acquisition/phascan.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace PhaScan {

namespace {
constexpr int smallestChannelCount = 64;
}

int channelCountAt(int index)
{
    return smallestChannelCount << std::clamp(index, 0, channelCountChoices - 1);
}

int channelCountIndexFor(int storedCount)
{
    // A stored 100 exceeds 64 but not 128, so the index is 1.
    int index = 0;
    while (index < channelCountChoices - 1 && storedCount > channelCountAt(index))
        ++index;
    return index;
}

int firstChannel(int channelCount)
{
    return channelCount < 256 ? 1 : 2;
}

Window windowOf(int channel, int channelCount, int fullScale)
{
    // With 64 channels and fullScale 255, levels is 256, width 4 and margin 1; channel 1 gets 4 -
    // 1 = 3 to 8 + 1 = 9.
    const int levels = fullScale + 1;
    const int width = levels / channelCount;
    const int margin = std::max(width / 4, 1);
    Window window;
    window.lld = std::max(channel * levels / channelCount - margin, 0);
    window.uld = std::min((channel + 1) * levels / channelCount + margin, fullScale);
    return window;
}

Markers markersOf(int lld, int uld, bool integral, bool openDownward, int channelCount, int fullScale)
{
    Markers markers;
    // Multiplying before dividing keeps the fraction until the end: 64 * 51 / 255 is 12, so first
    // is 13.
    markers.first = channelCount * lld / fullScale + 1;
    markers.last = channelCount * uld / fullScale;
    if (integral) {
        if (openDownward)
            markers.first = 0;
        else
            markers.last = channelCount;
    }
    return markers;
}

int lldOfChannel(int channel, int channelCount, int fullScale)
{
    return (channel - 1) * fullScale / channelCount;
}

int uldOfChannel(int channel, int channelCount, int fullScale)
{
    return fullScale * channel / channelCount;
}

void addReading(QVector<int>& counts, int channel, unsigned countRate)
{
    if (channel < 0 || channel >= counts.size())
        return;
    // The bin is read as unsigned before widening, otherwise a count of 2^31 or more would be
    // sign-extended.
    const std::uint64_t sum = std::uint64_t{static_cast<std::uint32_t>(counts[channel])} + countRate;
    const std::uint32_t bounded =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
    counts[channel] = static_cast<std::int32_t>(bounded);
}

} // namespace PhaScan
