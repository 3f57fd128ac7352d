#pragma once

#include "trazorcurve.h"
#include "trazorscale.h"

#include <QRect>

namespace trazor {

// A pixel as a whole number: rounded, far-away pixels only keep their side,
// NaN counts as far left.
int wholePixel(double pixel);

// Index of the first point of the curve whose pixel column is at or right of
// px, else the last point. The curve must not be empty.
int firstPointAtOrRightOf(const Curve& curve, int px, const AxisMapping& xMapping);

// The point of the curve nearest to the pixel (x, y) among those inside the
// data area (half a pixel around it), when it is nearer than *best; then
// *best and *index are updated.
void nearerPointOf(const Curve& curve, int x, int y, const QRect& dataRect, const AxisMapping& xMapping,
                   const AxisMapping& yMapping, double* best, int* index);

} // namespace trazor
