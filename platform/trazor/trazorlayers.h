#pragma once

#include "trazorticks.h"

#include <QColor>
#include <QPoint>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>

class QImage;
class QPainter;

namespace trazor {

struct GraphState;
struct PlotLayout;
class TextCache;

// A plot is drawn in three layers, each over the one before:
//
// - the static layer: background, y grids, axis lines and frame, y ticks
//   with their labels, and the titles. It changes only with the size, the
//   look and the y range, so a plot keeps it between draws;
// - the data layer: x grids, x ticks with their labels, and the curves (all
//   but the ROI marker curve). A live plot that follows its data moves its
//   x range with every new step, so the x axis belongs here;
// - the overlay, drawn fresh on every draw: vertical lines, the ROI marker
//   curve, labels and tracers.
//
// Drawn with the same painter state, the three give the same pixels whether
// the first two are cached or not.

// Everything the static layer shows depends on: equal keys draw equal
// static layers (at the same size in pixels).
struct StaticLayerKey {
    QSize size;
    QRect dataRect;
    QVector<Tick> yTicks;
    double tickLength = 0.0;
    double padding = 0.0;
    QColor backgroundTop;
    QColor backgroundBottom;
    QFont font;
    bool frame = false;
    bool yGrids = false;
    QString xTitle;
    QString yTitle;

    bool operator==(const StaticLayerKey& other) const;
    bool operator!=(const StaticLayerKey& other) const { return !(*this == other); }
};

StaticLayerKey staticLayerKey(const GraphState& graph, const PlotLayout& layout);

// The text cache must be set to the graph's font and the painter's device.
void paintStaticLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text);
void paintDataLayer(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text);
// Returns where it painted, as overlayArea() gives it.
QRegion paintOverlay(QPainter& painter, const GraphState& graph, const PlotLayout& layout, TextCache& text);
// Where paintOverlay() paints, within the data area: the vertical lines, the
// ROI marker curve, the tracers and the label boxes, each with room to
// spare. An overlay drawn over the picture without it changes no pixel
// outside this area.
QRegion overlayArea(const GraphState& graph, const PlotLayout& layout, const TextCache& text);

// The pixels a painter paints, when they may be written directly with the
// same result as the painter's own fills of opaque colours: a raster
// painter on a 32-bit image (RGB32 or premultiplied ARGB32, the backing
// store of a widget included), moved by whole pixels only, plain source-over
// at full opacity. image is null otherwise.
struct DirectPixels {
    QImage* image = nullptr;
    // The image pixel of the painter's point (0, 0).
    QPoint offset;
    // Where the painter may paint now (its clip and the system's), in the
    // painter's coordinates.
    QVector<QRect> allowed;

    // The image's memory, the one the painter itself paints into
    // (QImage::bits() could detach a shared image into a copy the painter
    // does not see), and the bytes from one row to the next.
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;

    // The 32-bit pixel at the painter's point (x, y).
    uchar* pixelAt(int x, int y) const
    {
        return bits + static_cast<qsizetype>(y + offset.y()) * bytesPerLine
            + static_cast<qsizetype>(x + offset.x()) * 4;
    }
};

DirectPixels directPixels(QPainter& painter);

} // namespace trazor
