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

constexpr int kGridAlpha = 80;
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

void paintGrids(QPainter& painter, const GraphState& graph, const PlotLayout& layout)
{
    QColor colour = graph.foreground();
    colour.setAlpha(kGridAlpha);
    QPen pen(colour, 1, Qt::DotLine);
    painter.setPen(pen);
    const QRect& rect = layout.dataRect;
    if (graph.xGrids) {
        for (const Tick& tick : layout.xTicks) {
            if (inColumns(tick.pixel, rect))
                painter.drawLine(QPointF(std::round(tick.pixel), rect.top()), QPointF(std::round(tick.pixel), rect.bottom()));
        }
    }
    if (graph.yGrids) {
        for (const Tick& tick : layout.yTicks) {
            if (inRows(tick.pixel, rect))
                painter.drawLine(QPointF(rect.left(), std::round(tick.pixel)), QPointF(rect.right(), std::round(tick.pixel)));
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
    painter.setPen(QPen(graph.foreground(), 1));
    painter.setBrush(Qt::NoBrush);
    if (graph.frame) {
        painter.drawRect(QRectF(axisX, rect.top() - 1, rect.width() + 1, rect.height() + 1));
    } else {
        painter.drawLine(QPointF(axisX, rect.top()), QPointF(axisX, axisY));
        painter.drawLine(QPointF(axisX, axisY), QPointF(rect.right(), axisY));
    }
    const double lineHeight = metrics.height();
    const double labelGap = 2.0;
    for (const Tick& tick : layout.xTicks) {
        if (!inColumns(tick.pixel, rect))
            continue;
        const double px = std::round(tick.pixel);
        painter.drawLine(QPointF(px, axisY), QPointF(px, axisY + layout.tickLength));
        const double width = metrics.horizontalAdvance(tick.label);
        painter.drawText(QRectF(px - width / 2.0 - 1.0, axisY + layout.tickLength + labelGap, width + 2.0, lineHeight),
                         Qt::AlignCenter, tick.label);
    }
    for (const Tick& tick : layout.yTicks) {
        if (!inRows(tick.pixel, rect))
            continue;
        const double py = std::round(tick.pixel);
        painter.drawLine(QPointF(axisX - layout.tickLength, py), QPointF(axisX, py));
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
        painter.setPen(QPen(drawable(line.colour), 1));
        painter.drawLine(QPointF(std::round(px), rect.top()), QPointF(std::round(px), rect.bottom()));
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
