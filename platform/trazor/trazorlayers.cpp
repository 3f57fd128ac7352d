/*
 * Paints a plot as three stacked layers and reports which part of the data area the top one
 * touches. All painters work from a finished PlotLayout, so grids, ticks and curves line up on its
 * data rectangle, with the axis lines one pixel outside it. The overlay clips to that rectangle,
 * paints its items, and then builds a region from the same state and the same label boxes. The
 * data layer and the overlay each ask directPixels() once for a snapshot of the memory their fills
 * may write.
 */
#include "trazorlayers.h"

#include "trazor/ctrazor.h"
#include "trazorcurvepainter.h"
#include "trazorgraph.h"
#include "trazorlabels.h"
#include "trazorlayout.h"
#include "trazortext.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace trazor {

namespace {

// Share of the text colour in the grid colour, mixed into the background.
constexpr double kGridShare = 0.2;
// tracerMarkerArea() sizes its region from this too, so the reported area grows along with the
// marker.
constexpr int kTracerMarkerSize = 6;

// Tests a position before rounding. A column owns half a pixel on either side: with left() at 50,
// 49.6 counts and rounds to column 50, while 49.4 does not. NaN fails both comparisons and is left
// out.
bool inColumns(double px, const QRect& rect)
{
    return px >= rect.left() - 0.5 && px <= rect.right() + 0.5;
}

// QRect::bottom() is the last row inside, so 100 rows starting at 10 accept positions from 9.5 to
// 109.5.
bool inRows(double py, const QRect& rect)
{
    return py >= rect.top() - 0.5 && py <= rect.bottom() + 0.5;
}

void paintBackground(QPainter& painter, const GraphState& graph, const QSize& size)
{
    const QRect all(QPoint(0, 0), size);
    const QColor top = drawable(graph.backgroundTop);
    const QColor bottom = drawable(graph.backgroundBottom);
    if (top == bottom) {
        painter.fillRect(all, top);
        return;
    }
    // Spans the full drawing height, not just the data area, so the colours behind titles and tick
    // labels belong to the same ramp.
    QLinearGradient gradient(0.0, 0.0, 0.0, size.height());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    painter.fillRect(all, gradient);
}

// A faint opaque line colour: the text colour mixed into the background.
QColor gridColour(const GraphState& graph)
{
    const QColor top = drawable(graph.backgroundTop);
    const QColor bottom = drawable(graph.backgroundBottom);
    const QColor text = graph.foreground();
    // Works on each channel by itself, with the mean of the two background ends as paper. Black
    // text on white gives 0 * 0.2 + 255 * 0.8 = 204; white text on ends of 100 and 200 gives 51 +
    // 150 * 0.8 = 171.
    const auto mix = [](int ink, int paperTop, int paperBottom) {
        return static_cast<int>(std::lround(ink * kGridShare + (paperTop + paperBottom) / 2.0 * (1.0 - kGridShare)));
    };
    return QColor(mix(text.red(), top.red(), bottom.red()), mix(text.green(), top.green(), bottom.green()),
                  mix(text.blue(), top.blue(), bottom.blue()));
}

void paintXGrids(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const DirectPixels* pixels)
{
    if (!graph.xGrids)
        return;
    const QColor colour = gridColour(graph);
    const QRect& rect = layout.dataRect;
    for (const Tick& tick : layout.xTicks) {
        // Tests the unrounded position, as paintXTicks() does, so a grid line and its tick appear
        // and vanish together.
        if (inColumns(tick.pixel, rect))
            fillVerticalLine(painter, tick.pixel, rect.top(), rect.bottom(), colour, pixels);
    }
}

void paintYGrids(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    if (!graph.yGrids)
        return;
    const QColor colour = gridColour(graph);
    const QRect& rect = layout.dataRect;
    for (const Tick& tick : layout.yTicks) {
        if (inRows(tick.pixel, rect))
            fillHorizontalLine(painter, rect.left(), rect.right(), tick.pixel, colour);
    }
}

void paintCurves(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const DirectPixels* pixels)
{
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    painter.save();
    // The direct pixels were taken before this clip was set, so their allowed rectangles may reach
    // beyond the data area; the CurvePainter is given the rectangle as well.
    painter.setClipRect(layout.dataRect, Qt::IntersectClip);
    const CurvePainter curves(painter, x, y, layout.dataRect, pixels);
    for (const auto& [id, curve] : graph.curves) {
        // The ROI marker curve is left to paintOverlay(). Painted here too, it would become part
        // of the cached image and stay behind when it moves.
        if (id != graph.roiMarkerCurve && graph.isShown(id, curve))
            curves.paint(curve);
    }
    painter.restore();
}

// One column left of the data area, so the axis line covers no data pixel and the overlay, clipped
// to that area, does not paint over the line.
double axisX(const PlotLayout& layout)
{
    return layout.dataRect.left() - 1;
}

double axisY(const PlotLayout& layout)
{
    return layout.dataRect.bottom() + 1;
}

// Pixels left free between the outer end of a tick and its label, on both axes.
constexpr double kLabelGap = 2.0;

// With a frame the lines run one pixel further to close the corners. For columns 50 to 199 and
// rows 10 to 109 they lie at columns 49 and 200 and rows 9 and 110; without a frame the y axis
// starts at row 10 and the x axis ends at column 199.
void paintAxisLines(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    const QRect& rect = layout.dataRect;
    const QColor ink = graph.foreground();
    fillVerticalLine(painter, axisX(layout), graph.frame ? rect.top() - 1 : rect.top(), axisY(layout), ink);
    fillHorizontalLine(painter, axisX(layout), graph.frame ? rect.right() + 1 : rect.right(), axisY(layout), ink);
    if (graph.frame) {
        fillVerticalLine(painter, rect.right() + 1, rect.top() - 1, axisY(layout), ink);
        fillHorizontalLine(painter, axisX(layout), rect.right() + 1, rect.top() - 1, ink);
    }
}

void paintXTicks(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text,
                 const DirectPixels* pixels)
{
    const QRect& rect = layout.dataRect;
    const QColor ink = graph.foreground();
    const double y = axisY(layout);
    painter.setPen(ink);
    for (const Tick& tick : layout.xTicks) {
        if (!inColumns(tick.pixel, rect))
            continue;
        // Line and label share the rounded pixel, so the label stays centred on the line as drawn.
        // With the axis at row 110 and a tick length of 4, the label's top is at 116.
        const double px = std::round(tick.pixel);
        fillVerticalLine(painter, px, y, y + layout.tickLength, ink, pixels);
        text.draw(painter, QPointF(px - text.width(tick.label) / 2.0, y + layout.tickLength + kLabelGap), tick.label);
    }
}

void paintYTicks(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text)
{
    const QRect& rect = layout.dataRect;
    const QColor ink = graph.foreground();
    const double x = axisX(layout);
    // The right edge shared by all y labels: with the axis at column 49 and a tick length of 4 it
    // is 43, and a label 20 pixels wide starts at 23.
    const double right = x - layout.tickLength - kLabelGap;
    painter.setPen(ink);
    for (const Tick& tick : layout.yTicks) {
        if (!inRows(tick.pixel, rect))
            continue;
        const double py = std::round(tick.pixel);
        fillHorizontalLine(painter, x - layout.tickLength, x, py, ink);
        text.draw(painter, QPointF(right - text.width(tick.label), py - text.lineHeight() / 2.0), tick.label);
    }
}

void paintTitles(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text)
{
    const QRect& rect = layout.dataRect;
    const double lineHeight = text.lineHeight();
    painter.setPen(graph.foreground());
    if (!graph.xAxis.title.isEmpty()) {
        // Measured up from the lower edge of the drawing: at height 300, padding 4 and line height
        // 14 the title fills rows 282 to 296.
        const QRectF titleRect(rect.left(), layout.size.height() - layout.padding - lineHeight, rect.width(), lineHeight);
        painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, graph.xAxis.title);
    }
    if (!graph.yAxis.title.isEmpty()) {
        painter.save();
        // Moves the origin to the middle of the title's strip and turns it, so the text reads
        // upwards. Its run is then the height of the data area, which is why the rectangle is that
        // wide and centred on (0, 0). Without the save and restore, later painting would be turned
        // too.
        painter.translate(layout.padding + lineHeight / 2.0, rect.center().y());
        painter.rotate(-90.0);
        painter.drawText(QRectF(-rect.height() / 2.0, -lineHeight / 2.0, rect.height(), lineHeight),
                         Qt::AlignCenter | Qt::TextSingleLine, graph.yAxis.title);
        painter.restore();
    }
}

void paintVerticalLines(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const AxisMapping& x,
                        const DirectPixels* pixels)
{
    const QRect& rect = layout.dataRect;
    for (const VerticalLineState& line : graph.verticalLines) {
        const double px = x.toPixel(line.x);
        // overlayAreaWith() applies the same two tests; if they drift apart, a line can be painted
        // outside the reported area.
        if (!line.shown || !inColumns(px, rect))
            continue;
        fillVerticalLine(painter, px, rect.top(), rect.bottom(), drawable(line.colour), pixels);
    }
}

// Calls visit(tracer, curve, centre) for every tracer that shows in the data
// area, with the pixel (rounded) of the curve point it stands on.
template <typename Visit>
void forEachShownTracer(const GraphState& graph, const QRect& rect, const AxisMapping& x, const AxisMapping& y,
                        Visit&& visit)
{
    for (const auto& [index, tracer] : graph.tracers) {
        const Curve* curve = graph.curve(tracer.curve);
        // The null test has to come before isShown(), which takes the curve by reference. A NaN x
        // names no place to look for a point.
        if (!tracer.enabled || !curve || !graph.isShown(tracer.curve, *curve) || std::isnan(tracer.x))
            continue;
        const int point = tracerPointIndex(*curve, tracer.x);
        const double px = x.toPixel(curve->x(point));
        const double py = y.toPixel(curve->y(point));
        // The row is not held to the data area: a point above or below it can still show the
        // vertical line of its marker. Just an infinite or NaN row is dropped, as it has no pixel.
        if (inColumns(px, rect) && std::isfinite(py))
            visit(tracer, *curve, QPointF(std::round(px), std::round(py)));
    }
}

void paintTracers(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const AxisMapping& x,
                  const AxisMapping& y, const DirectPixels* pixels)
{
    const QRect& rect = layout.dataRect;
    forEachShownTracer(graph, rect, x, y, [&](const TracerState& tracer, const Curve& curve, const QPointF& centre) {
        // Drawn in its curve's colour, so it shows whatever its own colour is.
        painter.setPen(QPen(curveColour(curve.style), 1));
        painter.setBrush(Qt::NoBrush);
        drawMarker(painter, tracer.markerType, centre, kTracerMarkerSize, graph.tracerAngle, rect, pixels);
    });
}

// Pixels of room around what an overlay paints: antialiased edges and
// rounding.
constexpr int kOverlaySpare = 2;

// The columns the ROI marker curve can paint, all rows of the data area.
QRect markerCurveArea(const Curve& curve, const QRect& rect, const AxisMapping& x)
{
    const CurveStyle& style = curve.style;
    // These markers have a horizontal line across the area, so the columns of the points would not
    // cover them.
    if (style.markerType == CTrazor::mtHorizontalLine || style.markerType == CTrazor::mtCrossHair)
        return rect;
    int from = 0;
    int to = curve.size();
    if (curve.isAscending()) {
        // The values one column outside each edge. On a reversed axis a is the larger one, hence
        // the min and max below.
        const double a = x.toValue(rect.left() - 1);
        const double b = x.toValue(rect.right() + 1);
        // Takes one point more on each side, because a line to a hidden neighbour crosses the
        // edge. With x values 0, 10, 20, 30, 40 and 12 to 28 in view, the bounds 2 and 3 widen to
        // the half-open range 1 to 4: the points 10, 20 and 30.
        from = std::max(0, curve.lowerBound(std::min(a, b)) - 1);
        to = std::min(curve.size(), curve.upperBound(std::max(a, b)) + 1);
    }
    // Also keeps an empty curve away from the reads of its first and last point below.
    if (from >= to)
        return QRect();
    // The ends start inside out, so the first pixel sets both. A NaN pixel loses both comparisons
    // and changes nothing.
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    const auto include = [&](double value) {
        const double px = x.toPixel(value);
        left = std::min(left, px);
        right = std::max(right, px);
    };
    // On ascending x the two outer points bound those between them; otherwise each point has to be
    // looked at.
    if (curve.isAscending()) {
        include(curve.x(from));
        include(curve.x(to - 1));
    } else {
        for (int i = from; i < to; ++i)
            include(curve.x(i));
    }
    // A step reaches halfway to its neighbour: a whole gap covers it.
    if (style.lineType == CTrazor::ltSteps) {
        // For x values 10, 20, 26 the gaps are 10 and 6, so the range widens to 0 and 32. Inner
        // steps end between points already included. A single point has no gap and gets 0.5 on
        // each side.
        const double firstGap = to - from > 1 ? std::fabs(curve.x(from + 1) - curve.x(from)) : 0.5;
        const double lastGap = to - from > 1 ? std::fabs(curve.x(to - 1) - curve.x(to - 2)) : 0.5;
        include(curve.x(from) - firstGap);
        include(curve.x(from) + firstGap);
        include(curve.x(to - 1) - lastGap);
        include(curve.x(to - 1) + lastGap);
    }
    // With an infinite end, or no usable pixel, the columns cannot be worked out. The whole area
    // is the answer that misses nothing.
    if (!std::isfinite(left) || !std::isfinite(right))
        return rect;
    const int reach = std::max(style.lineWidth, style.markerSize) + kOverlaySpare;
    // Cut to one column beyond the area before the conversion to int, which is undefined for
    // values out of its range. If low then exceeds high, the curve lies wholly to one side.
    const double low = std::max(left - reach, rect.left() - 1.0);
    const double high = std::min(right + reach, rect.right() + 1.0);
    if (low > high)
        return QRect();
    // Rounds outwards: 12.4 to 20.2 becomes columns 12 to 21, a width of 10.
    const int first = static_cast<int>(std::floor(low));
    const int last = static_cast<int>(std::ceil(high));
    return QRect(first, rect.top(), last - first + 1, rect.height());
}

// The area of a tracer's marker at a whole pixel of the data area's columns
// and any row.
QRect tracerMarkerArea(int markerType, const QPointF& centre, const QRect& rect)
{
    // A point marker of half extent kTracerMarkerSize, turned by any angle.
    const int reach = static_cast<int>(std::ceil(kTracerMarkerSize * std::sqrt(2.0))) + kOverlaySpare;
    // forEachShownTracer() has tested the column, so it fits an int; the row was not tested and is
    // clamped first. With a reach of 9 + 2 = 11, a row clamped to 22 above the top leaves the
    // marker's square ending 11 rows above the area.
    const int px = static_cast<int>(centre.x());
    // A row far off the area only has to stay off it.
    const int py = static_cast<int>(
        std::clamp(centre.y(), rect.top() - 2.0 * reach, static_cast<double>(rect.bottom()) + 2.0 * reach));
    if (markerType == CTrazor::mtVerticalLine)
        return QRect(px - 1, rect.top(), 3, rect.height());
    if (markerType == CTrazor::mtHorizontalLine)
        return QRect(rect.left(), py - 1, rect.width(), 3);
    if (markerType == CTrazor::mtCrossHair)
        return rect;
    return QRect(px - reach, py - reach, 2 * reach + 1, 2 * reach + 1);
}

// The label boxes an overlay draws: those of points and text labels, then
// those of the tracers.
struct OverlayLabels {
    QVector<LabelBox> points;
    QVector<LabelBox> tracers;
};

// Built once per paintOverlay() and used there for painting and for the region, so both see the
// same boxes.
OverlayLabels overlayLabels(const GraphState& graph, const PlotLayout& layout, const TextCache& text)
{
    return {pointLabelBoxes(graph, layout, text), tracerLabelBoxes(graph, layout, text)};
}

// Mirrors the tests and positions of the painting functions and has to change with them.
// PlotCache::overlayChangeArea() relies on it: an area too large costs time, one too small leaves
// old pixels standing.
QRegion overlayAreaWith(const GraphState& graph, const PlotLayout& layout, const OverlayLabels& labels)
{
    const QRect& rect = layout.dataRect;
    const AxisMapping x = xMapping(graph, rect);
    const AxisMapping y = yMapping(graph, rect);
    QRegion area;
    for (const VerticalLineState& line : graph.verticalLines) {
        const double px = x.toPixel(line.x);
        // One column of room on each side: a line at 80.4 gives columns 79 to 81.
        if (line.shown && inColumns(px, rect))
            area += QRect(static_cast<int>(std::lround(px)) - 1, rect.top(), 3, rect.height());
    }
    const Curve* marker = graph.curve(graph.roiMarkerCurve);
    if (marker && graph.isShown(graph.roiMarkerCurve, *marker))
        area += markerCurveArea(*marker, rect, x);
    forEachShownTracer(graph, rect, x, y, [&](const TracerState& tracer, const Curve&, const QPointF& centre) {
        area += tracerMarkerArea(tracer.markerType, centre, rect);
    });
    for (const QVector<LabelBox>* boxes : {&labels.points, &labels.tracers}) {
        for (const LabelBox& box : *boxes)
            area += box.rect.toAlignedRect().adjusted(-kLabelBoxSpare, -kLabelBoxSpare, kLabelBoxSpare,
                                                      kLabelBoxSpare);
    }
    // paintOverlay() clips to the same rectangle, so whatever sticks out of it was not painted.
    return area & rect;
}

} // namespace

QRegion overlayArea(const GraphState& graph, const PlotLayout& layout, const TextCache& text)
{
    return overlayAreaWith(graph, layout, overlayLabels(graph, layout, text));
}

// A failed test returns a null image, and the caller then paints through the painter. The result
// is a snapshot: a clip or transform set afterwards is not in it.
DirectPixels directPixels(QPainter& painter)
{
    DirectPixels direct;
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return direct;
    // Asked of the engine rather than the painter, because a widget's engine paints into the image
    // of its backing store.
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return direct;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return direct;
    // Under a scale one painter unit is no longer one pixel, and a shift by part of a pixel would
    // blend neighbours; neither can be matched by plain writes.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return direct;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return direct;
    direct.offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    // The system clip is in image pixels, and empty when none is set. The region has to be moved
    // into the painter's coordinates before it meets the painter's own clip, which is already in
    // them. With an offset of (30, 40), image pixel (0, 0) becomes (-30, -40).
    QRegion allowed = engine->systemClip().isEmpty() ? QRegion(image->rect()) : engine->systemClip() & image->rect();
    allowed.translate(-direct.offset);
    if (painter.hasClipping())
        allowed &= painter.clipRegion();
    direct.allowed.reserve(allowed.rectCount());
    for (const QRect& rect : allowed)
        direct.allowed.append(rect);
    // Set after every test has passed, as callers take a non-null image for leave to write.
    direct.image = image;
    direct.bits = const_cast<uchar*>(image->constBits());
    direct.bytesPerLine = image->bytesPerLine();
    return direct;
}

// A field added to the key has to be added here too, or a change of it would go unnoticed. A new y
// range is noticed through yTicks.
bool StaticLayerKey::operator==(const StaticLayerKey& other) const
{
    return size == other.size && dataRect == other.dataRect && yTicks == other.yTicks
           && tickLength == other.tickLength && padding == other.padding && backgroundTop == other.backgroundTop
           && backgroundBottom == other.backgroundBottom && font == other.font && frame == other.frame
           && yGrids == other.yGrids && xTitle == other.xTitle && yTitle == other.yTitle;
}

StaticLayerKey staticLayerKey(const GraphState& graph, const PlotLayout& layout)
{
    StaticLayerKey key;
    key.size = layout.size;
    key.dataRect = layout.dataRect;
    key.yTicks = layout.yTicks;
    key.tickLength = layout.tickLength;
    key.padding = layout.padding;
    // Passed through drawable() as in paintBackground(), so settings that paint the same
    // background compare equal.
    key.backgroundTop = drawable(graph.backgroundTop);
    key.backgroundBottom = drawable(graph.backgroundBottom);
    key.font = graph.font();
    key.frame = graph.frame;
    key.yGrids = graph.yGrids;
    key.xTitle = graph.xAxis.title;
    key.yTitle = graph.yAxis.title;
    return key;
}

void paintStaticLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text)
{
    painter.save();
    painter.setFont(text.font());
    // Fills the whole drawing and so has to come first.
    paintBackground(painter, graph, layout.size);
    paintYGrids(painter, graph, layout);
    paintAxisLines(painter, graph, layout);
    paintYTicks(painter, graph, layout, text);
    paintTitles(painter, graph, layout, text);
    painter.restore();
}

void paintDataLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text)
{
    painter.save();
    painter.setFont(text.font());
    // Lines and spans are written straight into the pixels when nothing
    // (transform, composition) stands between the painter and them.
    const DirectPixels pixels = directPixels(painter);
    const DirectPixels* direct = pixels.image ? &pixels : nullptr;
    // Grids go before the curves, which would otherwise be crossed by them.
    paintXGrids(painter, graph, layout, direct);
    paintXTicks(painter, graph, layout, text, direct);
    paintCurves(painter, graph, layout, direct);
    painter.restore();
}

QRegion paintOverlay(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text)
{
    painter.save();
    painter.setFont(text.font());
    // Set before directPixels() is called, so that the allowed rectangles already end at the data
    // area.
    painter.setClipRect(layout.dataRect, Qt::IntersectClip);
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    // Lines are written straight into the pixels when nothing stands
    // between the painter and them.
    const DirectPixels pixels = directPixels(painter);
    const DirectPixels* direct = pixels.image ? &pixels : nullptr;
    // Later items lie on top: vertical lines, the ROI marker curve, tracers, then the boxes, with
    // those of tracers last.
    paintVerticalLines(painter, graph, layout, x, direct);
    const Curve* marker = graph.curve(graph.roiMarkerCurve);
    if (marker && graph.isShown(graph.roiMarkerCurve, *marker))
        CurvePainter(painter, x, y, layout.dataRect).paint(*marker);
    paintTracers(painter, graph, layout, x, y, direct);
    const OverlayLabels labels = overlayLabels(graph, layout, text);
    for (const QVector<LabelBox>* boxes : {&labels.points, &labels.tracers}) {
        for (const LabelBox& box : *boxes)
            paintLabelBox(painter, box);
    }
    painter.restore();
    return overlayAreaWith(graph, layout, labels);
}

} // namespace trazor
