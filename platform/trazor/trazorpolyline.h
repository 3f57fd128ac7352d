#pragma once

#include "trazorscale.h"

#include <QLineF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>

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

// How a crisp one-pixel segment covers pixels: one of at most two pixels'
// width calls span(column, y0, y1) for each pixel column it crosses, with
// its y where it enters and leaves the column (the pixel rows floor(y0) to
// floor(y1) in either order), a wider one calls line(a, b).
template <typename Span, typename Line>
void splitSegment(const QPointF& a, const QPointF& b, Span&& span, Line&& line)
{
    constexpr double kWidestSpanSegment = 2.0;
    const double dx = b.x() - a.x();
    if (std::fabs(dx) > kWidestSpanSegment) {
        line(a, b);
        return;
    }
    const QPointF& leftEnd = dx < 0.0 ? b : a;
    const QPointF& rightEnd = dx < 0.0 ? a : b;
    const double left = leftEnd.x();
    const double right = rightEnd.x();
    const double first = std::floor(left);
    if (right < first + 1.0) {
        // Inside one column, as most segments of a dense curve are.
        span(static_cast<int>(first), leftEnd.y(), rightEnd.y());
        return;
    }
    // The part of the segment inside each column it crosses; one division
    // per segment, and the ends keep their own y exactly.
    const double slope = (rightEnd.y() - leftEnd.y()) / (right - left);
    const auto yAt = [&](double x) {
        return x == left ? leftEnd.y() : x == right ? rightEnd.y() : leftEnd.y() + slope * (x - left);
    };
    for (double column = first; column <= right; column += 1.0)
        span(static_cast<int>(column), yAt(std::max(column, left)), yAt(std::min(column + 1.0, right)));
}

// The rows a span of a crisp line covers in its column, floor(y0) to
// floor(y1) in either order, and whether a span touches or overlaps the
// one before in the same column, so that the two make one.
struct ColumnSpan {
    int column = 0;
    int top = 0;
    int bottom = 0;

    static ColumnSpan of(int column, double y0, double y1)
    {
        return {column, floorToInt(std::min(y0, y1)), floorToInt(std::max(y0, y1))};
    }
    // std::floor for a value that fits an int, without the call.
    static int floorToInt(double y)
    {
        const int truncated = static_cast<int>(y);
        return truncated - (y < truncated ? 1 : 0);
    }
    bool joins(const ColumnSpan& next) const
    {
        return next.column == column && next.top <= bottom + 1 && next.bottom >= top - 1;
    }
    void join(const ColumnSpan& next)
    {
        top = std::min(top, next.top);
        bottom = std::max(bottom, next.bottom);
    }
};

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
