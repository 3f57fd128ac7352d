/*
 * Turns a few numbers, such as a rectangle, a centre or a stroke width, into QPainter calls that
 * draw one part of an icon. The drawing functions set the pen and brush their shapes use and leave
 * them set, so a caller has to choose its own again before it draws on. The path functions draw
 * nothing and return a QPainterPath for the caller to stroke or fill. Screen y grows downwards,
 * which is why heights are subtracted from a bottom edge and sines are negated.
 */
#include "resources/iconpainter/iconshapes.h"

#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace IconPalette {
QColor ink() { return QColor(44, 52, 66); }
QColor paper() { return QColor(252, 252, 248); }
QColor blue() { return QColor(44, 110, 196); }
QColor lightBlue() { return QColor(168, 202, 242); }
QColor darkBlue() { return QColor(28, 62, 128); }
QColor green() { return QColor(52, 158, 76); }
QColor red() { return QColor(206, 50, 50); }
QColor amber() { return QColor(240, 172, 40); }
QColor yellow() { return QColor(252, 214, 70); }
QColor grey() { return QColor(142, 150, 162); }
QColor lightGrey() { return QColor(212, 218, 226); }
} // namespace IconPalette

namespace IconShapes {

using namespace IconPalette;

QPen strokePen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void setOutlined(QPainter& p, const QColor& fill, qreal width)
{
    p.setPen(strokePen(ink(), width));
    p.setBrush(fill);
}

namespace {

// The filled head of an arrow whose tip is at `tip`, pointing along `direction`.
void drawArrowHead(QPainter& p, QPointF tip, QPointF direction, const QColor& colour, qreal width)
{
    // Must not be zero, since the direction is divided by it: the two ends of an arrow have to
    // differ.
    const qreal length = std::hypot(direction.x(), direction.y());
    const QPointF along = direction / length;
    const QPointF across(-along.y(), along.x());
    // With a width of 5 the head is 12 long and 17 across at its base.
    const qreal headLength = width * 2.4;
    const qreal headHalfWidth = width * 1.7;
    const QPointF base = tip - along * headLength;
    p.setPen(strokePen(colour, 1.5));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, base + across * headHalfWidth, base - across * headHalfWidth}));
}

// The point where a shaft ends so that its round cap hides under the head.
QPointF shaftEnd(QPointF from, QPointF to, qreal width)
{
    // The shaft stops two widths before the tip. At width 5 that is 10 units, and the round cap
    // reaches to 7.5, while the head's base lies 12 units back, so the cap is covered.
    const QPointF direction = to - from;
    const qreal length = std::hypot(direction.x(), direction.y());
    return to - direction / length * (width * 2.0);
}

// A rectangle whose top-right corner is cut off by `cut`.
QPainterPath cutCornerRect(const QRectF& rect, qreal cut)
{
    // Runs clockwise from the top left; the step from the top edge to the right edge is the
    // diagonal. The cut must be no larger than either side of the rectangle.
    QPainterPath outline;
    outline.moveTo(rect.topLeft());
    outline.lineTo(rect.right() - cut, rect.top());
    outline.lineTo(rect.right(), rect.top() + cut);
    outline.lineTo(rect.bottomRight());
    outline.lineTo(rect.bottomLeft());
    outline.closeSubpath();
    return outline;
}

// Shared by drawPage and drawDocument so that the text starts below the fold; a page 40 wide has a
// fold of 12.
qreal pageFold(const QRectF& page) { return page.width() * 0.3; }

} // namespace

void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width)
{
    p.setPen(strokePen(colour, width));
    p.drawLine(from, shaftEnd(from, to, width));
    // Drawn after the shaft so that the head lies over its cap.
    drawArrowHead(p, to, to - from, colour, width);
}

void drawDoubleArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width)
{
    p.setPen(strokePen(colour, width));
    // Swapping the arguments shortens the shaft at the other end, so both caps end under a head.
    p.drawLine(shaftEnd(to, from, width), shaftEnd(from, to, width));
    drawArrowHead(p, to, to - from, colour, width);
    drawArrowHead(p, from, from - to, colour, width);
}

void drawArcArrow(QPainter& p, QPointF centre, qreal radius, qreal startAngle, qreal spanAngle,
                  const QColor& colour, qreal width)
{
    // Leave room at the end of the arc for the head.
    const qreal headAngle = qRadiansToDegrees(width * 2.0 / radius) * (spanAngle < 0 ? -1 : 1);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(strokePen(colour, width));
    p.setBrush(Qt::NoBrush);
    // QPainter counts in sixteenths of a degree. The head angle carries the sign of the span, so
    // subtracting it shortens the arc in either direction. Width 5 on radius 20 gives 0.5 radians
    // or about 28.6 degrees, so a span of 90 is drawn as 61.4 degrees, passed as 982. The span has
    // to be larger than the head angle, or the arc would turn back on itself.
    p.drawArc(box, qRound(startAngle * 16), qRound((spanAngle - headAngle) * 16));

    const qreal end = qDegreesToRadians(startAngle + spanAngle);
    const QPointF tip = centre + QPointF(std::cos(end), -std::sin(end)) * radius;
    // Screen direction of travel along the arc at its end.
    const qreal sense = spanAngle < 0 ? -1.0 : 1.0;
    // The derivative of the point on the circle, turned round for a clockwise span. A
    // counter-clockwise arc ending at three o'clock gives (0, -1), which is upwards on the screen.
    const QPointF tangent = QPointF(-std::sin(end), -std::cos(end)) * sense;
    // The head is straight and the arc is not, so the tip is moved 0.8 widths past the arc's end.
    // The base then lies about 1.6 widths before that end, where the arc's round cap, reaching to
    // 1.5 widths, just meets it.
    drawArrowHead(p, tip + tangent * (width * 0.8), tangent, colour, width);
}

void drawWindow(QPainter& p, const QRectF& frame, const QColor& titleBar)
{
    // A low frame still gets a visible bar: 20 high would give 4.4 and is raised to 6, while 40
    // high gives 8.8.
    const qreal titleHeight = qMax<qreal>(6.0, frame.height() * 0.22);
    setOutlined(p, paper());
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(titleBar);
    const qreal inset = outlineWidth / 2;
    // Half the outline lies inside the frame, so the bar starts there; its lower edge falls on the
    // middle of the dividing line drawn next.
    p.drawRect(QRectF(frame.left() + inset, frame.top() + inset, frame.width() - 2 * inset, titleHeight - inset));
    p.setPen(strokePen(ink()));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(frame.left(), frame.top() + titleHeight), QPointF(frame.right(), frame.top() + titleHeight));
    // Stroked again without a fill, so that the outline lies over the edges of the title bar.
    p.drawRect(frame);
}

void drawPage(QPainter& p, const QRectF& page)
{
    const qreal fold = pageFold(page);
    setOutlined(p, paper());
    p.drawPath(cutCornerRect(page, fold));

    // The path stays open: filling closes it by itself, but the pen follows only the two inner
    // edges, as the page outline has already drawn the diagonal.
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    p.setBrush(lightGrey());
    p.drawPath(corner);
}

void drawDocument(QPainter& p, const QRectF& page)
{
    drawPage(p, page);
    p.setPen(strokePen(grey(), 2.5));
    const qreal margin = page.width() * 0.18;
    const qreal lineSpacing = 7;
    // For a page 40 wide and 52 high with its top at 6, the lines lie at 24, 31, 38, 45 and 52,
    // the last one above the limit of 53. A page too short for a line stays blank.
    for (qreal y = page.top() + pageFold(page) + 6; y < page.bottom() - 5; y += lineSpacing) {
        // The first line is a short heading.
        const bool heading = y < page.top() + pageFold(page) + 6 + lineSpacing;
        p.drawLine(QPointF(page.left() + margin, y), QPointF(page.right() - margin * (heading ? 1.6 : 1.0), y));
    }
}

void drawCrossBadge(QPainter& p, QPointF centre, qreal radius)
{
    // The paper-coloured rim sets the disc apart from whatever the badge is drawn over.
    p.setPen(strokePen(paper(), 2.5));
    p.setBrush(red());
    p.drawEllipse(centre, radius, radius);
    // The tips of the cross, caps included, end at about 0.8 of the radius, inside the disc.
    const qreal arm = radius * 0.45;
    p.setPen(strokePen(paper(), radius * 0.32));
    p.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    p.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
}

void drawFloppy(QPainter& p, const QRectF& body)
{
    setOutlined(p, blue());
    p.drawPath(cutCornerRect(body, body.width() * 0.16));

    // Metal shutter at the top with its window, label at the bottom.
    const qreal w = body.width();
    const qreal h = body.height();
    setOutlined(p, lightGrey(), 2.0);
    // Ends at 0.72 of the width, clear of the cut corner, which begins at 0.84.
    const QRectF shutter(body.left() + w * 0.22, body.top(), w * 0.5, h * 0.32);
    p.drawRect(shutter);
    p.setPen(Qt::NoPen);
    p.setBrush(ink());
    p.drawRect(QRectF(shutter.left() + shutter.width() * 0.6, shutter.top() + h * 0.06, shutter.width() * 0.22, h * 0.2));
    setOutlined(p, paper(), 2.0);
    const QRectF label(body.left() + w * 0.14, body.top() + h * 0.5, w * 0.72, h * 0.5);
    p.drawRect(label);
    p.setPen(strokePen(lightBlue(), 2.0));
    // The two lines sit at fixed distances of 6 and 12, so the label, half the body's height, has
    // to be higher than 12.
    p.drawLine(QPointF(label.left() + 4, label.top() + 6), QPointF(label.right() - 4, label.top() + 6));
    p.drawLine(QPointF(label.left() + 4, label.top() + 12), QPointF(label.right() - 4, label.top() + 12));
}

void drawAxes(QPainter& p, const QRectF& area)
{
    p.setPen(strokePen(ink()));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({area.topLeft(), area.bottomLeft(), area.bottomRight()}));
}

void drawVerticalTicks(QPainter& p, const QRectF& area, const std::vector<qreal>& fractions, qreal length)
{
    p.setPen(strokePen(ink(), 2.5));
    for (qreal f : fractions) {
        // Fraction 0.25 in an area 40 high with its bottom at 50 gives y = 40.
        const qreal y = area.bottom() - f * area.height();
        p.drawLine(QPointF(area.left() - length, y), QPointF(area.left(), y));
    }
}

QPainterPath graphPath(const QRectF& area, const std::function<qreal(qreal)>& f, int samples)
{
    QPainterPath path;
    // Both ends are sampled, so 48 samples give 49 points. The count must be at least 1 because x
    // is divided by it. Values of f outside 0 to 1 are not clamped and leave the area.
    for (int i = 0; i <= samples; ++i) {
        const qreal x = qreal(i) / samples;
        const QPointF point(area.left() + x * area.width(), area.bottom() - f(x) * area.height());
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QPainterPath filledGraphPath(const QRectF& area, const std::function<qreal(qreal)>& f, int samples)
{
    QPainterPath path = graphPath(area, f, samples);
    // The graph ends at the right edge, so the outline goes down there, back along the bottom and
    // up the left side. A pen strokes these three edges too.
    path.lineTo(area.bottomRight());
    path.lineTo(area.bottomLeft());
    path.closeSubpath();
    return path;
}

qreal peak(qreal x, qreal centre, qreal width)
{
    // One width away from the centre the value is about 0.61.
    const qreal z = (x - centre) / width;
    return std::exp(-0.5 * z * z);
}

qreal spectrumShape(qreal x)
{
    // The parts are weighted to stay below 1: x = 0 gives 0.26, the tall peak reaches about 0.87
    // and the small one about 0.43.
    return 0.22 * std::exp(-x * 4.0) + 0.78 * peak(x, 0.38, 0.07) + 0.38 * peak(x, 0.74, 0.06) + 0.04;
}

void drawSpectrum(QPainter& p, const QRectF& area)
{
    p.setPen(strokePen(blue(), 2.5));
    p.setBrush(lightBlue());
    p.drawPath(filledGraphPath(area, spectrumShape));
}

void drawRegionBrackets(QPainter& p, qreal left, qreal right, qreal top, qreal bottom, const QColor& colour)
{
    const qreal serif = 6.0;
    // Square caps add half the pen width, so each serif reaches 8 units inwards; the brackets need
    // more than 16 between them to stay apart.
    p.setPen(QPen(colour, 4.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{left + serif, top}, {left, top}, {left, bottom}, {left + serif, bottom}}));
    p.drawPolyline(QPolygonF({{right - serif, top}, {right, top}, {right, bottom}, {right - serif, bottom}}));
}

void drawRuler(QPainter& p, const QRectF& body, Qt::Orientation orientation)
{
    setOutlined(p, amber(), 2.5);
    p.drawRect(body);
    p.setPen(strokePen(ink(), 2.0));
    const bool lying = orientation == Qt::Horizontal;
    const qreal length = lying ? body.width() : body.height();
    const qreal depth = lying ? body.height() : body.width();
    const int ticks = 8;
    // Starts at 1 and stops before 8 because the outline already marks both ends. A body 48 long
    // gets seven ticks 6 apart, with the even ones longer.
    for (int i = 1; i < ticks; ++i) {
        const qreal at = length * i / ticks;
        const qreal tick = depth * ((i % 2 == 0) ? 0.6 : 0.35);
        if (lying)
            p.drawLine(QPointF(body.left() + at, body.top()), QPointF(body.left() + at, body.top() + tick));
        else
            p.drawLine(QPointF(body.right(), body.bottom() - at), QPointF(body.right() - tick, body.bottom() - at));
    }
}

void drawPowerSymbol(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal width)
{
    // The ring starts at 130 degrees and runs 280 counter-clockwise to 50, which centres the gap
    // on the bar. The bar begins a quarter radius above the ring and stops just short of the
    // centre.
    p.setPen(strokePen(colour, width));
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // The ring leaves a gap of 80 degrees around twelve o'clock.
    p.drawArc(box, (90 + 40) * 16, (360 - 80) * 16);
    p.drawLine(QPointF(centre.x(), centre.y() - radius * 1.25), QPointF(centre.x(), centre.y() - radius * 0.15));
}

} // namespace IconShapes
