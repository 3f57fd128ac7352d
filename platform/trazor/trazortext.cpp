/*
 * Measures and draws plain text through two caches keyed by the string. Call use() before width()
 * or draw(), since it sets the font and resolution the entries hold for and empties both caches on
 * a change.
 */
#include "trazortext.h"

#include <QPaintDevice>
#include <QPainter>

namespace trazor {

namespace {

// A plot shows a few dozen texts; zooming through many ranges makes new
// ones, so the cache starts afresh beyond this many.
constexpr int kMaxEntries = 1024;

} // namespace

// font_ is declared before metrics_, so it is ready here.
TextCache::TextCache() : metrics_(font_) {}

void TextCache::use(const QFont& font, const QPaintDevice* device)
{
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (font == font_ && dpiX == dpiX_ && dpiY == dpiY_)
        return;
    font_ = font;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    metrics_ = device ? QFontMetricsF(font_, device) : QFontMetricsF(font_);
    clear();
}

void TextCache::clear()
{
    widths_.clear();
    texts_.clear();
}

double TextCache::width(const QString& text) const
{
    const auto found = widths_.constFind(text);
    if (found != widths_.constEnd())
        return *found;
    // Starting over bounds the memory; dropped texts are just measured again.
    if (widths_.size() >= kMaxEntries)
        widths_.clear();
    const double w = metrics_.horizontalAdvance(text);
    widths_.insert(text, w);
    return w;
}

void TextCache::draw(QPainter& painter, const QPointF& topLeft, const QString& text)
{
    auto found = texts_.find(text);
    if (found == texts_.end()) {
        // Clearing comes before the insert, so found refers to a live entry.
        if (texts_.size() >= kMaxEntries)
            texts_.clear();
        QStaticText laidOut(text);
        // Qt's default guesses the format and could take a label for rich text.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(painter.transform(), font_);
        found = texts_.insert(text, laidOut);
    }
    painter.drawStaticText(topLeft, *found);
}

} // namespace trazor
