#pragma once

#include "trazorscale.h"

#include <QLineF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QVector>

namespace trazor {

// Reduces a polyline to what one pixel column can show: of the points that
// fall into one column it keeps the first, the lowest, the highest and the
// last, in their order. The drawn line covers the same pixels as the full
// one, so a million points draw like a few thousand. Points come with their
// pixel x and their data y; only the kept ones are mapped to pixels.
class ColumnDecimator {
public:
    // A point of a column: pixel x, data y and its place in the column.
    struct Vertex {
        double x;
        double y;
        int order;
    };

    explicit ColumnDecimator(const AxisMapping& yMapping);

    void add(double pixelX, double y);
    // A whole column at once, from its four kept points.
    void addColumn(const Vertex& first, const Vertex& lowest, const Vertex& highest, const Vertex& last);
    // Ends the current line (a point that cannot be drawn lies between).
    void breakLine();
    // The reduced lines, each with at least one vertex.
    QVector<QPolygonF> finish();

private:
    void flushColumn();
    void appendKept(Vertex first, Vertex lowest, Vertex highest, Vertex last);

    const AxisMapping& yMapping_;
    QVector<QPolygonF> lines_;
    QPolygonF current_;
    bool columnOpen_ = false;
    long long column_ = 0;
    Vertex first_{};
    Vertex lowest_{};
    Vertex highest_{};
    Vertex last_{};
    int count_ = 0;
};

// The pixel column a pixel x lies in; far-away pixels only keep their side.
long long pixelColumn(double pixelX);

// A crisp one-pixel polyline as the pixels it covers: the segments less than
// two pixels wide become column spans (merged where they touch in one
// column), the others stay lines. Dense curves are almost all spans, which
// fill far faster than lines stroke.
class SpanSplitter {
public:
    void add(const QPolygonF& line);

    const QVector<QRect>& spans() const { return spans_; }
    const QVector<QLineF>& lines() const { return lines_; }

private:
    void addSpan(int column, double y0, double y1);

    QVector<QRect> spans_;
    QVector<QLineF> lines_;
};

// The parts of a polyline inside the rectangle.
QVector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& rect);
// A polygon cut to the rectangle.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect);

} // namespace trazor
