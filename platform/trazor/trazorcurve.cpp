/*
 * Holds a curve's points in two parallel vectors and keeps extents, order and a count of
 * non-finite points beside them, so lookups need not read all the data. The live points start at
 * an offset: dropping points from the front only moves it, and the storage is trimmed later. Block
 * summaries are indexed by stored position, dropped values included, so a change to y must refresh
 * the blocks it touches. Bulk loads take their summary from one scan, while smaller changes adjust
 * it. The y extent can be marked stale, and its getter then rebuilds it.
 */
#include "trazorcurve.h"

#include "trazorscan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace trazor {

void Extent::include(double v)
{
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

Extent extentFrom(double low, double high)
{
    Extent extent;
    extent.include(low);
    extent.include(high);
    return extent;
}

} // namespace

// One pass from inverted limits comes first, and its result stands when both ends are finite. With
// no values, or no finite one, the loop below adds nothing and the extent returned is empty.
Extent extentOf(const double* values, int n)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    widenBy(values, n, low, high);
    if (std::isfinite(low) && std::isfinite(high))
        return extentFrom(low, high);
    // An infinity among the values: only the finite ones count.
    Extent extent;
    for (int i = 0; i < n; ++i)
        extent.include(values[i]);
    return extent;
}

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr size_t kBlock = static_cast<size_t>(kBlockPoints);

} // namespace

void Curve::clear()
{
    xs_.clear();
    ys_.clear();
    first_ = 0;
    blockLow_.clear();
    blockHigh_.clear();
    xExtent_ = Extent();
    yExtent_ = Extent();
    yExtentStale_ = false;
    ascending_ = true;
    nonFinitePoints_ = 0;
}

void Curve::assign(const double* x, const double* y, int n)
{
    if (!x || !y || n <= 0) {
        clear();
        return;
    }
    const auto size = static_cast<size_t>(n);
    first_ = 0;
    blockLow_.resize(static_cast<size_t>(blockCount(n)));
    blockHigh_.resize(blockLow_.size());
    // Growing with resize() would first fill the new room with zeros, so a longer curve is copied
    // and then scanned in place.
    if (xs_.size() < size || ys_.size() < size) {
        xs_.assign(x, x + n);
        ys_.assign(y, y + n);
        summarise(scanPoints(xs_.data(), ys_.data(), n, nullptr, nullptr, blockLow_.data(), blockHigh_.data()));
        return;
    }
    // Room enough (a live curve of the same length): the copy is the scan.
    xs_.resize(size);
    ys_.resize(size);
    summarise(scanPoints(x, y, n, xs_.data(), ys_.data(), blockLow_.data(), blockHigh_.data()));
}

void Curve::assign(std::vector<double>&& x, std::vector<double>&& y)
{
    const size_t n = std::min(x.size(), y.size());
    xs_ = std::move(x);
    ys_ = std::move(y);
    xs_.resize(n);
    ys_.resize(n);
    // Must come before size() is called below, as size() subtracts first_ from the stored count.
    first_ = 0;
    blockLow_.resize(static_cast<size_t>(blockCount(size())));
    blockHigh_.resize(blockLow_.size());
    summarise(scanPoints(xs_.data(), ys_.data(), size(), nullptr, nullptr, blockLow_.data(), blockHigh_.data()));
}

// Expects the points and first_ to be in place. The limits of a scan that met non-finite values
// are not used: the extents are taken again from the finite ones and the points counted. A point
// with NaN in both x and y counts once.
void Curve::summarise(const PointSummary& summary)
{
    const int n = size();
    ascending_ = summary.ascending;
    yExtentStale_ = false;
    nonFinitePoints_ = 0;
    if (n == 0) {
        xExtent_ = Extent();
        yExtent_ = Extent();
    } else if (summary.finite()) {
        xExtent_ = extentFrom(summary.xLow, summary.xHigh);
        yExtent_ = extentFrom(summary.yLow, summary.yHigh);
    } else {
        xExtent_ = extentOf(xData(), n);
        yExtent_ = extentOf(yData(), n);
        for (int i = 0; i < n; ++i)
            nonFinitePoints_ += int(!isFinitePoint(x(i), y(i)));
    }
}

// b counts from the start of storage, not from first_. A block of NaN alone keeps low at +infinity
// and high at -infinity, which widens nothing and matches no value in firstWithY().
void Curve::summariseBlock(size_t b)
{
    const size_t start = b * kBlock;
    const size_t end = std::min(ys_.size(), start + kBlock);
    double low = kInfinity;
    double high = -kInfinity;
    widenBy(ys_.data() + start, static_cast<int>(end - start), low, high);
    blockLow_[b] = low;
    blockHigh_[b] = high;
}

void Curve::append(double x, double y)
{
    // The negated test also catches a NaN in the last stored x. Appending can break the order but
    // not mend it. This must run before the push, while back() is still the previous point.
    if (std::isnan(x) || (!isEmpty() && !(x >= xs_.back())))
        ascending_ = false;
    if (!isFinitePoint(x, y))
        ++nonFinitePoints_;
    // The last block is full, or there is none yet, so this point opens a new one.
    if (ys_.size() % kBlock == 0) {
        blockLow_.push_back(kInfinity);
        blockHigh_.push_back(-kInfinity);
    }
    xs_.push_back(x);
    ys_.push_back(y);
    blockLow_.back() = y < blockLow_.back() ? y : blockLow_.back();
    blockHigh_.back() = y > blockHigh_.back() ? y : blockHigh_.back();
    xExtent_.include(x);
    if (!yExtentStale_)
        yExtent_.include(y);
}

void Curve::replaceY(int first, const double* y, int n)
{
    if (!y)
        return;
    // On 10 points, first = -2 and n = 5 give from = 0 and to = 3, and y[2] to y[4] are used.
    const int from = std::max(first, 0);
    const int to = std::min(first + std::max(n, 0), size());
    if (from >= to)
        return;
    for (int i = from; i < to; ++i) {
        double& value = ys_[first_ + static_cast<size_t>(i)];
        const double replacement = y[i - first];
        const double x = this->x(i);
        // Adds 1 when the point turns non-finite, subtracts 1 when it turns finite, else changes
        // nothing.
        nonFinitePoints_ += int(!isFinitePoint(x, replacement)) - int(!isFinitePoint(x, value));
        // A value that held an end of the extent may leave it: found anew when asked.
        if (!yExtentStale_ && std::isfinite(value) && value != replacement &&
            (value == yExtent_.low || value == yExtent_.high))
            yExtentStale_ = true;
        value = replacement;
        if (!yExtentStale_)
            yExtent_.include(replacement);
    }
    for (size_t b = (first_ + static_cast<size_t>(from)) / kBlock; b <= (first_ + static_cast<size_t>(to) - 1) / kBlock;
         ++b)
        summariseBlock(b);
}

// The order of steps matters: dropped points are examined before first_ moves past them, lastX is
// read before the insert, and compact() runs last, once blocks and extents agree with the storage.
// x and y must not point into this curve, as the insert may move its storage.
void Curve::slide(const double* x, const double* y, int n)
{
    const int length = size();
    if (!x || !y || n <= 0 || length == 0)
        return;
    if (n >= length) {
        assign(x + (n - length), y + (n - length), length);
        return;
    }
    // The points dropped: their part of the count of non-finite points, and
    // whether one of them held an end of the y extent.
    if (isFinite()) {
        double low = kInfinity;
        double high = -kInfinity;
        widenBy(yData(), n, low, high);
        yExtentStale_ = yExtentStale_ || low == yExtent_.low || high == yExtent_.high;
    } else {
        for (int i = 0; i < n; ++i) {
            const double dropped = this->y(i);
            nonFinitePoints_ -= int(!isFinitePoint(this->x(i), dropped));
            if (std::isfinite(dropped) && (dropped == yExtent_.low || dropped == yExtent_.high))
                yExtentStale_ = true;
        }
    }
    const double lastX = xs_.back();
    first_ += static_cast<size_t>(n);
    // The points added, in one scan; then the blocks they reach into.
    const size_t stored = xs_.size();
    xs_.insert(xs_.end(), x, x + n);
    ys_.insert(ys_.end(), y, y + n);
    const PointSummary added = scanPoints(x, y, n);
    blockLow_.resize(static_cast<size_t>(blockCount(static_cast<int>(xs_.size()))));
    blockHigh_.resize(blockLow_.size());
    // Starts at the block holding index stored, which may have been part filled before the insert.
    for (size_t b = stored / kBlock; b < blockLow_.size(); ++b)
        summariseBlock(b);
    if (added.finite()) {
        if (!yExtentStale_) {
            yExtent_.include(added.yLow);
            yExtent_.include(added.yHigh);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            nonFinitePoints_ += int(!isFinitePoint(x[i], y[i]));
            if (!yExtentStale_)
                yExtent_.include(y[i]);
        }
    }
    // When the old points were in order, only the join and the new points need checking: a last
    // old x of 5 followed by a first new x of 4 breaks it.
    if (ascending_) {
        ascending_ = added.ascending && x[0] >= lastX;
    } else {
        // The points that broke the order may have been dropped.
        const double* xs = xData();
        bool ascending = !std::isnan(xs[0]);
        for (int i = 1; i < length && ascending; ++i)
            ascending = xs[i] >= xs[i - 1];
        ascending_ = ascending;
    }
    // In finite ascending data the first and last x are the extremes; otherwise all x are scanned.
    xExtent_ = ascending_ && isFinite() ? extentFrom(this->x(0), this->x(length - 1)) : extentOf(xData(), length);
    compact();
}

// Waiting until the dropped values are at least as many as the live ones spreads the cost of the
// move over many slides. Were a block 100 values and first_ 250, 200 values and two blocks would
// go and first_ would become 50.
void Curve::compact()
{
    if (first_ < kBlock || first_ < static_cast<size_t>(size()))
        return;
    // Whole blocks only, so that the blocks kept still match their values.
    const size_t drop = first_ - first_ % kBlock;
    xs_.erase(xs_.begin(), xs_.begin() + static_cast<std::ptrdiff_t>(drop));
    ys_.erase(ys_.begin(), ys_.begin() + static_cast<std::ptrdiff_t>(drop));
    blockLow_.erase(blockLow_.begin(), blockLow_.begin() + static_cast<std::ptrdiff_t>(drop / kBlock));
    blockHigh_.erase(blockHigh_.begin(), blockHigh_.begin() + static_cast<std::ptrdiff_t>(drop / kBlock));
    first_ -= drop;
}

// A const call may rewrite the cached extent. The reference is to the member, so later changes to
// the curve show through it.
const Extent& Curve::yExtent() const
{
    if (yExtentStale_) {
        double low = kInfinity;
        double high = -kInfinity;
        widenY(0, size(), low, high);
        yExtent_ = std::isfinite(low) && std::isfinite(high) ? extentFrom(low, high) : extentOf(yData(), size());
        yExtentStale_ = false;
    }
    return yExtent_;
}

// Returns size() when no x qualifies. For x of 1, 3, 3, 5 and value 3 this gives 1 and
// upperBound() gives 3. Unordered data is searched from the start.
int Curve::lowerBound(double value) const
{
    const double* begin = xData();
    const double* end = begin + size();
    if (!ascending_)
        return static_cast<int>(std::find_if(begin, end, [value](double x) { return x >= value; }) - begin);
    return static_cast<int>(std::lower_bound(begin, end, value) - begin);
}

int Curve::upperBound(double value) const
{
    const double* begin = xData();
    const double* end = begin + size();
    if (!ascending_)
        return static_cast<int>(std::find_if(begin, end, [value](double x) { return x > value; }) - begin);
    return static_cast<int>(std::upper_bound(begin, end, value) - begin);
}

int Curve::nearestIndex(double value) const
{
    if (isEmpty())
        return -1;
    if (!ascending_) {
        int best = 0;
        for (int i = 1; i < size(); ++i) {
            if (std::fabs(x(i) - value) <= std::fabs(x(best) - value))
                best = i;
        }
        return best;
    }
    // The nearest point is this one or the one before. For x of 0 and 10, value 4 gives index 0,
    // and value 5, a tie, gives index 1.
    const int above = lowerBound(value);
    if (above >= size())
        return size() - 1;
    if (above == 0)
        return 0;
    const double toAbove = x(above) - value;
    const double toBelow = value - x(above - 1);
    return toBelow < toAbove ? above - 1 : above;
}

Extent Curve::yExtentIn(double x0, double x1) const
{
    const double from = std::min(x0, x1);
    const double to = std::max(x0, x1);
    Extent extent;
    if (!ascending_) {
        for (int i = 0; i < size(); ++i) {
            if (x(i) >= from && x(i) <= to)
                extent.include(y(i));
        }
        return extent;
    }
    // A half-open range: for x of 1, 2, 3, 4 and the interval 2 to 3, first is 1 and end is 3.
    const int first = lowerBound(from);
    const int end = upperBound(to);
    if (first >= end)
        return extent;
    double low = kInfinity;
    double high = -kInfinity;
    widenY(first, end, low, high);
    if (std::isfinite(low) && std::isfinite(high))
        return extentFrom(low, high);
    // An infinity among the values: only the finite ones count.
    return extentOf(yData() + first, end - first);
}

// from and to must lie within 0 and size(). Were a block 100 values, stored positions 150 to 420
// would scan 150 to 199, take blocks 2 and 3 from their summaries, and scan 400 to 419.
void Curve::widenY(int from, int to, double& low, double& high) const
{
    if (from >= to)
        return;
    const size_t start = first_ + static_cast<size_t>(from);
    const size_t end = first_ + static_cast<size_t>(to);
    const size_t firstWhole = (start + kBlock - 1) / kBlock;
    const size_t endWhole = end / kBlock;
    // Written as an addition because the indexes are unsigned and endWhole may be the smaller one.
    if (endWhole < firstWhole + 2) {
        widenBy(ys_.data() + start, static_cast<int>(end - start), low, high);
        return;
    }
    widenBy(ys_.data() + start, static_cast<int>(firstWhole * kBlock - start), low, high);
    for (size_t b = firstWhole; b < endWhole; ++b) {
        low = blockLow_[b] < low ? blockLow_[b] : low;
        high = blockHigh_[b] > high ? blockHigh_[b] : high;
    }
    widenBy(ys_.data() + endWhole * kBlock, static_cast<int>(end - endWhole * kBlock), low, high);
}

// Compares exactly, so value should be one that is stored, such as a limit found by widenY(). Only
// a block that ends within the stretch may be skipped; elsewhere the search goes point by point.
int Curve::firstWithY(double value, int from, int to) const
{
    size_t i = first_ + static_cast<size_t>(std::max(from, 0));
    const size_t end = first_ + static_cast<size_t>(std::max(from, to));
    while (i < end) {
        // A whole block whose extent leaves the value out is passed over.
        if (i % kBlock == 0 && i + kBlock <= end) {
            const size_t b = i / kBlock;
            if (!(blockLow_[b] <= value && value <= blockHigh_[b])) {
                i += kBlock;
                continue;
            }
        }
        if (ys_[i] == value)
            return static_cast<int>(i - first_);
        ++i;
    }
    return to;
}

} // namespace trazor
