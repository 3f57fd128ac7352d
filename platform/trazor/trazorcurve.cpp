/*
 * Stores a curve's points as parallel x and y arrays, together with facts kept up to date as
 * points change: the extents, the count of non-finite points and whether x ascends. Lookups by x
 * use binary search while x ascends and fall back to linear scans otherwise. Replacing y values
 * may only mark the y extent stale, and the next request for it rescans the values.
 */
#include "trazorcurve.h"

#include <algorithm>
#include <cmath>

namespace trazor {

void Extent::include(double v)
{
    // NaN and infinity are skipped, so an extent stays empty until its first finite value.
    if (!std::isfinite(v))
        return;
    if (empty) {
        low = high = v;
        empty = false;
        return;
    }
    low = std::min(low, v);
    high = std::max(high, v);
}

namespace {

bool isFinitePoint(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

void Curve::clear()
{
    xs_.clear();
    ys_.clear();
    xExtent_ = Extent();
    yExtent_ = Extent();
    yExtentStale_ = false;
    ascending_ = true;
    nonFinitePoints_ = 0;
}

void Curve::assign(const double* x, const double* y, int n)
{
    clear();
    if (!x || !y || n <= 0)
        return;
    xs_.assign(x, x + n);
    ys_.assign(y, y + n);
    for (int i = 0; i < n; ++i) {
        xExtent_.include(x[i]);
        yExtent_.include(y[i]);
        // The negated comparison also catches NaN, which would break binary search; equal
        // neighbours still count as ascending.
        if (i > 0 && !(x[i] >= x[i - 1]))
            ascending_ = false;
        if (!isFinitePoint(x[i], y[i]))
            ++nonFinitePoints_;
    }
}

void Curve::append(double x, double y)
{
    if (!xs_.empty() && !(x >= xs_.back()))
        ascending_ = false;
    if (!isFinitePoint(x, y))
        ++nonFinitePoints_;
    xs_.push_back(x);
    ys_.push_back(y);
    xExtent_.include(x);
    // A stale extent is rebuilt from all of ys_ on request, so the new value is not lost by
    // skipping it here.
    if (!yExtentStale_)
        yExtent_.include(y);
}

void Curve::replaceY(int first, const double* y, int n)
{
    if (!y)
        return;
    // Points outside the curve are skipped, yet y stays aligned to first: with first = -2 and n =
    // 5, points 0 to 2 take y[2] to y[4].
    const int from = std::max(first, 0);
    const int to = std::min(first + std::max(n, 0), size());
    for (int i = from; i < to; ++i) {
        double& value = ys_[static_cast<size_t>(i)];
        const double replacement = y[i - first];
        const double x = xs_[static_cast<size_t>(i)];
        // Adjusts the count by the difference: with a finite x, NaN replaced by 4 gives 0 - 1 =
        // -1.
        nonFinitePoints_ += int(!isFinitePoint(x, replacement)) - int(!isFinitePoint(x, value));
        // A value that held an end of the extent may leave it: found anew when asked.
        if (!yExtentStale_ && std::isfinite(value) && value != replacement &&
            (value == yExtent_.low || value == yExtent_.high))
            yExtentStale_ = true;
        value = replacement;
        if (!yExtentStale_)
            yExtent_.include(replacement);
    }
}

const Extent& Curve::yExtent() const
{
    // With y values 1, 5, 3, replacing 5 by 2 leaves the extent stale, and this rescan narrows it
    // from 1..5 to 1..3.
    if (yExtentStale_) {
        yExtent_ = Extent();
        for (double v : ys_)
            yExtent_.include(v);
        yExtentStale_ = false;
    }
    return yExtent_;
}

int Curve::lowerBound(double value) const
{
    // Without ascending x this is the first match in storage order; both branches return size()
    // when nothing matches.
    if (!ascending_) {
        const auto it = std::find_if(xs_.begin(), xs_.end(), [value](double x) { return x >= value; });
        return static_cast<int>(it - xs_.begin());
    }
    return static_cast<int>(std::lower_bound(xs_.begin(), xs_.end(), value) - xs_.begin());
}

int Curve::upperBound(double value) const
{
    if (!ascending_) {
        const auto it = std::find_if(xs_.begin(), xs_.end(), [value](double x) { return x > value; });
        return static_cast<int>(it - xs_.begin());
    }
    return static_cast<int>(std::upper_bound(xs_.begin(), xs_.end(), value) - xs_.begin());
}

int Curve::nearestIndex(double value) const
{
    if (xs_.empty())
        return -1;
    if (!ascending_) {
        int best = 0;
        for (int i = 1; i < size(); ++i) {
            // The <= lets the later point win a tie.
            if (std::fabs(x(i) - value) <= std::fabs(x(best) - value))
                best = i;
        }
        return best;
    }
    const int above = lowerBound(value);
    if (above >= size())
        return size() - 1;
    if (above == 0)
        return 0;
    const double toAbove = x(above) - value;
    const double toBelow = value - x(above - 1);
    // A tie goes to the upper point: for x values 1 and 3, looking up 2 returns the index of 3.
    return toBelow < toAbove ? above - 1 : above;
}

Extent Curve::yExtentIn(double x0, double x1) const
{
    const double from = std::min(x0, x1);
    const double to = std::max(x0, x1);
    Extent extent;
    // Matching points need not be adjacent here, so every point is tested.
    if (!ascending_) {
        for (int i = 0; i < size(); ++i) {
            if (x(i) >= from && x(i) <= to)
                extent.include(y(i));
        }
        return extent;
    }
    const int end = upperBound(to);
    for (int i = lowerBound(from); i < end; ++i)
        extent.include(y(i));
    return extent;
}

} // namespace trazor
