#include "trazorlayers.h"

#include "trazorcurvepainter.h"
#include "trazorgraph.h"
#include "trazorlabels.h"
#include "trazorlayout.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace trazor {

namespace {

// Share of the text colour in the grid colour, mixed into the background.
constexpr double kGridShare = 0.2;
constexpr int kTracerMarkerSize = 6;

bool inColumns(double px, const QRect& rect)
{
    return px >= rect.left() - 0.5 && px <= rect.right() + 0.5;
}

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
    const auto mix = [](int ink, int paperTop, int paperBottom) {
        return static_cast<int>(std::lround(ink * kGridShare + (paperTop + paperBottom) / 2.0 * (1.0 - kGridShare)));
    };
    return QColor(mix(text.red(), top.red(), bottom.red()), mix(text.green(), top.green(), bottom.green()),
                  mix(text.blue(), top.blue(), bottom.blue()));
}

void paintGrids(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    const QColor colour = gridColour(graph);
    const QRect& rect = layout.dataRect;
    if (graph.xGrids) {
        for (const Tick& tick : layout.xTicks) {
            if (inColumns(tick.pixel, rect))
                fillVerticalLine(painter, tick.pixel, rect.top(), rect.bottom(), colour);
        }
    }
    if (graph.yGrids) {
        for (const Tick& tick : layout.yTicks) {
            if (inRows(tick.pixel, rect))
                fillHorizontalLine(painter, rect.left(), rect.right(), tick.pixel, colour);
        }
    }
}

void paintCurves(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    painter.save();
    painter.setClipRect(layout.dataRect, Qt::IntersectClip);
    const CurvePainter curves(painter, x, y, layout.dataRect);
    for (const auto& [id, curve] : graph.curves) {
        if (id != graph.roiMarkerCurve && graph.isShown(id, curve))
            curves.paint(curve);
    }
    painter.restore();
}

void paintAxes(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const QFontMetricsF& metrics)
{
    const QRect& rect = layout.dataRect;
    const double axisX = rect.left() - 1;
    const double axisY = rect.bottom() + 1;
    const QColor ink = graph.foreground();
    painter.setPen(QPen(ink, 1));
    fillVerticalLine(painter, axisX, graph.frame ? rect.top() - 1 : rect.top(), axisY, ink);
    fillHorizontalLine(painter, axisX, graph.frame ? rect.right() + 1 : rect.right(), axisY, ink);
    if (graph.frame) {
        fillVerticalLine(painter, rect.right() + 1, rect.top() - 1, axisY, ink);
        fillHorizontalLine(painter, axisX, rect.right() + 1, rect.top() - 1, ink);
    }
    const double lineHeight = metrics.height();
    const double labelGap = 2.0;
    for (const Tick& tick : layout.xTicks) {
        if (!inColumns(tick.pixel, rect))
            continue;
        const double px = std::round(tick.pixel);
        fillVerticalLine(painter, px, axisY, axisY + layout.tickLength, ink);
        const double width = metrics.horizontalAdvance(tick.label);
        painter.drawText(QRectF(px - width / 2.0 - 1.0, axisY + layout.tickLength + labelGap, width + 2.0, lineHeight),
                         Qt::AlignCenter, tick.label);
    }
    for (const Tick& tick : layout.yTicks) {
        if (!inRows(tick.pixel, rect))
            continue;
        const double py = std::round(tick.pixel);
        fillHorizontalLine(painter, axisX - layout.tickLength, axisX, py, ink);
        const double right = axisX - layout.tickLength - labelGap;
        painter.drawText(QRectF(0.0, py - lineHeight / 2.0, right, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         tick.label);
    }
}

void paintTitles(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const QFontMetricsF& metrics)
{
    const QRect& rect = layout.dataRect;
    const double lineHeight = metrics.height();
    painter.setPen(graph.foreground());
    if (!graph.xAxis.title.isEmpty()) {
        const QRectF titleRect(rect.left(), layout.size.height() - layout.padding - lineHeight, rect.width(), lineHeight);
        painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, graph.xAxis.title);
    }
    if (!graph.yAxis.title.isEmpty()) {
        painter.save();
        painter.translate(layout.padding + lineHeight / 2.0, rect.center().y());
        painter.rotate(-90.0);
        painter.drawText(QRectF(-rect.height() / 2.0, -lineHeight / 2.0, rect.height(), lineHeight),
                         Qt::AlignCenter | Qt::TextSingleLine, graph.yAxis.title);
        painter.restore();
    }
}

void paintVerticalLines(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const AxisMapping& x)
{
    const QRect& rect = layout.dataRect;
    for (const VerticalLineState& line : graph.verticalLines) {
        const double px = x.toPixel(line.x);
        if (!line.shown || !inColumns(px, rect))
            continue;
        fillVerticalLine(painter, px, rect.top(), rect.bottom(), drawable(line.colour));
    }
}

void paintTracers(QPainter& painter, const GraphState& graph, const PlotLayout& layout, const AxisMapping& x,
                  const AxisMapping& y)
{
    const QRect& rect = layout.dataRect;
    for (const auto& [index, tracer] : graph.tracers) {
        const Curve* curve = graph.curve(tracer.curve);
        if (!tracer.enabled || !curve || !graph.isShown(tracer.curve, *curve) || std::isnan(tracer.x))
            continue;
        const int point = tracerPointIndex(*curve, tracer.x);
        const double px = x.toPixel(curve->x(point));
        const double py = y.toPixel(curve->y(point));
        if (!inColumns(px, rect) || !std::isfinite(py))
            continue;
        // Drawn in its curve's colour, so it shows whatever its own colour is.
        painter.setPen(QPen(curveColour(curve->style), 1));
        painter.setBrush(Qt::NoBrush);
        drawMarker(painter, tracer.markerType, QPointF(std::round(px), std::round(py)), kTracerMarkerSize,
                   graph.tracerAngle, rect);
    }
}

} // namespace

void paintCachedLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    painter.save();
    const QFont font = graph.font();
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    paintBackground(painter, graph, layout.size);
    paintGrids(painter, graph, layout);
    paintCurves(painter, graph, layout);
    paintAxes(painter, graph, layout, metrics);
    paintTitles(painter, graph, layout, metrics);
    painter.restore();
}

void paintOverlay(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    painter.save();
    const QFont font = graph.font();
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    painter.setClipRect(layout.dataRect, Qt::IntersectClip);
    const AxisMapping x = xMapping(graph, layout.dataRect);
    const AxisMapping y = yMapping(graph, layout.dataRect);
    paintVerticalLines(painter, graph, layout, x);
    const Curve* marker = graph.curve(graph.roiMarkerCurve);
    if (marker && graph.isShown(graph.roiMarkerCurve, *marker))
        CurvePainter(painter, x, y, layout.dataRect).paint(*marker);
    paintTracers(painter, graph, layout, x, y);
    for (const LabelBox& box : pointLabelBoxes(graph, layout, metrics))
        paintLabelBox(painter, box);
    for (const LabelBox& box : tracerLabelBoxes(graph, layout, metrics))
        paintLabelBox(painter, box);
    painter.restore();
}

} // namespace trazor
