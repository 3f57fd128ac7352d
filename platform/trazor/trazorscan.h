#pragma once

namespace trazor {

// Points are summarised in blocks of this many, counted from the first.
constexpr int kBlockPoints = 64;

// Blocks of n points (the last one may hold fewer).
inline int blockCount(int n)
{
    return n > 0 ? (n + kBlockPoints - 1) / kBlockPoints : 0;
}

// What one pass over a curve's points finds out. The extents are taken with
// plain comparisons: NaN drops out of them by itself, infinities do not.
struct PointSummary {
    double xLow;
    double xHigh;
    double yLow;
    double yHigh;
    // No x is smaller than the one before, and no x is NaN.
    bool ascending = true;
    bool sawNaN = false;

    // Every value is a finite number (false when there were none).
    bool finite() const;
};

// Scans n points (n >= 0). With xOut and yOut given, the points are copied
// there on the way: the copy and the scan are one pass over the data, the
// cost of about one plain copy of both arrays. With blockLow and blockHigh
// given (blockCount(n) entries each), they receive the smallest and the
// largest y of each block of kBlockPoints points by plain comparisons (a
// block of NaN only: infinity and minus infinity).
PointSummary scanPoints(const double* x, const double* y, int n, double* xOut = nullptr, double* yOut = nullptr,
                        double* blockLow = nullptr, double* blockHigh = nullptr);

// Widens [low, high] to the n values by plain comparisons (NaN drops out,
// infinities do not); true when a value was NaN.
bool widenBy(const double* values, int n, double& low, double& high);

} // namespace trazor
