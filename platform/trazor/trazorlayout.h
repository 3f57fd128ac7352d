#pragma once

#include "trazorscale.h"
#include "trazorticks.h"

#include <QRect>
#include <QSize>
#include <QVector>

namespace trazor {

struct GraphState;
class TextCache;

// Where the parts of the plot lie for one drawing size: the data area (at
// least 2 x 2 pixels) and the ticks of both axes.
struct PlotLayout {
    QSize size;
    QRect dataRect;
    QVector<Tick> xTicks;
    QVector<Tick> yTicks;
    double tickLength = 4.0;
    double padding = 4.0;
};

// The layout for the graph's font, measured with the text cache (which must
// be set to that font).
PlotLayout computeLayout(const GraphState& graph, const QSize& size, TextCache& text);

// The graph's current scales mapped onto the layout's data area.
AxisMapping xMapping(const GraphState& graph, const QRect& dataRect);
AxisMapping yMapping(const GraphState& graph, const QRect& dataRect);

} // namespace trazor
