#pragma once

#include <QVector>

// Arithmetic of the pseudo pulse-height scan: a narrow LLD/ULD window is moved
// across the discriminator range channel by channel, and the count rates read
// in each window add up in one bin per channel. All divisions truncate toward
// zero, as the probe's raw levels are whole numbers.
namespace PhaScan {

// Channel counts the scan offers: 64 shifted left by the list index 0..3.
constexpr int channelCountChoices = 4;
int channelCountAt(int index);
// The list index of a stored channel count, rounded up to the next offered
// count (at most 512).
int channelCountIndexFor(int storedCount);

// The lowest channels hold too few levels to be worth a window: scans start
// at channel 1, with 256 channels and more at channel 2.
int firstChannel(int channelCount);

// The LLD/ULD window of one channel, widened on each side by a quarter of the
// channel width (at least one level) so neighbouring windows overlap; kept
// within 0..fullScale. The channel grid divides fullScale + 1 levels.
struct Window {
    int lld = 0;
    int uld = 0;
};
Window windowOf(int channel, int channelCount, int fullScale);

// The first and last channel a discriminator setting covers, as the scan
// plot marks it. In integral mode the window is open downward (from channel
// 0 up to the ULD) when openDownward is set, else upward (from the LLD to the
// last channel).
struct Markers {
    int first = 0;
    int last = 0;
};
Markers markersOf(int lld, int uld, bool integral, bool openDownward, int channelCount, int fullScale);

// The discriminator levels a span of plot channels selects: the LLD of the
// first channel and the ULD of the last.
int lldOfChannel(int channel, int channelCount, int fullScale);
int uldOfChannel(int channel, int channelCount, int fullScale);

// Adds a count rate to a bin. Bins hold unsigned 32-bit counts in the bit
// pattern of the signed vector; a sum beyond the unsigned range stays at its
// largest value instead of wrapping round to a small count.
void addReading(QVector<int>& counts, int channel, unsigned countRate);

} // namespace PhaScan
