#pragma once

#include "trazorcurve.h"
#include "trazorscale.h"

#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QVector>

class QColor;
class QPainter;
class QPen;

namespace trazor {

struct DirectPixels;
class SpanSplitter;

// One-pixel lines along the pixel grid, filled as rectangles (far cheaper
// than stroked lines); both ends are included. With the painter's pixels
// given (directPixels(), taken with the painter as it is now), an opaque
// line is written into them directly.
void fillVerticalLine(QPainter& painter, double x, double top, double bottom, const QColor& colour,
                      const DirectPixels* pixels = nullptr);
void fillHorizontalLine(QPainter& painter, double left, double right, double y, const QColor& colour,
                        const DirectPixels* pixels = nullptr);

// Draws a marker of the given type centred on a pixel in the pen's colour;
// line markers run across the data area (through the pixels when given, as
// the lines above). size is the half extent in pixels.
void drawMarker(QPainter& painter, int type, const QPointF& centre, int size, double angle, const QRect& dataRect,
                const DirectPixels* pixels = nullptr);

// Fills the rectangles (painter coordinates), cut to the clip rectangle and
// to where the painter may paint, with an opaque colour by writing the
// pixels directly.
void fillRectsDirectly(const DirectPixels& pixels, const QVector<QRect>& rects, const QRect& clip,
                       const QColor& colour);

// Draws curves into the data area of one layout. With the painter's pixels
// given (directPixels()), crisp opaque lines are written into them directly.
class CurvePainter {
public:
    CurvePainter(QPainter& painter, const AxisMapping& x, const AxisMapping& y, const QRect& dataRect,
                 const DirectPixels* pixels = nullptr);

    void paint(const Curve& curve) const;

private:
    // Index range of the points that can show (plus one neighbour each side).
    void visibleRange(const Curve& curve, int& from, int& to) const;
    QVector<QPolygonF> decimatedLine(const Curve& curve, int from, int to) const;
    QVector<QPolygonF> decimatedAscendingLine(const Curve& curve, int from, int to) const;
    QVector<QPolygonF> decimatedSteps(const Curve& curve, int from, int to) const;
    // The end of the run of points from start (before to) in that pixel
    // column; guess is how many points the column before held.
    int columnEnd(const double* xs, int start, int to, long long column, int guess) const;
    // Calls column(first, lowest, highest, last) with the kept points of
    // each pixel column of an ascending curve of finite points.
    template <typename F>
    void forEachColumn(const Curve& curve, int from, int to, F&& column) const;
    void paintLine(const Curve& curve, int from, int to) const;
    // A crisp one-pixel line of an ascending curve of finite points, turned
    // into pixel spans column by column without the polyline in between.
    void paintCrispAscendingLine(const Curve& curve, int from, int to, const QPen& pen) const;
    // The same in an opaque colour, with the painter's pixels given: each
    // column's spans are written into them at once, and a column of many
    // points costs its extremes (by blocks), not its segments.
    void paintCrispDirectly(const Curve& curve, int from, int to, const QPen& pen) const;
    void paintSpans(const SpanSplitter& splitter, const QPen& pen) const;
    void paintFilled(const Curve& curve, const QVector<QPolygonF>& lines) const;
    void paintMarkers(const Curve& curve, int from, int to) const;

    QPainter& painter_;
    const AxisMapping& x_;
    const AxisMapping& y_;
    QRect dataRect_;
    const DirectPixels* pixels_;
};

} // namespace trazor
