/*
 * Checks the arithmetic of PhaScan through static calls, without a probe or a fixture and at a
 * full scale of 2047. Channels are mapped to level windows, levels are mapped to markers and back,
 * and readings are added into a QVector of counts. No test depends on another.
 */
#include "acquisition/phascan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int fullScale = 2047;

struct WindowCase {
    int channelCount;
    int channel;
    int lld;
    int uld;
};

TEST(PhaScanWindow, OverlapsItsNeighboursAndStaysInRange)
{
    const WindowCase cases[] = {
        {64, 1, 24, 72},     {64, 63, 2008, 2047},   {128, 1, 12, 36},  {128, 2, 28, 52},
        {128, 127, 2028, 2047}, {128, 0, 0, 20},     {256, 1, 6, 18},   {256, 255, 2038, 2047},
        {512, 1, 3, 9},      {512, 2, 7, 13},        {512, 511, 2043, 2047},
    };
    for (const WindowCase& c : cases) {
        // A channel is 2048 / channelCount levels wide; its window reaches a quarter width past
        // both edges and is cut to 0..2047. With 128 channels, channel 2 covers 32 to 48 and gets
        // 28 to 52, while channel 0 would start at -4 and starts at 0.
        const PhaScan::Window window = PhaScan::windowOf(c.channel, c.channelCount, fullScale);
        EXPECT_EQ(window.lld, c.lld) << c.channelCount << " channels, channel " << c.channel;
        EXPECT_EQ(window.uld, c.uld) << c.channelCount << " channels, channel " << c.channel;
    }
}

TEST(PhaScanWindow, FirstScannedChannelSkipsTheLowestLevels)
{
    EXPECT_EQ(PhaScan::firstChannel(64), 1);
    EXPECT_EQ(PhaScan::firstChannel(128), 1);
    EXPECT_EQ(PhaScan::firstChannel(256), 2);
    EXPECT_EQ(PhaScan::firstChannel(512), 2);
}

TEST(PhaScanChannels, StoredCountsRoundUpToAnOfferedCount)
{
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {64, 0}, {65, 1}, {100, 1}, {128, 1},
                                         {200, 2}, {256, 2}, {257, 3}, {1000, 3}, {100000, 3}};
    for (const auto& [stored, index] : cases)
        EXPECT_EQ(PhaScan::channelCountIndexFor(stored), index) << stored;
    EXPECT_EQ(PhaScan::channelCountAt(0), 64);
    EXPECT_EQ(PhaScan::channelCountAt(3), 512);
}

TEST(PhaScanMarkers, WindowAndBothIntegralDirections)
{
    // With 16 levels a channel the lower marker rounds up and the upper one down: 143 / 16 = 8.9
    // and 159 / 16 = 9.9 both give 9. Integral mode replaces one marker by the end of the scale.
    const PhaScan::Markers window = PhaScan::markersOf(143, 159, false, false, 128, fullScale);
    EXPECT_EQ(window.first, 9);
    EXPECT_EQ(window.last, 9);
    const PhaScan::Markers up = PhaScan::markersOf(200, 1800, true, false, 128, fullScale);
    EXPECT_EQ(up.first, 13);
    EXPECT_EQ(up.last, 128);
    const PhaScan::Markers down = PhaScan::markersOf(200, 1800, true, true, 128, fullScale);
    EXPECT_EQ(down.first, 0);
    EXPECT_EQ(down.last, 112);
}

TEST(PhaScanMarkers, PlotChannelsGiveTheirLevels)
{
    // Plot channels count from 1: channel 10 runs from 9 * 16 - 1 = 143 to 10 * 16 - 1 = 159.
    EXPECT_EQ(PhaScan::lldOfChannel(10, 128, fullScale), 143);
    EXPECT_EQ(PhaScan::uldOfChannel(10, 128, fullScale), 159);
    EXPECT_EQ(PhaScan::lldOfChannel(1, 128, fullScale), 0);
    EXPECT_EQ(PhaScan::uldOfChannel(128, 128, fullScale), fullScale);
}

TEST(PhaScanCounts, AddAsUnsignedAndStopAtTheLargestCount)
{
    QVector<int> counts(512, 0);
    const unsigned big = 3'500'000'000u;
    PhaScan::addReading(counts, 5, big);
    // The value exceeds the range of int, so the element holds its bit pattern and must be read as
    // unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(counts[5]), big);
    PhaScan::addReading(counts, 5, 700'000'000u);
    EXPECT_EQ(static_cast<std::uint32_t>(counts[5]), 4'200'000'000u);
    // The sum would be 7'700'000'000; wrapping would leave a plausible but wrong 3'405'032'704.
    PhaScan::addReading(counts, 5, big);
    EXPECT_EQ(static_cast<std::uint32_t>(counts[5]), std::numeric_limits<std::uint32_t>::max());
    PhaScan::addReading(counts, 5, 1);
    EXPECT_EQ(static_cast<std::uint32_t>(counts[5]), std::numeric_limits<std::uint32_t>::max());
    // Indices outside the vector are ignored and must not make it grow.
    PhaScan::addReading(counts, 512, 1);
    PhaScan::addReading(counts, -1, 1);
    EXPECT_EQ(counts.size(), 512);
}

} // namespace
