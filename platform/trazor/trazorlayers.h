#pragma once

class QPainter;

namespace trazor {

struct GraphState;
struct PlotLayout;

// The layer that is cached: background, grids, the curves (all but the ROI
// marker curve), axes with ticks and tick labels, titles and frame.
void paintCachedLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout);

// The layer drawn fresh on every draw: vertical lines, the ROI marker curve,
// labels and tracers.
void paintOverlay(QPainter& painter, const GraphState& graph, const PlotLayout& layout);

} // namespace trazor
