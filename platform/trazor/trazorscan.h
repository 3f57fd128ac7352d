#pragma once

namespace trazor {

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
// cost of about one plain copy of both arrays.
PointSummary scanPoints(const double* x, const double* y, int n, double* xOut = nullptr, double* yOut = nullptr);

// Widens [low, high] to the n values by plain comparisons (NaN drops out,
// infinities do not); true when a value was NaN.
bool widenBy(const double* values, int n, double& low, double& high);

} // namespace trazor
