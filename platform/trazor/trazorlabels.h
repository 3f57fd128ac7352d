#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace trazor {

struct GraphState;
struct PlotLayout;
class Curve;
class TextCache;

// A framed text box drawn over the plot.
struct LabelBox {
    QRectF rect;
    QString text;
    QColor textColour;
    QColor fill;
    double anchorX = 0.0; // data x of what the box labels
};

// The boxes of the text labels and of the labelled points of shown curves,
// in drawing order (the last one lies on top).
// Measured with the metrics of the text cache, which must be set to the
// graph's font.
QVector<LabelBox> pointLabelBoxes(const GraphState& graph, const PlotLayout& layout, const TextCache& text);
// The value boxes of the placed tracers.
QVector<LabelBox> tracerLabelBoxes(const GraphState& graph, const PlotLayout& layout, const TextCache& text);

// A label box paints nothing further than this many pixels outside its
// rectangle (rounded out to whole pixels).
constexpr int kLabelBoxSpare = 2;

// Paints the box within its rectangle and the spare pixels around it.
void paintLabelBox(QPainter& painter, const LabelBox& box);

// The point at which a tracer placed at x stands: the first at or right of x,
// else the last; -1 on an empty curve.
int tracerPointIndex(const Curve& curve, double x);

// A point's values as the axes show them, "(x, y)".
QString valueText(const GraphState& graph, double x, double y);

} // namespace trazor
