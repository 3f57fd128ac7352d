#pragma once

#include <QColor>
#include <QStringList>

#include <vector>

namespace trazor {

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

// The points of one curve with their extents, kept up to date on every change
// so scales and queries never scan all points. Replacing the y of a stretch
// costs that stretch; when a replaced value was an end of the y extent, the
// extent is found again by one scan the next time it is asked for.
class Curve {
public:
    CurveStyle style;

    int size() const { return static_cast<int>(xs_.size()); }
    bool isEmpty() const { return xs_.empty(); }
    double x(int i) const { return xs_[static_cast<size_t>(i)]; }
    double y(int i) const { return ys_[static_cast<size_t>(i)]; }
    const std::vector<double>& xs() const { return xs_; }
    const std::vector<double>& ys() const { return ys_; }
    // The x values never decrease, so lookups by x may binary-search.
    bool isAscending() const { return ascending_; }
    // Every x and y is a finite number.
    bool isFinite() const { return nonFinitePoints_ == 0; }

    void clear();
    void assign(const double* x, const double* y, int n);
    void append(double x, double y);
    // Replaces the y of the points first .. first + n - 1 that exist; x stays.
    void replaceY(int first, const double* y, int n);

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

private:
    std::vector<double> xs_;
    std::vector<double> ys_;
    Extent xExtent_;
    mutable Extent yExtent_;
    mutable bool yExtentStale_ = false;
    bool ascending_ = true;
    int nonFinitePoints_ = 0; // points with an x or a y that is not a finite number
};

} // namespace trazor
