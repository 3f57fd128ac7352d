#pragma once

#include "trazorcurve.h"
#include "trazorscale.h"

#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QVector>

class QPainter;

namespace trazor {

// One-pixel lines along the pixel grid, filled as rectangles (far cheaper
// than stroked lines); both ends are included.
void fillVerticalLine(QPainter& painter, double x, double top, double bottom, const QColor& colour);
void fillHorizontalLine(QPainter& painter, double left, double right, double y, const QColor& colour);

// Draws a marker of the given type centred on a pixel in the pen's colour;
// line markers run across the data area. size is the half extent in pixels.
void drawMarker(QPainter& painter, int type, const QPointF& centre, int size, double angle, const QRect& dataRect);

// Draws curves into the data area of one layout.
class CurvePainter {
public:
    CurvePainter(QPainter& painter, const AxisMapping& x, const AxisMapping& y, const QRect& dataRect);

    void paint(const Curve& curve) const;

private:
    // Index range of the points that can show (plus one neighbour each side).
    void visibleRange(const Curve& curve, int& from, int& to) const;
    QVector<QPolygonF> decimatedLine(const Curve& curve, int from, int to) const;
    QVector<QPolygonF> decimatedAscendingLine(const Curve& curve, int from, int to) const;
    QVector<QPolygonF> decimatedSteps(const Curve& curve, int from, int to) const;
    void paintLine(const Curve& curve, int from, int to) const;
    void paintFilled(const Curve& curve, const QVector<QPolygonF>& lines) const;
    void paintMarkers(const Curve& curve, int from, int to) const;

    QPainter& painter_;
    const AxisMapping& x_;
    const AxisMapping& y_;
    QRect dataRect_;
};

} // namespace trazor
