#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QStaticText>
#include <QString>

class QPaintDevice;
class QPainter;

namespace trazor {

// The texts of one font on one resolution of paint device, measured and
// laid out once: a plot that is redrawn with the same tick labels does not
// shape them again. Texts are plain, never markup.
class TextCache {
public:
    TextCache();

    // Takes the font and the resolution of the device (nullptr: the screen's)
    // from now on; empties the cache when either differs from before.
    void use(const QFont& font, const QPaintDevice* device);

    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return metrics_; }
    double lineHeight() const { return metrics_.height(); }
    // The advance of a text, measured once (a cache: a const measure).
    double width(const QString& text) const;
    // Draws one line of text with the top-left corner of its line box at the
    // point, in the painter's pen and font.
    void draw(QPainter& painter, const QPointF& topLeft, const QString& text);

private:
    void clear();

    QFont font_;
    int dpiX_ = 0;
    int dpiY_ = 0;
    QFontMetricsF metrics_;
    mutable QHash<QString, double> widths_;
    QHash<QString, QStaticText> texts_;
};

} // namespace trazor
