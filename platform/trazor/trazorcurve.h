#pragma once

#include <QColor>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace trazor {

struct PointSummary;

// Look of one curve. A new curve draws a crisp black line without markers.
struct CurveStyle {
    int markerType = 0;
    QColor markerColor = Qt::black;
    int markerSize = 1;
    int lineType = 4;
    QColor lineColor = Qt::black;
    int lineWidth = 1;
    int labelKind = 0;
    QStringList customLabels;
    bool hidden = false;
};

// Smallest and largest of a set of values; empty until the first value.
struct Extent {
    double low = 0.0;
    double high = 0.0;
    bool empty = true;

    void include(double v);
};

// Extent of the finite values among n values.
Extent extentOf(const double* values, int n);

// The points of one curve with their extents, kept up to date on every change
// so scales and queries never scan all points.
//
// The y values are also summarised in blocks of kBlockPoints stored points
// (their smallest and largest by plain comparisons), so that the extent of a
// long stretch costs the blocks it covers whole and the points at its two
// ends, not all its points.
class Curve {
public:
    CurveStyle style;

    int size() const { return static_cast<int>(xs_.size() - first_); }
    bool isEmpty() const { return size() == 0; }
    double x(int i) const { return xs_[first_ + static_cast<size_t>(i)]; }
    double y(int i) const { return ys_[first_ + static_cast<size_t>(i)]; }
    // The size() x and y values in order.
    const double* xData() const { return xs_.data() + first_; }
    const double* yData() const { return ys_.data() + first_; }
    // The x values never decrease and none is NaN, so lookups by x may
    // binary-search.
    bool isAscending() const { return ascending_; }
    // Every x and y is a finite number.
    bool isFinite() const { return nonFinitePoints_ == 0; }

    void clear();
    // Copies n points; the copy and the scan for extents, order and
    // finiteness are one pass over the data.
    void assign(const double* x, const double* y, int n);
    // Takes the two vectors over (no copy) and scans them once; of vectors
    // of different lengths the longer is cut to the shorter.
    void assign(std::vector<double>&& x, std::vector<double>&& y);
    void append(double x, double y);
    // Replaces the y of the points first .. first + n - 1 that exist; x stays.
    // Costs the replaced points; the y extent is found anew when next asked
    // only when a replaced value held one of its ends.
    void replaceY(int first, const double* y, int n);
    // Appends the n points and drops as many from the start, so the curve
    // keeps its length: a window moving along a longer series. With n at or
    // above the length the curve becomes the last points given, as many as
    // it had. Costs the n points (the curve's points only when it was not
    // ascending before).
    void slide(const double* x, const double* y, int n);

    // Extents of the finite values.
    const Extent& xExtent() const { return xExtent_; }
    const Extent& yExtent() const;

    // First index with x >= value, and first with x > value.
    int lowerBound(double value) const;
    int upperBound(double value) const;
    // Index of the point nearest value (the upper one on a tie); -1 when empty.
    int nearestIndex(double value) const;
    // Extent of y over the points with x in [x0, x1].
    Extent yExtentIn(double x0, double x1) const;

    // Widens [low, high] by the y of the points from .. to - 1 by plain
    // comparisons (NaN drops out, infinities do not), by blocks where the
    // stretch covers them whole.
    void widenY(int from, int to, double& low, double& high) const;
    // The first index in from .. to - 1 whose y equals value; to if none.
    int firstWithY(double value, int from, int to) const;

private:
    // Takes extents, order and finiteness from the scan of the stored points.
    void summarise(const PointSummary& summary);
    // The extent of the stored block b's values, and of the points stored
    // from the start of block b on (the last block may be part filled).
    void summariseBlock(size_t b);
    // Drops the stored values before the first point where they fill whole
    // blocks and take more room than the points.
    void compact();

    std::vector<double> xs_;
    std::vector<double> ys_;
    // Index of the first point in xs_ and ys_: the values before it were
    // dropped from the start and are kept until compact().
    size_t first_ = 0;
    // Smallest and largest y of each block of stored values.
    std::vector<double> blockLow_;
    std::vector<double> blockHigh_;
    Extent xExtent_;
    mutable Extent yExtent_;
    mutable bool yExtentStale_ = false;
    bool ascending_ = true;
    int nonFinitePoints_ = 0; // points with an x or a y that is not a finite number
};

} // namespace trazor
