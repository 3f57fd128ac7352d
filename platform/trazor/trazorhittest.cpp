/*
 * Finds curve points from pixel positions, by column or by distance. Both searches compare in
 * pixels and use ascending x to look at fewer points.
 */
#include "trazorhittest.h"

#include <algorithm>
#include <cmath>

namespace trazor {

namespace {

constexpr double kFarPixel = 1e9;

} // namespace

// Clamping comes before rounding so that the result fits an int.
int wholePixel(double pixel)
{
    if (std::isnan(pixel))
        return static_cast<int>(-kFarPixel);
    return static_cast<int>(std::lround(std::clamp(pixel, -kFarPixel, kFarPixel)));
}

int firstPointAtOrRightOf(const Curve& curve, int px, const AxisMapping& xMapping)
{
    const auto pixelOf = [&xMapping](double x) { return wholePixel(xMapping.toPixel(x)); };
    const int n = curve.size();
    int found = n;
    // A reversed axis makes pixels fall as x rises, so halving would fail and the points are
    // scanned instead. With pixels 2, 5 and 9, px 6 finds index 2.
    if (curve.isAscending() && pixelOf(curve.x(0)) <= pixelOf(curve.x(n - 1))) {
        int low = 0;
        int high = n;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (pixelOf(curve.x(middle)) >= px)
                high = middle;
            else
                low = middle + 1;
        }
        found = low;
    } else {
        for (int i = 0; i < n && found == n; ++i) {
            if (pixelOf(curve.x(i)) >= px)
                found = i;
        }
    }
    return found < n ? found : n - 1;
}

// As *best is never reset here, calls for several curves can share it to find the nearest of all.
void nearerPointOf(const Curve& curve, int x, int y, const QRect& dataRect, const AxisMapping& xMapping,
                   const AxisMapping& yMapping, double* best, int* index)
{
    int from = 0;
    int to = curve.size();
    if (curve.isAscending()) {
        const double a = xMapping.toValue(dataRect.left() - 0.5);
        const double b = xMapping.toValue(dataRect.right() + 0.5);
        from = curve.lowerBound(std::min(a, b));
        to = curve.upperBound(std::max(a, b));
    }
    for (int i = from; i < to; ++i) {
        const double px = xMapping.toPixel(curve.x(i));
        const double py = yMapping.toPixel(curve.y(i));
        // The negated test also skips NaN.
        if (!(py >= dataRect.top() - 0.5 && py <= dataRect.bottom() + 0.5 && px >= dataRect.left() - 0.5
              && px <= dataRect.right() + 0.5))
            continue;
        const double d = std::hypot(px - x, py - y);
        // On a tie the earlier point stays.
        if (d < *best) {
            *best = d;
            *index = i;
        }
    }
}

} // namespace trazor
