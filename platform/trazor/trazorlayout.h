#pragma once

#include "trazorscale.h"
#include "trazorticks.h"

#include <QFontMetricsF>
#include <QRect>
#include <QSize>
#include <QVector>

namespace trazor {

struct GraphState;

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

PlotLayout computeLayout(const GraphState& graph, const QSize& size, const QFontMetricsF& metrics);

// The graph's current scales mapped onto the layout's data area.
AxisMapping xMapping(const GraphState& graph, const QRect& dataRect);
AxisMapping yMapping(const GraphState& graph, const QRect& dataRect);

} // namespace trazor
