/*
 * Thins curves to a few vertices per pixel column, splits lines into pixel spans and wider
 * segments, and clips lines and polygons to a rectangle. Points wait in one open column; when the
 * column changes, its kept points join the current line, and a break or the finish moves that line
 * to the result. The splitter sorts what splitSegment reports into one-pixel-wide rectangles and
 * plain lines. The clipping functions keep no state between calls.
 */
#include "trazorpolyline.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace trazor {

namespace {

// Cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    // t0 and t1 bound the part of a-b still inside, as fractions of its length. For a = (-10, 5),
    // b = (10, 5) and a rectangle from (0, 0) to (100, 100), the left edge gives -10 / -20 = 0.5,
    // so t0 rises to 0.5 and a moves to (0, 5).
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: there is no crossing to divide for, and the segment is out only
        // if it starts beyond the edge.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// One pass of polygon clipping against a half plane.
QPolygonF clipAgainst(const QPolygonF& polygon, const std::function<bool(const QPointF&)>& inside,
                      const std::function<QPointF(const QPointF&, const QPointF&)>& crossing)
{
    QPolygonF result;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF& current = polygon[i];
        // Index 0 takes the last point as its predecessor, so the closing edge is cut as well.
        const QPointF& previous = polygon[(i + polygon.size() - 1) % polygon.size()];
        if (inside(current)) {
            if (!inside(previous))
                result.append(crossing(previous, current));
            result.append(current);
        } else if (inside(previous)) {
            result.append(crossing(previous, current));
        }
    }
    return result;
}

QPointF atX(const QPointF& a, const QPointF& b, double x)
{
    // The divisor is not zero because clipAgainst asks for a crossing only when a and b lie on
    // different sides of x.
    return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
}

QPointF atY(const QPointF& a, const QPointF& b, double y)
{
    return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
}

} // namespace

// Keeps a reference, so the mapping must outlive the decimator.
ColumnDecimator::ColumnDecimator(const AxisMapping& yMapping) : yMapping_(yMapping) {}

void ColumnDecimator::add(double pixelX, double y)
{
    const long long column = pixelColumn(pixelX);
    if (columnOpen_ && column == column_) {
        // The extremes copy this order number, which lets inOrder recognise a point kept in two
        // roles. Strict comparisons leave the earliest of equal values in place.
        last_ = {pixelX, y, count_};
        if (y < lowest_.y)
            lowest_ = last_;
        if (y > highest_.y)
            highest_ = last_;
        ++count_;
        return;
    }
    flushColumn();
    columnOpen_ = true;
    column_ = column;
    first_ = lowest_ = highest_ = last_ = {pixelX, y, 0};
    count_ = 1;
}

void ColumnDecimator::addColumn(const Vertex& first, const Vertex& lowest, const Vertex& highest, const Vertex& last)
{
    // Points of an open column come earlier in the line and must be written first.
    flushColumn();
    appendKept(first, lowest, highest, last);
}

void ColumnDecimator::flushColumn()
{
    if (!columnOpen_)
        return;
    columnOpen_ = false;
    appendKept(first_, lowest_, highest_, last_);
}

int ColumnDecimator::inOrder(Vertex first, Vertex lowest, Vertex highest, Vertex last, Vertex kept[4])
{
    // The first and the last point of a column bound the order of the two
    // extremes; only those two may need swapping.
    if (highest.order < lowest.order)
        std::swap(lowest, highest);
    // Once sorted, duplicates are neighbours. For y values 5, 9, 9, 2 the highest has order 1 and
    // the lowest order 3, so the sequence 0, 1, 3, 3 leaves three points.
    int count = 0;
    for (const Vertex& v : {first, lowest, highest, last}) {
        if (count == 0 || v.order != kept[count - 1].order)
            kept[count++] = v;
    }
    return count;
}

void ColumnDecimator::appendKept(Vertex first, Vertex lowest, Vertex highest, Vertex last)
{
    // Mapping waits until here, so a column costs at most four toPixel calls however many points
    // it held.
    Vertex kept[4];
    const int count = inOrder(first, lowest, highest, last, kept);
    for (int i = 0; i < count; ++i)
        current_.append(QPointF(kept[i].x, yMapping_.toPixel(kept[i].y)));
}

void ColumnDecimator::breakLine()
{
    // Without this the open column would end up in the next line.
    flushColumn();
    if (!current_.isEmpty())
        lines_.append(current_);
    current_.clear();
}

QVector<QPolygonF> ColumnDecimator::finish()
{
    breakLine();
    QVector<QPolygonF> lines;
    lines.swap(lines_);
    return lines;
}

void SpanSplitter::add(const QPolygonF& line)
{
    const QPointF* points = line.constData();
    const int n = line.size();
    if (n == 1)
        addPoint(points[0]);
    for (int i = 1; i < n; ++i)
        addSegment(points[i - 1], points[i]);
}

void SpanSplitter::addPoint(const QPointF& point)
{
    // Floor puts x = -0.5 in column -1, where a plain cast would give 0.
    addSpan(static_cast<int>(std::floor(point.x())), point.y(), point.y());
}

void SpanSplitter::addSegment(const QPointF& a, const QPointF& b)
{
    splitSegment(
        a, b, [this](int column, double y0, double y1) { addSpan(column, y0, y1); },
        [this](const QPointF& from, const QPointF& to) { lines_.append(QLineF(from, to)); });
}

void SpanSplitter::addSpan(int column, double y0, double y1)
{
    const ColumnSpan span = ColumnSpan::of(column, y0, y1);
    // Only the latest span is tried. Rows are inclusive: y from 3.2 to 5.9 covers rows 3 to 5,
    // height 3, and a following span of rows 6 to 8 in that column extends it to rows 3 to 8.
    if (!spans_.isEmpty()) {
        QRect& last = spans_.last();
        ColumnSpan before{last.left(), last.top(), last.bottom()};
        if (before.joins(span)) {
            before.join(span);
            last.setTop(before.top);
            last.setBottom(before.bottom);
            return;
        }
    }
    spans_.append(QRect(span.column, span.top, 1, span.bottom - span.top + 1));
}

bool clipSegmentTo(QPointF& a, QPointF& b, const QRectF& rect)
{
    const auto inside = [&rect](const QPointF& p) {
        return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top() && p.y() <= rect.bottom();
    };
    // clipSegment recomputes both ends and could round them, so a segment wholly inside skips it.
    return (inside(a) && inside(b)) || clipSegment(a, b, rect);
}

QVector<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& rect)
{
    QVector<QPolygonF> pieces;
    const bool allInside = std::all_of(line.cbegin(), line.cend(), [&rect](const QPointF& p) {
        return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top() && p.y() <= rect.bottom();
    });
    if (allInside) {
        pieces.append(line);
        return pieces;
    }
    if (line.size() == 1)
        return pieces;
    QPolygonF piece;
    for (int i = 1; i < line.size(); ++i) {
        QPointF a = line[i - 1];
        QPointF b = line[i];
        if (!clipSegment(a, b, rect)) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
            continue;
        }
        // A start that differs from the last end means the line left and came back elsewhere. In a
        // rectangle from (0, 0) to (10, 10), the line (5, 5), (15, 5), (5, 1) leaves at (10, 5)
        // and returns at (10, 3), which gives two pieces.
        if (piece.isEmpty() || piece.last() != a) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
            piece.append(a);
        }
        piece.append(b);
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& rect)
{
    // Each pass cuts the result of the one before. Once a pass leaves nothing, the later ones
    // return an empty polygon too.
    QPolygonF result = polygon;
    const double left = rect.left();
    const double right = rect.right();
    const double top = rect.top();
    const double bottom = rect.bottom();
    result = clipAgainst(
        result, [left](const QPointF& p) { return p.x() >= left; },
        [left](const QPointF& a, const QPointF& b) { return atX(a, b, left); });
    result = clipAgainst(
        result, [right](const QPointF& p) { return p.x() <= right; },
        [right](const QPointF& a, const QPointF& b) { return atX(a, b, right); });
    result = clipAgainst(
        result, [top](const QPointF& p) { return p.y() >= top; },
        [top](const QPointF& a, const QPointF& b) { return atY(a, b, top); });
    result = clipAgainst(
        result, [bottom](const QPointF& p) { return p.y() <= bottom; },
        [bottom](const QPointF& a, const QPointF& b) { return atY(a, b, bottom); });
    return result;
}

} // namespace trazor
