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

// The scalar scan of points from..to, continuing a summary; previous is the
// x before from (-infinity at the start).
void scanScalar(const double* x, const double* y, int from, int to, double* xOut, double* yOut, double previous,
                PointSummary& summary)
{
    for (int i = from; i < to; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        if (xOut) {
            xOut[i] = xi;
            yOut[i] = yi;
        }
        summary.xLow = lower(xi, summary.xLow);
        summary.xHigh = higher(xi, summary.xHigh);
        summary.yLow = lower(yi, summary.yLow);
        summary.yHigh = higher(yi, summary.yHigh);
        summary.sawNaN |= (xi != xi) | (yi != yi);
        summary.ascending &= xi >= previous;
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

// Four points per step, in two sets of lanes so that the comparisons do not
// wait on each other. Returns the number of points scanned.
int scanPairs(const double* x, const double* y, int n, double* xOut, double* yOut, PointSummary& summary)
{
    PairLanes first;
    PairLanes second;
    __m128d previous = _mm_set1_pd(-kInfinity);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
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
    summary.xLow = lowestOf(first.xLow, second.xLow);
    summary.xHigh = highestOf(first.xHigh, second.xHigh);
    summary.yLow = lowestOf(first.yLow, second.yLow);
    summary.yHigh = highestOf(first.yHigh, second.yHigh);
    summary.sawNaN = _mm_movemask_pd(_mm_or_pd(first.nan, second.nan)) != 0;
    summary.ascending = _mm_movemask_pd(_mm_and_pd(first.ordered, second.ordered)) == 3;
    return i;
}

#endif

} // namespace

bool PointSummary::finite() const
{
    return !sawNaN && std::isfinite(xLow) && std::isfinite(xHigh) && std::isfinite(yLow) && std::isfinite(yHigh);
}

PointSummary scanPoints(const double* x, const double* y, int n, double* xOut, double* yOut)
{
    PointSummary summary{kInfinity, -kInfinity, kInfinity, -kInfinity};
    int done = 0;
#if defined(__SSE2__)
    done = scanPairs(x, y, n, xOut, yOut, summary);
#endif
    scanScalar(x, y, done, n, xOut, yOut, done > 0 ? x[done - 1] : -kInfinity, summary);
    return summary;
}

bool widenBy(const double* values, int n, double& low, double& high)
{
    // Four lanes, so that the comparisons do not wait on each other.
    double l0 = low, l1 = low, l2 = low, l3 = low;
    double h0 = high, h1 = high, h2 = high, h3 = high;
    bool nan = false;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const double a = values[i];
        const double b = values[i + 1];
        const double c = values[i + 2];
        const double d = values[i + 3];
        l0 = lower(a, l0);
        l1 = lower(b, l1);
        l2 = lower(c, l2);
        l3 = lower(d, l3);
        h0 = higher(a, h0);
        h1 = higher(b, h1);
        h2 = higher(c, h2);
        h3 = higher(d, h3);
        nan |= (a != a) | (b != b) | (c != c) | (d != d);
    }
    for (; i < n; ++i) {
        l0 = lower(values[i], l0);
        h0 = higher(values[i], h0);
        nan |= values[i] != values[i];
    }
    low = std::min(std::min(l0, l1), std::min(l2, l3));
    high = std::max(std::max(h0, h1), std::max(h2, h3));
    return nan;
}

} // namespace trazor
