/*
 * Draws one curve into a data area through two axis mappings: the line first, then the markers.
 * The points are cut to the visible index range and reduced per pixel column to a few vertices, so
 * that stroking follows the width of the area more than the number of points. Thin solid lines
 * become vertical pixel spans, written straight into the pixels where these are given and the
 * colour is opaque; other lines go through the painter as clipped polylines. Curves that are in
 * order and finite take a shorter route that finds whole columns by search.
 */
#include "trazorcurvepainter.h"

#include "trazor/ctrazor.h"
#include "trazorgraph.h"
#include "trazorlayers.h"
#include "trazorpolyline.h"
#include "trazorscan.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace trazor {

namespace {

// Alpha of the area under a filled curve, so what lies below stays visible.
constexpr int kFillAlpha = 90;

// How far beyond the data area a line is kept before it is cut: enough for
// its width to reach into the area.
double lineClipMargin(const QPen& pen)
{
    return pen.widthF() + 2.0;
}

// These markers run across the whole data area instead of forming a shape around their point, so
// they are filled as pixel rectangles and take neither size nor angle.
bool isLineMarker(int type)
{
    return type == CTrazor::mtVerticalLine || type == CTrazor::mtHorizontalLine || type == CTrazor::mtCrossHair;
}

// Draws around the origin, so the caller must have moved the painter to the marker's centre. size
// is a radius or half a side: a square of size 3 spans -3 to 3. The brush is changed here and left
// so; drawMarker() restores it. An unknown type draws nothing.
void drawPointMarker(QPainter& painter, int type, int size)
{
    const double s = size;
    switch (type) {
    case CTrazor::mtCircle:
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(0.0, 0.0), s, s);
        break;
    case CTrazor::mtCross:
        painter.drawLine(QPointF(-s, 0.0), QPointF(s, 0.0));
        painter.drawLine(QPointF(0.0, -s), QPointF(0.0, s));
        break;
    case CTrazor::mtDot:
        painter.setBrush(painter.pen().color());
        painter.drawEllipse(QPointF(0.0, 0.0), s, s);
        break;
    case CTrazor::mtSquare:
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(-s, -s, 2.0 * s, 2.0 * s));
        break;
    default:
        break;
    }
}

// Remembers where a marker was drawn, so points that land on the same pixel
// (or the same column for vertical line markers) draw one marker.
class MarkerSpots {
public:
    // Holds one flag for each pixel of the area. take() does not check bounds, so callers must
    // pass only positions inside the area.
    MarkerSpots(const QRect& area, int type)
        : area_(area), byColumn_(type == CTrazor::mtVerticalLine), byRow_(type == CTrazor::mtHorizontalLine),
          taken_(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()), false)
    {
    }

    // True the first time a spot is asked for.
    bool take(int px, int py)
    {
        const int column = byRow_ ? 0 : px - area_.left();
        const int row = byColumn_ ? 0 : py - area_.top();
        // In an area 100 wide with its corner at (10, 20), the pixel (13, 22) is column 3, row 2
        // and key 203. For a vertical line marker the row counts as 0 and the key is 3 whatever py
        // is.
        const size_t key = static_cast<size_t>(row) * static_cast<size_t>(area_.width()) + static_cast<size_t>(column);
        if (taken_[key])
            return false;
        taken_[key] = true;
        return true;
    }

private:
    QRect area_;
    bool byColumn_;
    bool byRow_;
    std::vector<bool> taken_;
};

// The spans of one crisp line in an opaque colour, written into the pixels
// as they come: a span that touches the one before in its column joins it,
// as SpanSplitter joins them, and each finished span is filled at once
// within the clip rectangle and where the painter may paint.
class DirectSpanWriter {
public:
    // Keeps a reference to pixels, which must outlive the writer. The areas are worked out once
    // here, so a flush only compares a span with ready rectangles.
    DirectSpanWriter(const DirectPixels& pixels, const QRect& clip, const QColor& colour)
        : pixels_(pixels), value_(colour.rgba())
    {
        for (const QRect& allowed : pixels.allowed) {
            const QRect area = allowed & clip;
            if (!area.isEmpty())
                areas_.append(area);
        }
    }

    // Only the span before is compared, so spans of one column join only when they arrive one
    // after another and touch.
    void add(int column, double y0, double y1)
    {
        const ColumnSpan span = ColumnSpan::of(column, y0, y1);
        if (open_ && pending_.joins(span)) {
            pending_.join(span);
            return;
        }
        flush();
        pending_ = span;
        open_ = true;
    }

    // Must be called after the last add(): the span still pending is written nowhere else, and
    // there is no destructor to do it.
    void finish() { flush(); }

private:
    void flush()
    {
        if (!open_)
            return;
        open_ = false;
        const int x = pending_.column;
        const qsizetype stride = pixels_.bytesPerLine;
        for (const QRect& area : areas_) {
            if (x < area.left() || x > area.right())
                continue;
            const int top = std::max(pending_.top, area.top());
            const int bottom = std::min(pending_.bottom, area.bottom());
            uchar* pixel = pixels_.pixelAt(x, top);
            // A span wholly above or below the area gives zero or fewer rows, and then neither
            // loop writes anything.
            int rows = bottom - top + 1;
            // Four rows a step: a span of a dense curve is tens of rows tall.
            for (; rows >= 4; rows -= 4, pixel += 4 * stride) {
                *reinterpret_cast<quint32*>(pixel) = value_;
                *reinterpret_cast<quint32*>(pixel + stride) = value_;
                *reinterpret_cast<quint32*>(pixel + 2 * stride) = value_;
                *reinterpret_cast<quint32*>(pixel + 3 * stride) = value_;
            }
            // The rows left over: a span of 10 rows takes two steps of four above and two single
            // writes here.
            for (; rows > 0; --rows, pixel += stride)
                *reinterpret_cast<quint32*>(pixel) = value_;
        }
    }

    const DirectPixels& pixels_;
    quint32 value_;
    QVector<QRect> areas_; // where the painter may paint, within the clip
    ColumnSpan pending_;
    bool open_ = false;
};

// An opaque colour straight into the pixels when they are given, else
// through the painter; the same pixels either way.
void fillPixelRect(QPainter& painter, const QRect& rect, const QColor& colour, const DirectPixels* pixels)
{
    // Direct writing replaces pixels and cannot blend, so a translucent or invalid colour must go
    // through the painter. The rectangle serves as its own clip, which leaves the allowed areas as
    // the only limit.
    if (pixels && colour.isValid() && colour.alpha() == 255)
        fillRectsDirectly(*pixels, {rect}, rect, colour);
    else
        painter.fillRect(rect, colour);
}

} // namespace

// top and bottom may come in either order, and both rounded ends are filled: 2.4 and 5.6 give rows
// 2 to 6, a height of 5.
void fillVerticalLine(QPainter& painter, double x, double top, double bottom, const QColor& colour,
                      const DirectPixels* pixels)
{
    const int column = static_cast<int>(std::lround(x));
    const int first = static_cast<int>(std::lround(std::min(top, bottom)));
    const int last = static_cast<int>(std::lround(std::max(top, bottom)));
    fillPixelRect(painter, QRect(column, first, 1, last - first + 1), colour, pixels);
}

// Works as fillVerticalLine() does with the axes exchanged; equal ends still fill one pixel.
void fillHorizontalLine(QPainter& painter, double left, double right, double y, const QColor& colour,
                        const DirectPixels* pixels)
{
    const int row = static_cast<int>(std::lround(y));
    const int first = static_cast<int>(std::lround(std::min(left, right)));
    const int last = static_cast<int>(std::lround(std::max(left, right)));
    fillPixelRect(painter, QRect(first, row, last - first + 1, 1), colour, pixels);
}

// The colour is that of the painter's pen, which the caller sets beforehand. A cross hair passes
// both tests below and gets both lines. The angle turns only the point markers.
void drawMarker(QPainter& painter, int type, const QPointF& centre, int size, double angle, const QRect& dataRect,
                const DirectPixels* pixels)
{
    const QColor colour = painter.pen().color();
    if (type == CTrazor::mtVerticalLine || type == CTrazor::mtCrossHair)
        fillVerticalLine(painter, centre.x(), dataRect.top(), dataRect.bottom(), colour, pixels);
    if (type == CTrazor::mtHorizontalLine || type == CTrazor::mtCrossHair)
        fillHorizontalLine(painter, dataRect.left(), dataRect.right(), centre.y(), colour, pixels);
    if (isLineMarker(type))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, type == CTrazor::mtCircle || type == CTrazor::mtDot);
    // Moving comes before turning, so that the marker turns about its own centre; the other way
    // round the centre itself would swing about the origin.
    painter.translate(centre);
    painter.rotate(angle);
    drawPointMarker(painter, type, size);
    painter.restore();
}

// Overwrites 32-bit pixels without blending, so the colour must be opaque. Rectangles may overlap
// or reach outside: each is cut to the allowed area and the clip, and a pixel covered twice just
// gets the same value again.
void fillRectsDirectly(const DirectPixels& pixels, const QVector<QRect>& rects, const QRect& clip,
                       const QColor& colour)
{
    const quint32 value = colour.rgba();
    for (const QRect& allowed : pixels.allowed) {
        const QRect area = allowed & clip;
        if (area.isEmpty())
            continue;
        for (const QRect& rect : rects) {
            const QRect shown = rect & area;
            if (shown.isEmpty())
                continue;
            uchar* line = pixels.pixelAt(shown.left(), shown.top());
            for (int row = shown.top(); row <= shown.bottom(); ++row, line += pixels.bytesPerLine)
                std::fill(reinterpret_cast<quint32*>(line), reinterpret_cast<quint32*>(line) + shown.width(), value);
        }
    }
}

CurvePainter::CurvePainter(QPainter& painter, const AxisMapping& x, const AxisMapping& y, const QRect& dataRect,
                           const DirectPixels* pixels)
    : painter_(painter), x_(x), y_(y), dataRect_(dataRect), pixels_(pixels)
{
}

void CurvePainter::paint(const Curve& curve) const
{
    int from = 0;
    int to = 0;
    visibleRange(curve, from, to);
    if (from >= to)
        return;
    // The line goes first so that the markers lie on top of it.
    paintLine(curve, from, to);
    paintMarkers(curve, from, to);
}

// Gives a half-open index range with one extra point on each side, so that segments crossing the
// edges of the area are still drawn. With x of 0 to 9 and 2.5 to 6.5 in view, from is 2 and to is
// 8. The min and max allow for an axis that runs backwards. Without ascending x there is no such
// range, and all points are taken.
void CurvePainter::visibleRange(const Curve& curve, int& from, int& to) const
{
    from = 0;
    to = curve.size();
    if (!curve.isAscending())
        return;
    const double a = x_.toValue(dataRect_.left() - 1);
    const double b = x_.toValue(dataRect_.right() + 1);
    from = std::max(0, curve.lowerBound(std::min(a, b)) - 1);
    to = std::min(curve.size(), curve.upperBound(std::max(a, b)) + 1);
}

QVector<QPolygonF> CurvePainter::decimatedLine(const Curve& curve, int from, int to) const
{
    if (curve.isAscending() && curve.isFinite())
        return decimatedAscendingLine(curve, from, to);
    // The slow route maps each point by itself, because out of order a column may be visited again
    // and again, and a non-finite point must leave a gap in the line.
    ColumnDecimator decimator(y_);
    const double* xs = curve.xData();
    const double* ys = curve.yData();
    for (int i = from; i < to; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            decimator.breakLine();
            continue;
        }
        decimator.add(x_.toPixel(xs[i]), ys[i]);
    }
    return decimator.finish();
}

// Returns the first index past the points that share start's column, or to. start must lie in the
// column, and x must be ascending, since the search relies on a column being one unbroken stretch.
// The result is above start, so callers always advance.
int CurvePainter::columnEnd(const double* xs, int start, int to, long long column, int guess) const
{
    const auto inColumn = [this, xs, column](int i) { return pixelColumn(x_.toPixel(xs[i])) == column; };
    // Columns of an evenly spaced curve hold about as many points as the one
    // before: try the end that guess points give first.
    int inside = start;
    int beyond = -1;
    // Both probes stay below to. With start 10 and guess 5, points 14 and 15 are tested: 14 inside
    // and 15 outside settle the end at 15 without a search.
    if (guess > 1 && start + guess < to) {
        if (!inColumn(start + guess - 1))
            beyond = start + guess - 1;
        else if (!inColumn(start + guess))
            return start + guess;
        else
            inside = start + guess;
    }
    // Gallop ahead, then halve the stretch where the column ends.
    if (beyond < 0) {
        // If a column holds points 0 to 9 of 100, the gallop reaches 1, 3 and 7, finds 15 outside,
        // and the halving then tries 11, 9 and 10 and returns 10.
        int step = 1;
        while (inside + step < to && inColumn(inside + step)) {
            inside += step;
            step *= 2;
        }
        beyond = std::min(to, inside + step);
    }
    // Throughout, inside is a point in the column, and beyond is either one outside it or to.
    while (beyond - inside > 1) {
        const int middle = inside + (beyond - inside) / 2;
        if (inColumn(middle))
            inside = middle;
        else
            beyond = middle;
    }
    return beyond;
}

// Calls column once per pixel column, from left to right in index order, with the first, lowest,
// highest and last point, which may coincide. Needs ascending, finite data: a NaN or a gap would
// go unnoticed here. The third member of a vertex is its offset within the column, which tells in
// what order the four occurred.
template <typename F>
void CurvePainter::forEachColumn(const Curve& curve, int from, int to, F&& column) const
{
    // The points of one column are contiguous: find where each column ends,
    // then take the extremes of that stretch (by blocks where it is long)
    // and where they first occur.
    const double* xs = curve.xData();
    const double* ys = curve.yData();
    int start = from;
    int points = 0;
    while (start < to) {
        const int beyond = columnEnd(xs, start, to, pixelColumn(x_.toPixel(xs[start])), points);
        // Seeded with the first value, so a column of one point needs no scan. Both limits are
        // values of this stretch, which is why firstWithY() finds them by exact comparison.
        double low = ys[start];
        double high = low;
        curve.widenY(start + 1, beyond, low, high);
        const int lowest = curve.firstWithY(low, start, beyond);
        const int highest = curve.firstWithY(high, start, beyond);
        const auto vertex = [&](int i) {
            return ColumnDecimator::Vertex{x_.toPixel(xs[i]), ys[i], i - start};
        };
        column(vertex(start), vertex(lowest), vertex(highest), vertex(beyond - 1));
        points = beyond - start;
        start = beyond;
    }
}

QVector<QPolygonF> CurvePainter::decimatedAscendingLine(const Curve& curve, int from, int to) const
{
    ColumnDecimator decimator(y_);
    // A column gives at most four vertices, so an area 500 wide needs room for 2016 at most,
    // however many points the curve has.
    decimator.reserve(std::min(to - from, 4 * (dataRect_.width() + 4)));
    using Vertex = ColumnDecimator::Vertex;
    forEachColumn(curve, from, to, [&decimator](const Vertex& first, const Vertex& lowest, const Vertex& highest,
                                                const Vertex& last) {
        decimator.addColumn(first, lowest, highest, last);
    });
    return decimator.finish();
}

QVector<QPolygonF> CurvePainter::decimatedSteps(const Curve& curve, int from, int to) const
{
    // Each point is a flat step reaching halfway to its neighbours.
    ColumnDecimator decimator(y_);
    // The whole curve's size and not to, so that the last visible step still reaches halfway to a
    // neighbour out of view.
    const int n = curve.size();
    for (int i = from; i < to; ++i) {
        const double x = curve.x(i);
        const double y = curve.y(i);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            decimator.breakLine();
            continue;
        }
        // For x of 0, 10 and 14 the middle step runs from 5 to 12. A side without a finite
        // neighbour borrows the distance of the other side, so the first step runs from -5 to 5
        // and the last from 12 to 16. With neither, the step reaches 0.5 each way in x units.
        const double toPrevious = i > 0 ? (x - curve.x(i - 1)) / 2.0 : std::numeric_limits<double>::quiet_NaN();
        const double toNext = i + 1 < n ? (curve.x(i + 1) - x) / 2.0 : std::numeric_limits<double>::quiet_NaN();
        double left = std::isfinite(toPrevious) ? toPrevious : toNext;
        double right = std::isfinite(toNext) ? toNext : toPrevious;
        if (!std::isfinite(left) || !std::isfinite(right))
            left = right = 0.5;
        decimator.add(x_.toPixel(x - left), y);
        decimator.add(x_.toPixel(x + right), y);
    }
    return decimator.finish();
}

// Chooses between three routes: crisp lines on ordered finite curves go straight to spans, other
// crisp lines are decimated and then split into spans, and the rest are stroked as polylines. A
// line type not listed in the switch draws nothing.
void CurvePainter::paintLine(const Curve& curve, int from, int to) const
{
    const CurveStyle& style = curve.style;
    QPen pen(drawable(style.lineColor), std::max(1, style.lineWidth));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(style.lineWidth > 1 ? Qt::RoundCap : Qt::FlatCap);
    // Steps narrower than half a pixel draw as the line through their points.
    const bool denseSteps = to - from > 2 * dataRect_.width();
    // In an area 500 wide, steps count as dense from 1001 visible points on.
    const bool throughPoints = style.lineType == CTrazor::ltLine || (style.lineType == CTrazor::ltSteps && denseSteps);
    if (throughPoints && pen.width() == 1 && curve.isAscending() && curve.isFinite()) {
        paintCrispAscendingLine(curve, from, to, pen);
        return;
    }
    QVector<QPolygonF> lines;
    bool smooth = false;
    switch (style.lineType) {
    case CTrazor::ltSmoothLine:
        smooth = true;
        lines = decimatedLine(curve, from, to);
        break;
    case CTrazor::ltDashLine:
        pen.setStyle(Qt::DashLine);
        lines = decimatedLine(curve, from, to);
        break;
    case CTrazor::ltSteps:
        lines = denseSteps ? decimatedLine(curve, from, to) : decimatedSteps(curve, from, to);
        break;
    case CTrazor::ltLine:
        lines = decimatedLine(curve, from, to);
        break;
    case CTrazor::ltFilled:
        // The same vertices serve twice: the area is filled first, and the line is then stroked
        // over it below.
        lines = decimatedLine(curve, from, to);
        paintFilled(curve, lines);
        break;
    default:
        return;
    }
    const QRectF clip = QRectF(dataRect_).adjusted(-lineClipMargin(pen), -lineClipMargin(pen), lineClipMargin(pen),
                                                   lineClipMargin(pen));
    // Spans of all the pieces are gathered in one splitter and painted together after the loop; a
    // dashed, smooth or wider line cannot be built from them.
    const bool crisp = !smooth && pen.style() == Qt::SolidLine && pen.width() == 1;
    SpanSplitter splitter;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    for (const QPolygonF& line : lines) {
        for (const QPolygonF& piece : clipPolyline(line, clip)) {
            if (crisp)
                splitter.add(piece);
            else if (piece.size() > 1)
                painter_.drawPolyline(piece);
        }
    }
    painter_.restore();
    if (crisp)
        paintSpans(splitter, pen);
}

// Feeds each column's vertices to the splitter as they are found, without building polygons in
// between. With pixels at hand and an opaque colour the direct route takes over.
void CurvePainter::paintCrispAscendingLine(const Curve& curve, int from, int to, const QPen& pen) const
{
    if (pixels_ && pen.color().alpha() == 255) {
        paintCrispDirectly(curve, from, to, pen);
        return;
    }
    const double margin = lineClipMargin(pen);
    const QRectF clip = QRectF(dataRect_).adjusted(-margin, -margin, margin, margin);
    SpanSplitter splitter;
    QPointF previous;
    int vertices = 0;
    using Vertex = ColumnDecimator::Vertex;
    forEachColumn(curve, from, to, [&](const Vertex& first, const Vertex& lowest, const Vertex& highest,
                                       const Vertex& last) {
        Vertex kept[4];
        // The four vertices are put in the order in which they occur, so that the segments follow
        // the curve; only the first count entries of kept are used.
        const int count = ColumnDecimator::inOrder(first, lowest, highest, last, kept);
        for (int i = 0; i < count; ++i) {
            const QPointF point(kept[i].x, y_.toPixel(kept[i].y));
            if (vertices++ > 0) {
                // Copies are clipped, so that previous stays at the true vertex and the next
                // segment keeps its slope.
                QPointF a = previous;
                QPointF b = point;
                if (clipSegmentTo(a, b, clip))
                    splitter.addSegment(a, b);
            }
            previous = point;
        }
    });
    // A single vertex makes no segment, so it is added as a point, provided that it lies within
    // the clip rectangle.
    if (vertices == 1) {
        QPointF a = previous;
        QPointF b = previous;
        if (clipSegmentTo(a, b, clip))
            splitter.addPoint(previous);
    }
    paintSpans(splitter, pen);
}

// Needs pixels_ to be set and the pen opaque, as paintCrispAscendingLine() checks before the call.
void CurvePainter::paintCrispDirectly(const Curve& curve, int from, int to, const QPen& pen) const
{
    // The pixels the span path fills: the segments between columns are split
    // into spans as it splits them, and the segments inside a column, which
    // together cover the rows from its highest to its lowest point, give
    // that one span. Rows beyond the clip rectangle are never shown, so the
    // extremes are kept just outside it.
    const double margin = lineClipMargin(pen);
    const QRectF clip = QRectF(dataRect_).adjusted(-margin, -margin, margin, margin);
    // For a pen of width 1 and an area starting at row 100, the margin is 3, the clip starts at 97
    // and above is 96.
    const double above = clip.top() - 1.0;
    const double below = clip.bottom() + 1.0;
    DirectSpanWriter spans(*pixels_, dataRect_, pen.color());
    QVector<QLineF> lines;
    const auto span = [&spans](int column, double y0, double y1) { spans.add(column, y0, y1); };
    // Pieces that do not come out as spans are collected here and drawn by the painter in one call
    // at the end.
    const auto line = [&lines](const QPointF& a, const QPointF& b) { lines.append(QLineF(a, b)); };
    const double* xs = curve.xData();
    const double* ys = curve.yData();
    QPointF previous;
    int vertices = 0;
    int points = 0;
    // points still holds the previous column's count when columnEnd() takes it as a guess, and
    // holds the new count by the time the loop advances.
    for (int start = from; start < to; start += points) {
        const long long column = pixelColumn(x_.toPixel(xs[start]));
        points = columnEnd(xs, start, to, column, points) - start;
        const QPointF first(x_.toPixel(xs[start]), y_.toPixel(ys[start]));
        if (vertices > 0) {
            QPointF a = previous;
            QPointF b = first;
            if (clipSegmentTo(a, b, clip))
                splitSegment(a, b, span, line);
        }
        previous = first;
        ++vertices;
        // A column with one point adds no span of its own; the segments to its neighbours cover
        // it.
        if (points > 1) {
            double low = ys[start];
            double high = low;
            curve.widenY(start + 1, start + points, low, high);
            spans.add(static_cast<int>(column), std::clamp(y_.toPixel(low), above, below),
                      std::clamp(y_.toPixel(high), above, below));
            const int last = start + points - 1;
            // The next segment must leave from the column's last point, not from its first or an
            // extreme.
            previous = QPointF(x_.toPixel(xs[last]), y_.toPixel(ys[last]));
            ++vertices;
        }
    }
    // Only a lone point leaves the count at 1, since a column of several adds 2. It becomes a span
    // of one row: x of 12.7 gives column 12.
    if (vertices == 1) {
        QPointF a = previous;
        QPointF b = previous;
        if (clipSegmentTo(a, b, clip))
            spans.add(static_cast<int>(std::floor(previous.x())), previous.y(), previous.y());
    }
    spans.finish();
    if (lines.isEmpty())
        return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(pen);
    painter_.drawLines(lines);
    painter_.restore();
}

void CurvePainter::paintSpans(const SpanSplitter& splitter, const QPen& pen) const
{
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(pen);
    painter_.drawLines(splitter.lines());
    if (pixels_ && pen.color().alpha() == 255) {
        fillRectsDirectly(*pixels_, splitter.spans(), dataRect_, pen.color());
    } else {
        // Without a pen, drawRects() fills just the rectangles; an outline would make each one
        // pixel wider and taller.
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(pen.color());
        painter_.drawRects(splitter.spans());
    }
    painter_.restore();
}

// Closes each line down to the level of y = 0 and fills what lies between. Where zero is out of
// view, the nearer edge of the area serves as the base. Each line needs at least one point, as its
// first and last are read.
void CurvePainter::paintFilled(const Curve& curve, const QVector<QPolygonF>& lines) const
{
    QColor fill = drawable(curve.style.lineColor);
    // Scales the curve's own alpha, so a translucent colour stays lighter: 255 becomes 90 and 128
    // becomes 45.
    fill.setAlpha(fill.alpha() * kFillAlpha / 255);
    const double base = std::clamp(y_.toPixel(0.0), static_cast<double>(dataRect_.top()),
                                   static_cast<double>(dataRect_.bottom()));
    const QRectF clip = QRectF(dataRect_).adjusted(-2.0, -2.0, 2.0, 2.0);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(fill);
    for (const QPolygonF& line : lines) {
        QPolygonF area;
        area.reserve(line.size() + 2);
        area.append(QPointF(line.first().x(), base));
        area += line;
        area.append(QPointF(line.last().x(), base));
        const QPolygonF shown = clipPolygon(area, clip);
        // Fewer than three corners enclose nothing. The winding rule keeps parts filled where the
        // outline passes over itself in the same direction, which the odd-even rule would leave as
        // holes.
        if (shown.size() > 2)
            painter_.drawPolygon(shown, Qt::WindingFill);
    }
    painter_.restore();
}

void CurvePainter::paintMarkers(const Curve& curve, int from, int to) const
{
    const CurveStyle& style = curve.style;
    if (style.markerType == CTrazor::mtNone)
        return;
    const int size = std::max(1, style.markerSize);
    // A shape centred just outside the data area can still reach into it, so its area is grown by
    // the marker size; a line marker must have its point within the data area.
    const QRect area = isLineMarker(style.markerType) ? dataRect_ : dataRect_.adjusted(-size, -size, size, size);
    MarkerSpots spots(area, style.markerType);
    painter_.save();
    painter_.setPen(QPen(drawable(style.markerColor), 1));
    for (int i = from; i < to; ++i) {
        const double px = x_.toPixel(curve.x(i));
        const double py = y_.toPixel(curve.y(i));
        // The negated form also drops NaN, which fails each comparison. What passes is finite and
        // near enough to be rounded into the area.
        if (!(px >= area.left() && px <= area.right() + 0.5 && py >= area.top() && py <= area.bottom() + 0.5))
            continue;
        // With a right edge of 199, a px of 199.5 passes the test above but rounds to 200; the min
        // brings it back to 199, within the range that MarkerSpots can index.
        const int column = std::min(area.right(), static_cast<int>(std::lround(px)));
        const int row = std::min(area.bottom(), static_cast<int>(std::lround(py)));
        // Markers are drawn at the rounded pixel, so a second one on the same spot would look the
        // same and can be left out.
        if (spots.take(column, row))
            drawMarker(painter_, style.markerType, QPointF(column, row), size, 0.0, dataRect_);
    }
    painter_.restore();
}

} // namespace trazor
