/*
 * Turns curve points, free text labels and tracers into boxes with text, colours and a place
 * inside the data area, and paints such a box. Placing and painting are separate steps:
 * pointLabelBoxes and tracerLabelBoxes return lists of LabelBox in pixels, and paintLabelBox later
 * needs nothing but one of them. Both builders measure through the same TextCache and push each
 * box into layout.dataRect. Each box also carries the x of its point or label in curve units, not
 * divided by the shown x factor.
 */
#include "trazorlabels.h"

#include "trazor/ctrazor.h"
#include "trazorgraph.h"
#include "trazorlayout.h"
#include "trazortext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace trazor {

namespace {

constexpr double kTextPadding = 3.0;
constexpr double kAnchorGap = 5.0;

// Label texts change with the points they label (a tracer's values follow
// the data): they are drawn afresh, and measured through the cache, which
// starts afresh once it holds many.
QSizeF boxSize(const QString& label, const TextCache& text)
{
    return QSizeF(text.width(label) + 2.0 * kTextPadding, text.lineHeight() + 2.0);
}

// Moves the box inside the area as far as it fits.
QRectF clampedInto(QRectF box, const QRectF& area)
{
    // The left and top limits are applied last, so a box too large for the area keeps its start
    // visible: with an area from 10 to 110 and a width of 120, min gives -10 and max brings it
    // back to 10. std::clamp would not allow such crossed limits.
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() - box.width())));
    box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() - box.height())));
    return box;
}

// Transparency scales the alpha the colour already has: 0.25 on an alpha of 0.8 leaves 0.6.
QColor withTransparency(QColor colour, double transparency)
{
    colour = drawable(colour);
    colour.setAlphaF(colour.alphaF() * (1.0 - std::clamp(transparency, 0.0, 1.0)));
    return colour;
}

// rgb() leaves alpha out, so a half transparent fill still matches an opaque text colour of the
// same shade.
bool sameRgb(const QColor& a, const QColor& b)
{
    return a.rgb() == b.rgb();
}

// Only an exact match switches to black or white; a merely similar shade keeps the preferred
// colour.
QColor readableOn(const QColor& fill, const QColor& preferred)
{
    return sameRgb(fill, preferred) ? textColourOn(fill, fill) : preferred;
}

void appendCurveLabels(QVector<LabelBox>& boxes, const GraphState& graph, const Curve& curve, const PlotLayout& layout,
                       const TextCache& text)
{
    const int kind = curve.style.labelKind;
    if (kind != CTrazor::mlValues && kind != CTrazor::mlCustom)
        return;
    const QRectF area(layout.dataRect);
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    const QStringList& custom = curve.style.customLabels;
    // Custom labels pair with points by index, so 5 points with 3 texts label points 0 to 2.
    const int last = kind == CTrazor::mlCustom ? std::min(curve.size(), custom.size()) : curve.size();
    for (int i = 0; i < last; ++i) {
        const QString label = kind == CTrazor::mlCustom ? custom[i] : valueText(graph, curve.x(i), curve.y(i));
        const double px = x.toPixel(curve.x(i));
        const double py = y.toPixel(curve.y(i));
        // A point beyond the left or right edge loses its label, but one above or below the area
        // keeps it, moved to the nearest edge.
        if (label.isEmpty() || !std::isfinite(py) || px < area.left() - 0.5 || px > area.right() + 0.5)
            continue;
        const QSizeF size = boxSize(label, text);
        const QRectF box(px - size.width() / 2.0, py - kAnchorGap - size.height(), size.width(), size.height());
        boxes.append({clampedInto(box, area), label, curveColour(curve.style),
                      withTransparency(graph.labelFill.colour, graph.labelFill.transparency), curve.x(i)});
    }
}

} // namespace

// The x is scaled to the unit shown on the axis: 1500 with a factor of 1000 is formatted from 1.5.
QString valueText(const GraphState& graph, double x, double y)
{
    return QStringLiteral("(%1, %2)")
        .arg(formatAxisValue(x / graph.shownXFactor(), graph.xAxis.precision),
             formatAxisValue(y, graph.yAxis.precision));
}

int tracerPointIndex(const Curve& curve, double x)
{
    if (curve.isEmpty())
        return -1;
    // A search that ends past the last point falls back to that point, so the index is valid for a
    // curve with points.
    return std::min(curve.lowerBound(x), curve.size() - 1);
}

QVector<LabelBox> pointLabelBoxes(const GraphState& graph, const PlotLayout& layout, const TextCache& text)
{
    QVector<LabelBox> boxes;
    for (const auto& [id, curve] : graph.curves) {
        if (graph.isShown(id, curve))
            appendCurveLabels(boxes, graph, curve, layout, text);
    }
    const QRectF area(layout.dataRect);
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    for (const auto& [id, label] : graph.labels) {
        const double px = x.toPixel(label.x);
        const double py = y.toPixel(label.y);
        // Unlike curve labels, a text label placed outside the area is not dropped but pulled to
        // its edge.
        if (label.text.isEmpty() || !std::isfinite(px) || !std::isfinite(py))
            continue;
        const QSizeF size = boxSize(label.text, text);
        const QRectF box(px + kAnchorGap, py - kAnchorGap - size.height(), size.width(), size.height());
        const LabelFill& fill = label.ownFill ? label.fill : graph.labelFill;
        boxes.append({clampedInto(box, area), label.text, graph.foreground(),
                      withTransparency(fill.colour, fill.transparency), label.x});
    }
    return boxes;
}

QVector<LabelBox> tracerLabelBoxes(const GraphState& graph, const PlotLayout& layout, const TextCache& text)
{
    QVector<LabelBox> boxes;
    const QRectF area(layout.dataRect);
    const AxisMapping x = xMapping(graph, layout.dataRect);
    for (const auto& [index, tracer] : graph.tracers) {
        const Curve* curve = graph.curve(tracer.curve);
        // isShown also rules out empty curves, so the point index below cannot be -1.
        if (!tracer.enabled || !curve || !graph.isShown(tracer.curve, *curve) || std::isnan(tracer.x))
            continue;
        const int point = tracerPointIndex(*curve, tracer.x);
        QString label;
        if (tracer.labelKind == CTrazor::mlValues)
            label = valueText(graph, curve->x(point), curve->y(point));
        else if (tracer.labelKind == CTrazor::mlCustom && point < curve->style.customLabels.size())
            label = curve->style.customLabels[point];
        const double px = x.toPixel(curve->x(point));
        if (label.isEmpty() || px < area.left() - 0.5 || px > area.right() + 0.5)
            continue;
        const QSizeF size = boxSize(label, text);
        QRectF box(px + kAnchorGap, area.top() + 2.0, size.width(), size.height());
        // Near the right edge the box flips to the other side of the tracer: with px 95, width 20
        // and an area ending at 110, it would span 100 to 120 and goes to 70 to 90 instead.
        if (box.right() > area.right())
            box.moveRight(px - kAnchorGap);
        const QColor fill = withTransparency(tracer.colour, graph.labelFill.transparency);
        boxes.append({clampedInto(box, area), label, readableOn(fill, curveColour(curve->style)), fill, curve->x(point)});
    }
    return boxes;
}

void paintLabelBox(QPainter& painter, const LabelBox& box)
{
    painter.save();
    // A clip of its own keeps the painting of the box to its rectangle:
    // within an overlay repaint of a few areas the painter then fills one
    // rectangle, not spans of many.
    painter.setClipRect(box.rect.toAlignedRect().adjusted(-kLabelBoxSpare, -kLabelBoxSpare, kLabelBoxSpare,
                                                          kLabelBoxSpare),
                        Qt::IntersectClip);
    painter.setPen(QPen(box.textColour, 1));
    painter.setBrush(box.fill);
    // The inset of half the pen width keeps the outline within the box.
    painter.drawRect(box.rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawText(box.rect, Qt::AlignCenter | Qt::TextSingleLine, box.text);
    painter.restore();
}

} // namespace trazor
