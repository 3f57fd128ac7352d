#include "trazorscan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trazor {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The smaller and the larger by a plain comparison: a NaN value drops out.
inline double lower(double value, double low)
{
    return value < low ? value : low;
}

inline double higher(double value, double high)
{
    return value > high ? value : high;
}

// What the scan of one stretch of points finds, folded into the summary
// once the stretch is done.
struct StretchSummary {
    double xLow = kInfinity;
    double xHigh = -kInfinity;
    double yLow = kInfinity;
    double yHigh = -kInfinity;
    bool ascending = true;
    bool sawNaN = false;
};

// The scalar scan of points from..to, continuing a stretch; previous is the
// x before from (-infinity at the start).
void scanScalar(const double* x, const double* y, int from, int to, double* xOut, double* yOut, double previous,
                StretchSummary& stretch)
{
    for (int i = from; i < to; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        if (xOut) {
            xOut[i] = xi;
            yOut[i] = yi;
        }
        stretch.xLow = lower(xi, stretch.xLow);
        stretch.xHigh = higher(xi, stretch.xHigh);
        stretch.yLow = lower(yi, stretch.yLow);
        stretch.yHigh = higher(yi, stretch.yHigh);
        stretch.sawNaN |= (xi != xi) | (yi != yi);
        stretch.ascending &= xi >= previous;
        previous = xi;
    }
}

#if defined(__SSE2__)

// Lanes of one half of a scan step: two points in each register. minpd and
// maxpd return their second operand when the first is NaN, as lower() and
// higher() do.
struct PairLanes {
    __m128d xLow = _mm_set1_pd(kInfinity);
    __m128d xHigh = _mm_set1_pd(-kInfinity);
    __m128d yLow = _mm_set1_pd(kInfinity);
    __m128d yHigh = _mm_set1_pd(-kInfinity);
    __m128d nan = _mm_setzero_pd();
    __m128d ordered = _mm_cmpeq_pd(_mm_setzero_pd(), _mm_setzero_pd());

    // before: the x of the point before each of the two.
    inline void add(__m128d xs, __m128d ys, __m128d before)
    {
        xLow = _mm_min_pd(xs, xLow);
        xHigh = _mm_max_pd(xs, xHigh);
        yLow = _mm_min_pd(ys, yLow);
        yHigh = _mm_max_pd(ys, yHigh);
        nan = _mm_or_pd(nan, _mm_or_pd(_mm_cmpunord_pd(xs, xs), _mm_cmpunord_pd(ys, ys)));
        ordered = _mm_and_pd(ordered, _mm_cmpge_pd(xs, before));
    }
};

double lowestOf(__m128d a, __m128d b)
{
    const __m128d both = _mm_min_pd(a, b);
    return std::min(_mm_cvtsd_f64(both), _mm_cvtsd_f64(_mm_unpackhi_pd(both, both)));
}

double highestOf(__m128d a, __m128d b)
{
    const __m128d both = _mm_max_pd(a, b);
    return std::max(_mm_cvtsd_f64(both), _mm_cvtsd_f64(_mm_unpackhi_pd(both, both)));
}

// Four points per step of the stretch from..to, in two sets of lanes so that
// the comparisons do not wait on each other; previous is the x before from.
// Returns the end of the points scanned (the rest are fewer than four).
int scanPairs(const double* x, const double* y, int from, int to, double* xOut, double* yOut, double previousX,
              StretchSummary& stretch)
{
    PairLanes first;
    PairLanes second;
    __m128d previous = _mm_set1_pd(previousX);
    int i = from;
    for (; i + 4 <= to; i += 4) {
        const __m128d x0 = _mm_loadu_pd(x + i);
        const __m128d x1 = _mm_loadu_pd(x + i + 2);
        const __m128d y0 = _mm_loadu_pd(y + i);
        const __m128d y1 = _mm_loadu_pd(y + i + 2);
        // Plain stores: the points are read again soon, by the next draw.
        if (xOut) {
            _mm_storeu_pd(xOut + i, x0);
            _mm_storeu_pd(xOut + i + 2, x1);
            _mm_storeu_pd(yOut + i, y0);
            _mm_storeu_pd(yOut + i + 2, y1);
        }
        // Each x against the one before it: the last of the pair before,
        // then the first of its own pair.
        first.add(x0, y0, _mm_shuffle_pd(previous, x0, 1));
        second.add(x1, y1, _mm_shuffle_pd(x0, x1, 1));
        previous = x1;
    }
    if (i == from)
        return i;
    stretch.xLow = lowestOf(first.xLow, second.xLow);
    stretch.xHigh = highestOf(first.xHigh, second.xHigh);
    stretch.yLow = lowestOf(first.yLow, second.yLow);
    stretch.yHigh = highestOf(first.yHigh, second.yHigh);
    stretch.sawNaN = _mm_movemask_pd(_mm_or_pd(first.nan, second.nan)) != 0;
    stretch.ascending = _mm_movemask_pd(_mm_and_pd(first.ordered, second.ordered)) == 3;
    return i;
}

#endif

// Scans the stretch from..to; previous is the x before from.
StretchSummary scanStretch(const double* x, const double* y, int from, int to, double* xOut, double* yOut,
                           double previous)
{
    StretchSummary stretch;
    int done = from;
#if defined(__SSE2__)
    done = scanPairs(x, y, from, to, xOut, yOut, previous, stretch);
#endif
    scanScalar(x, y, done, to, xOut, yOut, done > from ? x[done - 1] : previous, stretch);
    return stretch;
}

} // namespace

bool PointSummary::finite() const
{
    return !sawNaN && std::isfinite(xLow) && std::isfinite(xHigh) && std::isfinite(yLow) && std::isfinite(yHigh);
}

PointSummary scanPoints(const double* x, const double* y, int n, double* xOut, double* yOut, double* blockLow,
                        double* blockHigh)
{
    PointSummary summary{kInfinity, -kInfinity, kInfinity, -kInfinity};
    double previous = -kInfinity;
    // Block by block, so that each block's extent of y comes with the scan.
    for (int start = 0, block = 0; start < n; start += kBlockPoints, ++block) {
        const int end = std::min(n, start + kBlockPoints);
        const StretchSummary stretch = scanStretch(x, y, start, end, xOut, yOut, previous);
        if (blockLow) {
            blockLow[block] = stretch.yLow;
            blockHigh[block] = stretch.yHigh;
        }
        summary.xLow = lower(stretch.xLow, summary.xLow);
        summary.xHigh = higher(stretch.xHigh, summary.xHigh);
        summary.yLow = lower(stretch.yLow, summary.yLow);
        summary.yHigh = higher(stretch.yHigh, summary.yHigh);
        summary.sawNaN |= stretch.sawNaN;
        summary.ascending &= stretch.ascending;
        previous = x[end - 1];
    }
    return summary;
}

bool widenBy(const double* values, int n, double& low, double& high)
{
    int i = 0;
    bool nan = false;
#if defined(__SSE2__)
    // Eight values per step in four sets of lanes, so that the comparisons
    // do not wait on each other.
    __m128d l0 = _mm_set1_pd(low);
    __m128d l1 = l0;
    __m128d l2 = l0;
    __m128d l3 = l0;
    __m128d h0 = _mm_set1_pd(high);
    __m128d h1 = h0;
    __m128d h2 = h0;
    __m128d h3 = h0;
    __m128d unordered = _mm_setzero_pd();
    for (; i + 8 <= n; i += 8) {
        const __m128d a = _mm_loadu_pd(values + i);
        const __m128d b = _mm_loadu_pd(values + i + 2);
        const __m128d c = _mm_loadu_pd(values + i + 4);
        const __m128d d = _mm_loadu_pd(values + i + 6);
        l0 = _mm_min_pd(a, l0);
        l1 = _mm_min_pd(b, l1);
        l2 = _mm_min_pd(c, l2);
        l3 = _mm_min_pd(d, l3);
        h0 = _mm_max_pd(a, h0);
        h1 = _mm_max_pd(b, h1);
        h2 = _mm_max_pd(c, h2);
        h3 = _mm_max_pd(d, h3);
        unordered = _mm_or_pd(unordered, _mm_or_pd(_mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)),
                                                   _mm_or_pd(_mm_cmpunord_pd(c, c), _mm_cmpunord_pd(d, d))));
    }
    if (i > 0) {
        low = lowestOf(_mm_min_pd(l0, l1), _mm_min_pd(l2, l3));
        high = highestOf(_mm_max_pd(h0, h1), _mm_max_pd(h2, h3));
        nan = _mm_movemask_pd(unordered) != 0;
    }
#endif
    for (; i < n; ++i) {
        low = lower(values[i], low);
        high = higher(values[i], high);
        nan |= values[i] != values[i];
    }
    return nan;
}

} // namespace trazor
