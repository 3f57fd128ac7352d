/*
 * Draws a graph onto a widget, repainting as little as its flags allow. draw() either copies the
 * finished image, paints the layers straight onto the target, or renders the image first and draws
 * that; a fresh overlay follows in each case. When the layers are not current,
 * prepareStaticLayer() has to run first, since it sets the text cache and the layout that the data
 * layer and overlay use.
 */
#include "trazorplotcache.h"

#include "trazorgraph.h"
#include "trazorlayout.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace trazor {

namespace {

// Copies the opaque image, drawn at the painter's (0, 0), onto the pixels
// where the painter may paint, as drawImage() would; false (nothing done)
// when they cannot be written directly or the image is not opaque. Costs
// the area the painter may paint, however many pieces it is in.
bool copyOpaqueImage(QPainter& painter, const QImage& image)
{
    const DirectPixels pixels = directPixels(painter);
    // Copying bytes equals drawing just when no pixel is see-through and one image pixel falls on
    // one target pixel, hence the tests of format and ratio.
    if (!pixels.image || image.format() != QImage::Format_RGB32 || image.devicePixelRatioF() != 1.0)
        return false;
    const QRect source = image.rect();
    for (const QRect& allowed : pixels.allowed) {
        const QRect area = allowed & source;
        if (area.isEmpty())
            continue;
        const auto bytes = static_cast<size_t>(area.width()) * 4;
        uchar* to = pixels.pixelAt(area.left(), area.top());
        // Rows of the two images can differ in length, so the target steps by its own stride while
        // the source row is looked up.
        for (int row = area.top(); row <= area.bottom(); ++row, to += pixels.bytesPerLine)
            std::memcpy(to, image.constScanLine(row) + static_cast<qsizetype>(area.left()) * 4, bytes);
    }
    return true;
}

// Makes the image of that size, format and ratio, keeping its memory when it
// already is one.
void prepareImage(QImage& image, const QSize& pixels, QImage::Format format, qreal ratio)
{
    // A new QImage has undefined pixels, so the caller has to fill it. A change of ratio alone
    // keeps the memory.
    if (image.size() != pixels || image.format() != format)
        image = QImage(pixels, format);
    image.setDevicePixelRatio(ratio);
}

} // namespace

void PlotCache::draw(QPainter& painter, const GraphState& graph, const QSize& size, bool useCache,
                     PlotLayout& screenLayout)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    // Rounded up so that a fractional ratio leaves no bare edge: 101 * 1.25 = 126.25 gives 127
    // pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    const bool overlayOnly = notNew_;
    // The mark holds for one draw; setNotNew() is needed again before the next overlay-only
    // repaint.
    notNew_ = false;
    const bool layersCurrent = useCache && overlayOnly && valid_ && staticLayer_.size() == pixels
                               && staticLayer_.devicePixelRatioF() == ratio && screenLayout.size == size;
    if (layersCurrent) {
        if (!imageReady_)
            renderImage(graph, screenLayout);
        if (!copyOpaqueImage(painter, image_))
            painter.drawImage(QPointF(0.0, 0.0), image_);
    } else if (useCache && directPixels(painter).image) {
        prepareStaticLayer(graph, pixels, ratio, size, true, screenLayout);
        painter.drawImage(QPointF(0.0, 0.0), staticLayer_);
        paintDataLayer(painter, graph, screenLayout, text_);
        valid_ = true;
        // image_ does not hold what was just painted; the next overlay-only draw renders it from
        // the static layer prepared above.
        imageReady_ = false;
    } else {
        prepareStaticLayer(graph, pixels, ratio, size, useCache, screenLayout);
        renderImage(graph, screenLayout);
        painter.drawImage(QPointF(0.0, 0.0), image_);
    }
    overlayDrawn_ = paintOverlay(painter, graph, screenLayout, text_);
    overlaySize_ = size;
}

QRegion PlotCache::overlayChangeArea(const GraphState& graph, const PlotLayout& screenLayout) const
{
    // Has to be asked between setNotNew() and draw(), which clears the mark.
    if (!notNew_ || !valid_ || overlaySize_ != screenLayout.size)
        return QRegion(QRect(QPoint(0, 0), screenLayout.size));
    // The old places need restoring and the new ones painting: a line moved from column 80 to 95
    // gives columns 79 to 81 and 94 to 96.
    return overlayDrawn_ | overlayArea(graph, screenLayout, text_);
}

PlotLayout PlotCache::drawAfresh(QPainter& painter, const GraphState& graph, const QSize& size)
{
    // Measures for this painter's device, which need not be the widget's. The cached images and
    // their flags are left alone.
    text_.use(graph.font(), painter.device());
    const PlotLayout layout = computeLayout(graph, size, text_);
    paintStaticLayer(painter, graph, layout, text_);
    paintDataLayer(painter, graph, layout, text_);
    paintOverlay(painter, graph, layout, text_);
    return layout;
}

void PlotCache::prepareStaticLayer(const GraphState& graph, const QSize& pixels, qreal ratio, const QSize& size,
                                   bool reuseStatic, PlotLayout& layout)
{
    // An opaque background caches as RGB32, which blits as a plain copy.
    const bool opaque =
        drawable(graph.backgroundTop).alpha() == 255 && drawable(graph.backgroundBottom).alpha() == 255;
    const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const bool staticFits = staticValid_ && staticLayer_.size() == pixels && staticLayer_.format() == format
                            && staticLayer_.devicePixelRatioF() == ratio;
    if (!staticFits) {
        prepareImage(staticLayer_, pixels, format, ratio);
        // The memory may be new, or its picture made for another ratio, so an equal key must not
        // keep it.
        staticValid_ = false;
    }
    // The order is fixed: the font, the layout measured with it, the key built from the layout.
    // The layout is worked out even if the static layer is kept, because the data layer needs the
    // current x ticks.
    text_.use(graph.font(), &staticLayer_);
    layout = computeLayout(graph, size, text_);
    const StaticLayerKey key = staticLayerKey(graph, layout);
    if (reuseStatic && staticValid_ && key == staticKey_)
        return;
    // A see-through background would mix with the previous picture; an opaque one covers it.
    if (!opaque)
        staticLayer_.fill(Qt::transparent);
    QPainter staticPainter(&staticLayer_);
    paintStaticLayer(staticPainter, graph, layout, text_);
    staticKey_ = key;
    staticValid_ = true;
}

// Starts from a copy, so the static layer stays free of curves for reuse and no earlier curves
// remain in image_.
void PlotCache::renderImage(const GraphState& graph, const PlotLayout& layout)
{
    prepareImage(image_, staticLayer_.size(), staticLayer_.format(), staticLayer_.devicePixelRatioF());
    // Both images have one size and format: the copy is one block.
    std::memcpy(image_.bits(), staticLayer_.constBits(), static_cast<size_t>(staticLayer_.sizeInBytes()));
    QPainter imagePainter(&image_);
    paintDataLayer(imagePainter, graph, layout, text_);
    valid_ = true;
    imageReady_ = true;
}

} // namespace trazor
