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

    // Room for that many kept points of the current line.
    void reserve(int points) { current_.reserve(points); }

    void add(double pixelX, double y);
    // A whole column at once, from its four kept points.
    void addColumn(const Vertex& first, const Vertex& lowest, const Vertex& highest, const Vertex& last);
    // The kept points of a column in their order, each once: writes them to
    // kept and returns how many there are (1 to 4).
    static int inOrder(Vertex first, Vertex lowest, Vertex highest, Vertex last, Vertex kept[4]);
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

// The pixel column a pixel x lies in; far-away pixels only keep their side
// (NaN counts as far left).
inline long long pixelColumn(double pixelX)
{
    constexpr double kFarPixel = 1e9;
    const double clamped = pixelX > kFarPixel ? kFarPixel : pixelX > -kFarPixel ? pixelX : -kFarPixel;
    const auto truncated = static_cast<long long>(clamped);
    return truncated - (clamped < static_cast<double>(truncated) ? 1 : 0);
}

// A crisp one-pixel polyline as the pixels it covers: the segments less than
// two pixels wide become column spans (merged where they touch in one
// column), the others stay lines. Dense curves are almost all spans, which
// fill far faster than lines stroke.
class SpanSplitter {
public:
    void add(const QPolygonF& line);
    // One segment of a line, as add() takes it; a line may be handed over
    // segment by segment.
    void addSegment(const QPointF& a, const QPointF& b);
    // A line of one point.
    void addPoint(const QPointF& point);

    const QVector<QRect>& spans() const { return spans_; }
    const QVector<QLineF>& lines() const { return lines_; }

private:
    void addSpan(int column, double y0, double y1);

    QVector<QRect> spans_;
    QVector<QLineF> lines_;
};

// Cuts the segment to the rectangle; false when nothing of it is inside. A
// segment inside is left exactly as it is.
bool clipSegmentTo(QPointF& a, QPointF& b, const QRectF& rect);
// The parts of a polyline inside the rectangle.
QVector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& rect);
// A polygon cut to the rectangle.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect);

} // namespace trazor
