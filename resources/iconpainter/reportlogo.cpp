/*
 * Paints the report logo in three steps on one painter: the round emblem at the left, the word as
 * stroked paths beside it, and a pulse line below. The definition at the end hands the paint
 * function out together with its sizes; the caller supplies the scaled painter.
 */
#include "resources/iconpainter/reportlogo.h"

#include "resources/iconpainter/iconshapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

using namespace IconPalette;
using namespace IconShapes;

namespace {

// A spectrum seen through a round detector window.
void drawEmblem(QPainter& p)
{
    const QPointF centre(32, 32);
    const qreal radius = 27;
    setOutlined(p, paper(), 3.0);
    p.drawEllipse(centre, radius, radius);
    QPainterPath window;
    // The clip ends at the inner edge of the 3 wide outline, so the spectrum, whose area is wider
    // than the circle, cannot paint over the ring.
    window.addEllipse(centre, radius - 1.5, radius - 1.5);
    p.save();
    p.setClipPath(window);
    const QRectF area(6, 14, 52, 36);
    p.setPen(strokePen(blue(), 2.0));
    p.setBrush(lightBlue());
    p.drawPath(filledGraphPath(area, spectrumShape));
    // The fitted peak over the measured one.
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(red(), 2.5));
    p.drawPath(graphPath(area, [](qreal x) { return 0.92 * peak(x, 0.42, 0.07); }));
    // Lifts the clip; otherwise the word and the pulse would be cut off at the emblem.
    p.restore();
    // With a brush still set, the ring drawn next would cover the spectrum.
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(ink(), 3.0));
    p.drawEllipse(centre, radius, radius);
}

// The letters O, S, T, R, E and L as strokes between top and bottom.
QPainterPath wordmark(qreal left, qreal top, qreal bottom)
{
    // x is the left edge of the current letter and moves on by its width and the gap. From left =
    // 74 the letters start at 74, 106, 136, 166, 196 and 226, and the last ends at 243, inside the
    // grid of 256.
    const qreal middle = (top + bottom) / 2;
    const qreal width = 20;
    const qreal gap = 10;
    QPainterPath letters;
    qreal x = left;
    // O
    letters.addEllipse(QRectF(x, top, width + 2, bottom - top));
    x += width + 2 + gap;
    // S
    letters.moveTo(x + width - 1, top + 5);
    letters.cubicTo(x + width - 4, top - 1, x + 1, top - 1, x + 1, top + 7);
    letters.cubicTo(x + 1, middle - 1, x + width - 1, middle - 1, x + width - 1, bottom - 7);
    letters.cubicTo(x + width - 1, bottom + 1, x + 3, bottom + 1, x, bottom - 5);
    x += width + gap;
    // T
    letters.moveTo(x, top);
    letters.lineTo(x + width, top);
    letters.moveTo(x + width / 2, top);
    letters.lineTo(x + width / 2, bottom);
    x += width + gap;
    // R
    letters.moveTo(x, bottom);
    letters.lineTo(x, top);
    letters.lineTo(x + 10, top);
    letters.cubicTo(x + width + 1, top, x + width + 1, middle, x + 10, middle);
    letters.lineTo(x, middle);
    // Lifts the pen back to where the bowl meets the bar, so that the leg starts there.
    letters.moveTo(x + 10, middle);
    letters.lineTo(x + width, bottom);
    x += width + gap;
    // E
    letters.moveTo(x + width - 2, top);
    letters.lineTo(x, top);
    letters.lineTo(x, bottom);
    letters.lineTo(x + width - 2, bottom);
    letters.moveTo(x, middle);
    letters.lineTo(x + width - 6, middle);
    x += width + gap;
    // L
    letters.moveTo(x, top);
    letters.lineTo(x, bottom);
    letters.lineTo(x + width - 3, bottom);
    return letters;
}

void paintReportLogo(QPainter& p)
{
    drawEmblem(p);
    // The letters are open strokes; a brush would fill the areas they enclose.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(darkBlue(), 5.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(wordmark(74, 14, 42));
    // A pulse runs under the word, out of the emblem's window.
    p.setPen(strokePen(red(), 2.5));
    // Starts just right of the emblem, whose outline ends at 60.5, and runs below the letters,
    // which end at 42.
    p.drawPolyline(QPolygonF({{62, 53}, {120, 53}, {126, 48}, {131, 58}, {135, 53}, {246, 53}}));
}

} // namespace

IconDefinition reportLogoDefinition()
{
    // Both axes scale by 4, so the emblem stays round.
    return {QStringLiteral("Logo.png"), QSize(1024, 256), QSize(256, 64), paintReportLogo};
}
