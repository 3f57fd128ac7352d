#pragma once

#include "trazorlayers.h"
#include "trazortext.h"

#include <QImage>
#include <QRegion>
#include <QSize>

class QPainter;

namespace trazor {

struct GraphState;
struct PlotLayout;

// The drawing of one graph onto a widget and what it keeps between draws:
// the static layer in an image of its own (kept while its key stays), the
// image of static and data layer for overlay-only repaints, and the texts
// laid out once.
//
// A full repaint onto pixels that can be written directly (a widget, an
// image) draws the static layer there and the data layer over it, so the
// pixels are copied once; the image of both is then made when the first
// overlay-only repaint asks for it. An overlay-only repaint copies that
// image only where the painter may paint, so a repaint of the area the
// overlays changed (overlayChangeArea()) costs that area.
class PlotCache {
public:
    // Draws the graph over (0, 0, size) and makes screenLayout the layout
    // drawn. With useCache the image is reused after setNotNew() while it is
    // valid, and the static layer while its key stays.
    void draw(QPainter& painter, const GraphState& graph, const QSize& size, bool useCache, PlotLayout& screenLayout);
    // What the next draw() changes when only the overlays changed since the
    // last one (after setNotNew(), with the image valid): the areas of the
    // overlays as drawn then and as they are now. Otherwise the whole plot
    // of the screen layout.
    QRegion overlayChangeArea(const GraphState& graph, const PlotLayout& screenLayout) const;
    // Draws every layer afresh into the painter, laid out for size.
    PlotLayout drawAfresh(QPainter& painter, const GraphState& graph, const QSize& size);

    void setNotNew() { notNew_ = true; }
    // Something the static or the data layer shows changed.
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }

private:
    void prepareStaticLayer(const GraphState& graph, const QSize& pixels, qreal ratio, const QSize& size,
                            bool reuseStatic, PlotLayout& layout);
    void renderImage(const GraphState& graph, const PlotLayout& layout);

    TextCache text_;
    StaticLayerKey staticKey_;
    QImage staticLayer_;
    bool staticValid_ = false;
    QImage image_;
    // Nothing the static and the data layer show changed since they were
    // last drawn; the image of both may still have to be made from them.
    bool valid_ = false;
    bool imageReady_ = false;
    bool notNew_ = false;
    // Where the last draw() painted its overlays, and at what size.
    QRegion overlayDrawn_;
    QSize overlaySize_;
};

} // namespace trazor
