/*
 * Draws the program's toolbar and status icons as vector shapes with QPainter and lists them in
 * one table. A caller gets the table from iconDefinitions(); each row ties a file name and two
 * sizes to a paint function. The paint functions keep no state between calls and lay out their
 * shapes by hand on a 64 by 64 grid, or 128 by 32 for the wordmark. They share colours, pens and
 * larger shapes from the included helpers, and several charts share plotArea. Shapes drawn later
 * cover earlier ones, so the order of calls inside a function is part of the picture.
 */
#include "resources/iconpainter/icons.h"

#include "resources/iconpainter/iconshapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

using namespace IconPalette;
using namespace IconShapes;

namespace {

// The plot area most chart icons draw into.
const QRectF plotArea(10, 8, 48, 44);

// ---------------------------------------------------------------- program

void paintAppIcon(QPainter& p)
{
    // A detector probe: a rounded body with a window, and a pulse above it.
    setOutlined(p, blue(), 4.0);
    p.drawRoundedRect(QRectF(19, 22, 26, 36), 5, 5);
    p.setBrush(yellow());
    p.drawEllipse(QPointF(32, 34), 6, 6);
    QPainterPath pulse;
    pulse.moveTo(6, 14);
    pulse.lineTo(22, 14);
    pulse.lineTo(29, 3);
    pulse.lineTo(35, 19);
    pulse.lineTo(40, 14);
    pulse.lineTo(58, 14);
    // The brush is still yellow from the window, and drawPath fills even an open path as if it
    // were closed, so it must be cleared before the pulse is stroked.
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(red(), 3.5));
    p.drawPath(pulse);
}

// The organisation's wordmark, drawn letter by letter in a 128 x 32 grid.
void paintDravikLogo(QPainter& p)
{
    const qreal top = 5;
    const qreal bottom = 25;
    const qreal middle = 15;
    QPainterPath letters;
    // Left edge of the current letter. Each letter moves it on by its own width plus a gap, giving
    // 13, 33, 52, 73, 95 and 101. The K ends at 115, which is why the underline runs from 13 to
    // 116; a changed advance needs a changed underline.
    qreal x = 13;
    // D
    letters.moveTo(x, top);
    letters.lineTo(x + 5, top);
    // A cubic curve does not reach its control points: with both at x + 16 the bowl bulges only to
    // 0.25 * 5 + 0.75 * 16 = 13.25 from x.
    letters.cubicTo(x + 16, top, x + 16, bottom, x + 5, bottom);
    letters.lineTo(x, bottom);
    letters.closeSubpath();
    x += 20;
    // R
    letters.moveTo(x, bottom);
    letters.lineTo(x, top);
    letters.lineTo(x + 7, top);
    letters.cubicTo(x + 14, top, x + 14, middle, x + 7, middle);
    letters.lineTo(x, middle);
    letters.moveTo(x + 6, middle);
    letters.lineTo(x + 13, bottom);
    x += 19;
    // A
    letters.moveTo(x, bottom);
    letters.lineTo(x + 8, top);
    letters.lineTo(x + 16, bottom);
    // At this height, y 18, the legs stand at x + 2.8 and x + 13.2. The crossbar stops just inside
    // them and the square caps of the pen close the rest.
    letters.moveTo(x + 3.5, middle + 3);
    letters.lineTo(x + 12.5, middle + 3);
    x += 21;
    // V
    letters.moveTo(x, top);
    letters.lineTo(x + 8, bottom);
    letters.lineTo(x + 16, top);
    x += 22;
    // I
    letters.moveTo(x, top);
    letters.lineTo(x, bottom);
    x += 6;
    // K
    letters.moveTo(x, top);
    letters.lineTo(x, bottom);
    letters.moveTo(x + 13, top);
    // The arm falls one to one and passes y 13 at x + 5, so the leg that starts at y 14 begins
    // inside the arm's stroke and the two look joined.
    letters.lineTo(x + 2, middle + 1);
    letters.moveTo(x + 5, middle - 1);
    letters.lineTo(x + 14, bottom);

    // All letters sit in one path and are only stroked. With a brush set, the bowls of the D and R
    // and the open A and V would fill up.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(darkBlue(), 4.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(letters);
    // A pulse underlines the name.
    p.setPen(strokePen(red(), 2.0));
    p.drawPolyline(QPolygonF({{13, 29.5}, {56, 29.5}, {60, 27}, {64, 31}, {67, 29.5}, {116, 29.5}}));
}

// ---------------------------------------------------------------- devices

// A plug whose body ends at `front`, with its prongs and cable.
void drawPlug(QPainter& p, qreal front, bool prongsVisible, const QColor& colour)
{
    // The cable goes first and ends 2 units inside the body, which spans front - 14 to front, so
    // the body drawn last hides the cable's end.
    p.setPen(strokePen(ink(), 5.0));
    p.drawLine(QPointF(2, 32), QPointF(front - 12, 32));
    if (prongsVisible) {
        setOutlined(p, lightGrey(), 2.0);
        // The prongs begin 1 unit inside the body, which later covers the overlap, and reach front
        // + 8. Their tops at 23 and 36 and their height of 5 match the holes in drawSocket; change
        // both together.
        p.drawRect(QRectF(front - 1, 23, 9, 5));
        p.drawRect(QRectF(front - 1, 36, 9, 5));
    }
    setOutlined(p, colour);
    p.drawRoundedRect(QRectF(front - 14, 18, 14, 28), 3, 3);
}

// A socket whose body starts at `front`, with its cable.
void drawSocket(QPainter& p, qreal front, const QColor& colour)
{
    p.setPen(strokePen(ink(), 5.0));
    // The cable starts 4 units inside the 16 wide body, so the body drawn over it hides the joint.
    p.drawLine(QPointF(front + 12, 32), QPointF(62, 32));
    setOutlined(p, colour);
    p.drawRoundedRect(QRectF(front, 16, 16, 32), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(ink());
    p.drawRect(QRectF(front + 2, 23, 5, 5));
    p.drawRect(QRectF(front + 2, 36, 5, 5));
}

void paintConnect(QPainter& p)
{
    // Both halves get front 32: the plug fills 18 to 32 and the socket 32 to 48, so they touch.
    // The prongs are left out because they would be inside the socket.
    drawSocket(p, 32, green());
    drawPlug(p, 32, false, green());
}

void paintDisconnect(QPainter& p)
{
    // The prongs end at 22 + 8 = 30 and the socket starts at 42, which leaves a gap of 12 for the
    // red break marks.
    drawPlug(p, 22, true, grey());
    drawSocket(p, 42, grey());
    // A break between the halves.
    p.setPen(strokePen(red(), 4.0));
    p.drawPolyline(QPolygonF({{37, 6}, {33, 14}, {38, 16}, {34, 24}}));
    p.drawPolyline(QPolygonF({{30, 58}, {34, 50}, {29, 48}, {33, 40}}));
}

void paintWatching(QPainter& p)
{
    QPainterPath eye;
    eye.moveTo(3, 32);
    // A quadratic curve rises only half way to its control point, so the lids peak at y 17 and 47,
    // and the iris, from 19 to 45, fits between them.
    eye.quadTo(32, 2, 61, 32);
    eye.quadTo(32, 62, 3, 32);
    setOutlined(p, paper(), 3.5);
    p.drawPath(eye);
    // The clip holds the iris inside the lids. The save and restore pair lifts it again, so that
    // it does not stay in force for later drawing.
    p.save();
    p.setClipPath(eye);
    setOutlined(p, blue(), 2.5);
    p.drawEllipse(QPointF(32, 32), 13, 13);
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(ink());
    p.drawEllipse(QPointF(32, 32), 6, 6);
    p.setBrush(paper());
    p.drawEllipse(QPointF(36, 27), 3, 3);
}

// The on and off icons differ only in the colour passed here. The symbol is centred 2 units below
// the middle of the disc.
void drawPowerButton(QPainter& p, const QColor& colour)
{
    setOutlined(p, colour, 3.0);
    p.drawEllipse(QPointF(32, 32), 28, 28);
    drawPowerSymbol(p, QPointF(32, 34), 14, paper(), 6.0);
}

void paintPowerOn(QPainter& p) { drawPowerButton(p, green()); }

void paintPowerOff(QPainter& p) { drawPowerButton(p, red()); }

void paintRefresh(QPainter& p)
{
    // The same arrow is drawn twice with angles 180 apart, so the pair looks the same when turned
    // half way round the centre.
    drawArcArrow(p, QPointF(32, 32), 21, 200, 150, blue(), 7.0);
    drawArcArrow(p, QPointF(32, 32), 21, 20, 150, blue(), 7.0);
}

void paintTools(QPainter& p)
{
    // An open-end wrench laid from bottom-left to top-right.
    QPainterPath wrench;
    // The wrench is built lying along the x axis with its head centred on the origin and its
    // handle to the left. Only the transform further down puts it in place, so the shapes can be
    // cut with plain upright rectangles.
    wrench.addRoundedRect(QRectF(-44, -5.5, 44, 11), 5.5, 5.5);
    wrench.addEllipse(QPointF(0, 0), 14, 14);
    // Handle and head overlap. Under the default odd-even rule the overlap would count as a hole;
    // the winding rule keeps it solid.
    wrench.setFillRule(Qt::WindingFill);
    QPainterPath jaw;
    // The slot is 11 wide with a round end of radius 5.5 at the head's centre. It runs out to 20,
    // past the head's radius of 14, so the jaw is open at the front.
    jaw.addRect(QRectF(0, -5.5, 20, 11));
    jaw.addEllipse(QPointF(0, 0), 5.5, 5.5);
    jaw.setFillRule(Qt::WindingFill);
    // simplified() merges each pair of overlapping shapes into a single outline, so no inner edges
    // show when the result is stroked.
    wrench = wrench.simplified().subtracted(jaw.simplified());
    QPainterPath hole;
    hole.addEllipse(QPointF(-37, 0), 2.5, 2.5);
    wrench = wrench.subtracted(hole);

    p.save();
    // The origin, and with it the head, lands at (42, 22). Qt's y axis points down, so -45 turns
    // counterclockwise on screen: the handle end (-44, 0) comes to about (11, 53), at the bottom
    // left.
    p.translate(42, 22);
    p.rotate(-45);
    setOutlined(p, grey(), 3.0);
    p.drawPath(wrench);
    p.restore();
}

void paintClean(QPainter& p)
{
    p.save();
    // The origin is the top of the binding. Turning by 35 sends the top of the handle to about
    // (57, 5) and the middle of the bristles' lower edge to about (24, 53).
    p.translate(40, 30);
    p.rotate(35);
    // Handle, binding and bristles of a broom.
    p.setPen(strokePen(ink(), 3.0));
    p.setBrush(QColor(166, 104, 52));
    // The handle runs 2 units below the origin, where the binding drawn next covers its rounded
    // end.
    p.drawRoundedRect(QRectF(-3, -30, 6, 32), 3, 3);
    setOutlined(p, red(), 2.5);
    p.drawRect(QRectF(-8, 0, 16, 6));
    setOutlined(p, amber(), 2.5);
    p.drawPolygon(QPolygonF({{-8, 6}, {8, 6}, {15, 28}, {-15, 28}}));
    p.setPen(strokePen(QColor(180, 112, 20), 2.0));
    // The strands fan out with the bristles: the left one starts at -6 * 0.8 = -4.8 and ends at -6
    // * 1.7 = -10.2, inside the slanted edge.
    for (qreal x : {-6.0, 0.0, 6.0})
        p.drawLine(QPointF(x * 0.8, 9), QPointF(x * 1.7, 26));
    p.restore();
    // Dust swept away.
    p.setPen(strokePen(grey(), 3.0));
    p.drawLine(QPointF(44, 58), QPointF(52, 58));
    p.drawLine(QPointF(50, 52), QPointF(58, 52));
    p.drawPoint(QPointF(58, 59));
}

void paintStart(QPainter& p)
{
    setOutlined(p, green(), 3.5);
    p.drawPolygon(QPolygonF({{18, 9}, {54, 32}, {18, 55}}));
}

void paintStop(QPainter& p)
{
    setOutlined(p, red(), 3.5);
    p.drawRoundedRect(QRectF(12, 12, 40, 40), 5, 5);
}

void paintMaster(QPainter& p)
{
    // A crown with three points and jewels.
    QPainterPath crown;
    crown.moveTo(8, 48);
    crown.lineTo(5, 18);
    crown.lineTo(20, 32);
    crown.lineTo(32, 10);
    crown.lineTo(44, 32);
    crown.lineTo(59, 18);
    crown.lineTo(56, 48);
    crown.closeSubpath();
    setOutlined(p, yellow(), 3.0);
    p.drawPath(crown);
    setOutlined(p, amber(), 3.0);
    // The band has the crown's foot as its upper edge, from x 8 to 56 at y 48, so the two must
    // move together.
    p.drawRect(QRectF(8, 48, 48, 8));
    setOutlined(p, red(), 2.0);
    p.drawEllipse(QPointF(32, 38), 4, 4);
    // Only the brush changes from here on; the side jewels and the knobs on the tips keep the pen
    // set for the red jewel.
    p.setBrush(blue());
    p.drawEllipse(QPointF(19, 41), 3, 3);
    p.drawEllipse(QPointF(45, 41), 3, 3);
    p.setBrush(yellow());
    for (const QPointF tip : {QPointF(5, 17), QPointF(32, 9), QPointF(59, 17)})
        p.drawEllipse(tip, 3.5, 3.5);
}

// A menu of entries with the second one highlighted, and the mark of the
// button that drops it down.
void paintMenuList(QPainter& p)
{
    setOutlined(p, paper());
    p.drawRect(QRectF(6, 6, 44, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(lightBlue());
    p.drawRect(QRectF(9, 22, 38, 12));
    for (int row = 0; row < 4; ++row) {
        // The rows fall at y 15, 27, 39 and 51. The highlight drawn before the loop spans 22 to 34
        // and so lies behind row 1.
        const qreal y = 15 + row * 12;
        p.setPen(Qt::NoPen);
        p.setBrush(row == 1 ? blue() : ink());
        p.drawEllipse(QPointF(15, y), 3, 3);
        p.setPen(strokePen(row == 1 ? blue() : grey(), 3.0));
        // Odd rows end at 42 and even ones at 38, so that the entries look like text of different
        // lengths.
        p.drawLine(QPointF(22, y), QPointF(row % 2 ? 42 : 38, y));
    }
    setOutlined(p, ink(), 1.5);
    p.drawPolygon(QPolygonF({{50, 46}, {62, 46}, {56, 54}}));
}

void paintSettingsFromFile(QPainter& p)
{
    drawPage(p, QRectF(10, 4, 40, 54));
    // Three sliders: the settings the file holds.
    const qreal knobs[] = {0.7, 0.3, 0.55};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 24 + i * 12;
        p.setPen(strokePen(grey(), 3.0));
        p.drawLine(QPointF(16, y), QPointF(44, y));
        setOutlined(p, blue(), 2.0);
        // The knob position is a fraction of the 28 unit track that starts at 16; subtracting 3
        // centres the 6 wide knob. For 0.7 the centre is 16 + 19.6 = 35.6 and the left edge 32.6.
        p.drawRect(QRectF(16 + knobs[i] * 28 - 3, y - 5, 6, 10));
    }
}

void paintCalibrate(QPainter& p)
{
    // Points that a straight line fits, above a ruler.
    drawRuler(p, QRectF(4, 48, 56, 12), Qt::Horizontal);
    p.setPen(strokePen(red(), 4.0));
    // The points are placed alternately above and below this line. At x 13 the line is at about y
    // 35.4 and the point at 33; at x 50 it is at about 11.2 and the point at 13.
    p.drawLine(QPointF(6, 40), QPointF(58, 6));
    setOutlined(p, blue(), 2.0);
    for (const QPointF point : {QPointF(13, 33), QPointF(25, 28), QPointF(37, 18), QPointF(50, 13)})
        p.drawEllipse(point, 4, 4);
}

void paintFullScreen(QPainter& p)
{
    setOutlined(p, lightBlue(), 3.0);
    p.drawRect(QRectF(18, 18, 28, 28));
    // Each arrow starts 4 units inside a corner of the frame, which spans 18 to 46, and points at
    // the icon's corner. They come after the frame so that they cross its outline.
    drawArrow(p, QPointF(22, 22), QPointF(5, 5), blue(), 4.5);
    drawArrow(p, QPointF(42, 22), QPointF(59, 5), blue(), 4.5);
    drawArrow(p, QPointF(22, 42), QPointF(5, 59), blue(), 4.5);
    drawArrow(p, QPointF(42, 42), QPointF(59, 59), blue(), 4.5);
}

// An arrow that runs to a stop bar: set the start (left) or end (right) of a region.
void drawArrowToBar(QPainter& p, bool toLeft)
{
    // The two directions mirror each other about x 32: 9 and 55, 58 and 6, 15 and 49 each add up
    // to 64. The tip stops 6 units before the bar, more than half the bar's pen width of 5, so the
    // two stay apart.
    const qreal bar = toLeft ? 9 : 55;
    const qreal tail = toLeft ? 58 : 6;
    const qreal tip = toLeft ? 15 : 49;
    drawArrow(p, QPointF(tail, 32), QPointF(tip, 32), blue(), 7.0);
    p.setPen(strokePen(ink(), 5.0));
    p.drawLine(QPointF(bar, 12), QPointF(bar, 52));
}

void paintToLeft(QPainter& p) { drawArrowToBar(p, true); }

void paintToRight(QPainter& p) { drawArrowToBar(p, false); }

// Two chevrons pointing one way: the direction of an integral window.
void drawDoubleChevron(QPainter& p, bool toLeft)
{
    p.setPen(strokePen(green(), 7.0));
    p.setBrush(Qt::NoBrush);
    const qreal sense = toLeft ? -1 : 1;
    for (qreal offset : {-10.0, 8.0}) {
        // x is the middle of one chevron and sense flips both the offsets and the points. To the
        // right the tips are at 30 and 48, to the left at 34 and 16, which is the mirror image
        // about x 32.
        const qreal x = 32 + offset * sense;
        p.drawPolyline(QPolygonF({{x - 8 * sense, 14}, {x + 8 * sense, 32}, {x - 8 * sense, 50}}));
    }
}

void paintToLeft2(QPainter& p) { drawDoubleChevron(p, true); }

void paintToRight2(QPainter& p) { drawDoubleChevron(p, false); }

void paintBackgroundColor(QPainter& p)
{
    // A painter's palette with its thumb hole and colour dabs.
    QPainterPath palette;
    palette.addEllipse(QRectF(4, 10, 56, 44));
    QPainterPath thumb;
    thumb.addEllipse(QPointF(40, 42), 6, 5);
    QPainterPath notch;
    notch.addEllipse(QPointF(56, 50), 9, 8);
    // Subtracting the shapes, instead of painting over them, leaves real openings where the
    // background shows through. The notch's centre is outside the palette, so it bites into the
    // lower right edge.
    palette = palette.subtracted(thumb).subtracted(notch);
    setOutlined(p, QColor(236, 208, 160), 3.0);
    p.drawPath(palette);
    // Colours and places are matched by index, and the loop's count of 4 must follow the length of
    // both arrays.
    const QColor dabs[] = {red(), yellow(), green(), blue()};
    const QPointF places[] = {{17, 24}, {30, 18}, {44, 22}, {16, 39}};
    for (int i = 0; i < 4; ++i) {
        setOutlined(p, dabs[i], 2.0);
        p.drawEllipse(places[i], 6, 6);
    }
}

// ---------------------------------------------------------------- files and windows

void paintOpen(QPainter& p)
{
    // A folder with its front flap tilted open.
    setOutlined(p, amber());
    p.drawPolygon(QPolygonF({{4, 14}, {22, 14}, {27, 20}, {52, 20}, {52, 54}, {4, 54}}));
    setOutlined(p, paper(), 2.0);
    p.drawRect(QRectF(10, 24, 36, 18));
    setOutlined(p, yellow());
    // The flap is drawn last and covers the sheet from y 30 down, so only the strip between 24 and
    // 30 shows. It shares its lower edge with the folder's back.
    p.drawPolygon(QPolygonF({{4, 54}, {14, 30}, {62, 30}, {52, 54}}));
}

void paintSave(QPainter& p) { drawFloppy(p, QRectF(8, 8, 48, 48)); }

void paintSaveAs(QPainter& p)
{
    drawFloppy(p, QRectF(4, 4, 46, 46));
    // A pencil writing the new name.
    p.save();
    // The origin is near the pencil's sharpened end. After the turn the tip at (-11, 0) lands at
    // about (38, 52), at the floppy's lower edge, and the red end points to the upper right.
    p.translate(46, 44);
    p.rotate(-45);
    setOutlined(p, yellow(), 2.5);
    p.drawRect(QRectF(-2, -5, 22, 10));
    setOutlined(p, red(), 2.5);
    p.drawRect(QRectF(20, -5, 5, 10));
    setOutlined(p, QColor(236, 208, 160), 2.5);
    p.drawPolygon(QPolygonF({{-2, -5}, {-11, 0}, {-2, 5}}));
    p.restore();
}

void paintClose(QPainter& p)
{
    drawDocument(p, QRectF(8, 4, 40, 52));
    // The badge comes last, so that it lies over the document's lower right corner.
    drawCrossBadge(p, QPointF(46, 46), 14);
}

void paintCloseAll(QPainter& p)
{
    // The rear document goes first; the second one is set lower and further left, and covers part
    // of it.
    drawDocument(p, QRectF(18, 2, 36, 46));
    drawDocument(p, QRectF(6, 12, 36, 48));
    drawCrossBadge(p, QPointF(46, 48), 14);
}

void paintSaved(QPainter& p)
{
    setOutlined(p, green(), 3.0);
    p.drawEllipse(QPointF(32, 32), 28, 28);
    // The table gives this icon a size of 24 by 24, so the strokes are heavy: 8 units of the 64
    // grid scale to 8 * 24 / 64 = 3 pixels.
    p.setPen(strokePen(paper(), 8.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{18, 33}, {28, 43}, {46, 21}}));
}

void paintWarning(QPainter& p)
{
    p.setPen(QPen(ink(), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(yellow());
    p.drawPolygon(QPolygonF({{32, 4}, {61, 58}, {3, 58}}));
    p.setPen(strokePen(ink(), 7.0));
    p.drawLine(QPointF(32, 22), QPointF(32, 40));
    // A single point drawn with the 7 wide pen makes the dot of the exclamation mark.
    p.drawPoint(QPointF(32, 50));
}

void paintTabs(QPainter& p)
{
    // Two tabs behind, the active one in front joined to the page.
    setOutlined(p, lightGrey(), 2.5);
    p.drawRect(QRectF(25, 8, 15, 10));
    p.drawRect(QRectF(42, 8, 15, 10));
    setOutlined(p, paper());
    // Tab and page form one polygon, so no line separates them. The rear tabs end at y 18, exactly
    // on the page's upper edge.
    p.drawPolygon(QPolygonF({{6, 18}, {6, 6}, {23, 6}, {23, 18}, {58, 18}, {58, 58}, {6, 58}}));
    p.setPen(strokePen(lightBlue(), 4.0));
    p.drawLine(QPointF(14, 30), QPointF(50, 30));
    p.drawLine(QPointF(14, 40), QPointF(50, 40));
    p.drawLine(QPointF(14, 50), QPointF(38, 50));
}

void paintTiles(QPainter& p)
{
    // A step of 28 with windows of 26 leaves 2 units between them: they cover 5 to 31 and 33 to 59
    // in both directions.
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 2; ++row)
            drawWindow(p, QRectF(5 + column * 28, 5 + row * 28, 26, 26), blue());
}

void paintViewCascade(QPainter& p)
{
    // The last window lies on top and is the only one in the strong blue, so it reads as the
    // active one. It starts at 26 and ends at 60.
    for (int i = 0; i < 3; ++i)
        drawWindow(p, QRectF(4 + i * 11, 4 + i * 11, 34, 34), i == 2 ? blue() : lightBlue());
}

// The columns start at 4, 23 and 42. At 18 wide they leave 1 unit between them and end at 60.
void paintViewHorizontal(QPainter& p)
{
    // Windows side by side, each as tall as the area.
    for (int i = 0; i < 3; ++i)
        drawWindow(p, QRectF(4 + i * 19, 6, 18, 52), blue());
}

// Same step and thickness as paintViewHorizontal with x and y exchanged.
void paintViewVertical(QPainter& p)
{
    // Windows stacked, each as wide as the area.
    for (int i = 0; i < 3; ++i)
        drawWindow(p, QRectF(6, 4 + i * 19, 52, 18), blue());
}

// ---------------------------------------------------------------- plots and regions

void paintSpectrum(QPainter& p)
{
    // The axes follow the curve so that their lines stay on top where the two meet.
    drawSpectrum(p, plotArea);
    drawAxes(p, plotArea);
}

void paintPhaSpectrum(QPainter& p)
{
    // A pulse-height histogram: one bar per discriminator step.
    const int bars = 8;
    const qreal width = plotArea.width() / bars;
    p.setPen(strokePen(blue(), 2.0));
    p.setBrush(lightBlue());
    for (int i = 0; i < bars; ++i) {
        // The height is a fraction of the plot, taken at the middle of the bar, and the 0.1 keeps
        // the outer bars visible. Bars 3 and 4 have their middles at 0.4375 and 0.5625, equally
        // far from the peak's centre at 0.5. As y grows downwards, a bar's top is the bottom minus
        // its height.
        const qreal height = (0.1 + 0.85 * peak((i + 0.5) / bars, 0.5, 0.18)) * plotArea.height();
        p.drawRect(QRectF(plotArea.left() + i * width, plotArea.bottom() - height, width, height));
    }
    drawAxes(p, plotArea);
}

void paintFullSpectrum(QPainter& p)
{
    // Lower height than plotArea: the plot ends at y 44 to leave a strip for the double arrow at
    // 55.
    const QRectF area(6, 6, 52, 38);
    drawSpectrum(p, area);
    drawAxes(p, area);
    drawDoubleArrow(p, QPointF(4, 55), QPointF(60, 55), blue(), 4.5);
}

// A plot with a region marked by amber brackets and shading.
void paintRoi(QPainter& p)
{
    const qreal left = plotArea.left() + plotArea.width() * 0.18;
    const qreal right = plotArea.left() + plotArea.width() * 0.6;
    // The shading is laid down before the curve and is partly transparent, so it tints the region
    // from x 18.64 to 38.8 without hiding the spectrum or the axes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 172, 40, 110));
    p.drawRect(QRectF(left, plotArea.top(), right - left, plotArea.height()));
    drawSpectrum(p, plotArea);
    drawAxes(p, plotArea);
    drawRegionBrackets(p, left, right, plotArea.top() - 2, plotArea.bottom() + 4, red());
}

// The peak of a region inside its brackets.
void drawBracketedPeak(QPainter& p, const QRectF& area)
{
    p.setPen(strokePen(blue(), 3.5));
    p.setBrush(lightBlue());
    p.drawPath(filledGraphPath(area, [](qreal x) { return 0.08 + 0.88 * peak(x, 0.5, 0.15); }));
    // The brackets stand 4 units outside the area at the sides and top and 2 below, so a caller
    // has to leave that margin around the rectangle it passes.
    drawRegionBrackets(p, area.left() - 4, area.right() + 4, area.top() - 4, area.bottom() + 2, red());
}

void paintShortView(QPainter& p)
{
    // The brackets come to stand at x 18 and 46; the arrows stop 3 units before them, at 15 and
    // 49.
    drawBracketedPeak(p, QRectF(22, 14, 20, 36));
    drawArrow(p, QPointF(2, 32), QPointF(15, 32), blue(), 4.5);
    drawArrow(p, QPointF(62, 32), QPointF(49, 32), blue(), 4.5);
}

void paintWorkingRegion(QPainter& p)
{
    // Two flagged markers on an axis with the region between them.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(52, 158, 76, 90));
    p.drawRect(QRectF(16, 14, 32, 38));
    p.setPen(strokePen(ink(), 4.0));
    p.drawLine(QPointF(4, 52), QPointF(60, 52));
    for (qreal x : {16.0, 48.0}) {
        p.setPen(strokePen(green(), 4.0));
        p.drawLine(QPointF(x, 8), QPointF(x, 58));
        setOutlined(p, green(), 2.0);
        // The flags point inwards, towards each other: the left marker's flag ends at x 28 and the
        // right one's at 36.
        const qreal sense = x < 32 ? 1 : -1;
        p.drawPolygon(QPolygonF({{x, 6}, {x + 12 * sense, 11}, {x, 16}}));
    }
}

void paintChangeRoi(QPainter& p)
{
    // The peak is kept to the upper left; its brackets end at y 42, clear of the arrow at 53.
    drawBracketedPeak(p, QRectF(10, 10, 26, 30));
    drawDoubleArrow(p, QPointF(28, 53), QPointF(62, 53), blue(), 4.5);
}

void paintDeleteRois(QPainter& p)
{
    drawBracketedPeak(p, QRectF(10, 10, 30, 36));
    // With this area the brackets' lower right corner is at (44, 48), so the badge covers it.
    drawCrossBadge(p, QPointF(47, 47), 14);
}

void paintLabel(QPainter& p)
{
    // A tag on a string.
    p.save();
    // The tag is laid out around the origin, so it tilts about the icon's centre. The point at
    // (27, 0) rises to about (55, 18).
    p.translate(32, 32);
    p.rotate(-30);
    QPainterPath tag;
    tag.moveTo(-24, -13);
    tag.lineTo(14, -13);
    tag.lineTo(27, 0);
    tag.lineTo(14, 13);
    tag.lineTo(-24, 13);
    tag.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(14, 0), 3.5, 3.5);
    setOutlined(p, amber(), 3.0);
    // The hole is cut out of the path, so the background shows through it.
    p.drawPath(tag.subtracted(hole));
    p.setPen(strokePen(ink(), 3.0));
    p.drawLine(QPointF(-16, -4), QPointF(4, -4));
    p.drawLine(QPointF(-16, 5), QPointF(0, 5));
    p.restore();
}

void paintFitMethod(QPainter& p)
{
    // Measured points with the fitted peak through them.
    drawAxes(p, plotArea);
    // Curve and points both use this function, so the points stay close to the curve if its shape
    // is changed.
    const auto fitted = [](qreal x) { return 0.06 + 0.86 * peak(x, 0.5, 0.17); };
    p.setPen(strokePen(red(), 4.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(graphPath(plotArea, fitted));
    setOutlined(p, blue(), 1.5);
    const qreal scatter[] = {0.05, -0.06, 0.07, -0.04, 0.05, -0.07, 0.04};
    for (int i = 0; i < 7; ++i) {
        // The seven points run evenly from 0.08 to 0.92, with the fourth exactly on the peak's
        // centre at 0.5. Their scatter is a fraction of the plot height: 0.07 is about 3 units.
        // The loop's 7 must match the length of scatter.
        const qreal x = 0.08 + i * 0.14;
        const QPointF point(plotArea.left() + x * plotArea.width(),
                            plotArea.bottom() - (fitted(x) + scatter[i]) * plotArea.height());
        p.drawEllipse(point, 3.5, 3.5);
    }
}

void paintGrids(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(paper());
    p.drawRect(plotArea);
    p.setPen(QPen(grey(), 2.0));
    // Quarter lines: x 22, 34, 46 and 58, y 41, 30, 19 and 8. Counting starts at 1 because the
    // lines for 0 would coincide with the axes.
    for (int i = 1; i <= 4; ++i) {
        const qreal x = plotArea.left() + plotArea.width() * i / 4;
        const qreal y = plotArea.bottom() - plotArea.height() * i / 4;
        p.drawLine(QPointF(x, plotArea.top()), QPointF(x, plotArea.bottom()));
        p.drawLine(QPointF(plotArea.left(), y), QPointF(plotArea.right(), y));
    }
    p.setPen(strokePen(blue(), 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(graphPath(plotArea, spectrumShape));
    drawAxes(p, plotArea);
}

// Axes with long and short tick marks at the given heights and a curve in blue.
void drawScaleType(QPainter& p, const std::vector<qreal>& majorTicks, const std::vector<qreal>& minorTicks,
                   const std::function<qreal(qreal)>& curve)
{
    const QRectF area(14, 6, 44, 46);
    drawAxes(p, area);
    // Tick positions are given as fractions of the axis height, the same measure the curve
    // returns, so a caller can derive both from one formula.
    drawVerticalTicks(p, area, majorTicks, 8);
    drawVerticalTicks(p, area, minorTicks, 4);
    p.setPen(strokePen(blue(), 4.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(graphPath(area, curve));
}

void paintLin(QPainter& p)
{
    drawScaleType(p, {0.25, 0.5, 0.75, 1.0}, {}, [](qreal x) { return 0.05 + 0.9 * x; });
}

// Each decade takes half the height, so a tick for v lies at log10(v) / 2: 2 gives 0.15 and 5
// gives 0.35, and the next decade adds 0.5 to reach 0.65 and 0.85. The curve uses log1p because it
// is 0 at x = 0, where a plain logarithm would be infinite.
void paintLog(QPainter& p)
{
    // Two decades with their 2 and 5 in between, as on log paper.
    drawScaleType(p, {0.5, 1.0}, {0.15, 0.35, 0.65, 0.85},
                  [](qreal x) { return 0.05 + 0.9 * std::log1p(30 * x) / std::log1p(30); });
}

// The ticks are the square roots of 0.2, 0.4, 0.6, 0.8 and 1.0, for example sqrt(0.2) = 0.447, so
// they follow the same law as the curve.
void paintSqrt(QPainter& p)
{
    // Equal steps of value crowd together towards the top.
    drawScaleType(p, {0.447, 0.632, 0.775, 0.894, 1.0}, {}, [](qreal x) { return 0.05 + 0.9 * std::sqrt(x); });
    // The root sign.
    p.setPen(strokePen(red(), 4.0));
    p.setBrush(Qt::NoBrush);
    // The sign fits in the free space below the curve: at x 45 the curve is near y 15 while the
    // sign's upper line is at 27.
    p.drawPolyline(QPolygonF({{27, 41}, {31, 39}, {37, 50}, {45, 27}, {59, 27}}));
}

void paintScaleY(QPainter& p)
{
    // The y axis with its ticks and the up and down of its scale.
    const QRectF area(18, 6, 40, 48);
    drawAxes(p, area);
    drawVerticalTicks(p, area, {0.2, 0.4, 0.6, 0.8, 1.0}, 8);
    drawDoubleArrow(p, QPointF(38, 8), QPointF(38, 50), blue(), 5.5);
}

void paintScale(QPainter& p)
{
    // The spectrum read against a ruler standing on the y axis.
    drawSpectrum(p, QRectF(20, 8, 40, 48));
    // The ruler takes the place of an axis, so drawAxes is not called. It ends at x 18, 2 units
    // before the spectrum's area.
    drawRuler(p, QRectF(4, 4, 14, 54), Qt::Vertical);
}

void paintScale2(QPainter& p)
{
    // The spectrum read against a ruler lying on the x axis.
    drawSpectrum(p, QRectF(6, 6, 52, 40));
    // The ruler's upper edge at y 46 is the lower edge of the spectrum's area.
    drawRuler(p, QRectF(4, 46, 56, 14), Qt::Horizontal);
}

void paintScale3(QPainter& p)
{
    // Rulers on both axes.
    drawSpectrum(p, QRectF(18, 6, 42, 38));
    drawRuler(p, QRectF(4, 4, 12, 42), Qt::Vertical);
    // The two rulers meet at (16, 46), one ending where the other begins, so a change to either
    // has to keep that corner.
    drawRuler(p, QRectF(16, 46, 44, 12), Qt::Horizontal);
}

void paintScaleYNorm(QPainter& p)
{
    // Three probes' peaks brought to one height.
    const QRectF area(8, 14, 52, 40);
    // The dashed line marks the full height of the area. The curves below use 0.03 + 0.97 * peak,
    // which comes to 1.0 and touches the line where peak is 1.
    p.setPen(QPen(red(), 3.0, Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(area.left(), area.top()), QPointF(area.right(), area.top()));
    const QColor colours[] = {blue(), green(), amber()};
    for (int i = 0; i < 3; ++i) {
        // Peak centres at 0.2, 0.5 and 0.8 of the width. The lambda captures the value, as each
        // curve needs its own.
        const qreal centre = 0.2 + i * 0.3;
        p.setPen(strokePen(colours[i], 4.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(graphPath(area, [centre](qreal x) { return 0.03 + 0.97 * peak(x, centre, 0.07); }));
    }
    drawAxes(p, area);
}

void paintScaleTime(QPainter& p)
{
    // A clock over the x axis.
    p.setPen(strokePen(ink(), 4.0));
    p.drawLine(QPointF(4, 56), QPointF(60, 56));
    for (qreal x : {12.0, 24.0, 36.0, 48.0})
        p.drawLine(QPointF(x, 56), QPointF(x, 61));
    setOutlined(p, paper(), 3.5);
    p.drawEllipse(QPointF(32, 26), 22, 22);
    p.setPen(strokePen(ink(), 2.5));
    for (int hour = 0; hour < 12; hour += 3) {
        // One hour is a twelfth of a turn, pi / 6. Taking sin for x and minus cos for y starts at
        // the top and runs clockwise with y pointing down: hour 0 gives (0, -1) and hour 3 gives
        // (1, 0).
        const qreal angle = hour * M_PI / 6;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        p.drawLine(QPointF(32, 26) + direction * 16, QPointF(32, 26) + direction * 19);
    }
    p.setPen(strokePen(blue(), 4.0));
    p.drawLine(QPointF(32, 26), QPointF(32, 12));
    // The short hand, about 11 units against 14 for the long one, points 117 degrees clockwise
    // from the top, just short of four o'clock.
    p.drawLine(QPointF(32, 26), QPointF(42, 31));
}

} // namespace

// Returns a reference to the one shared table. A new icon needs a paint function above and a row
// here.
const std::vector<IconDefinition>& iconDefinitions()
{
    const QSize iconSize(64, 64);
    // The document status is shown as a pixmap in the status bar, at its own size.
    const QSize statusSize(24, 24);
    // The wordmark is the one entry with a grid that is not square; paintDravikLogo's coordinates
    // depend on 128 by 32.
    const QSize logoSize(128, 32);
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. In each row the second size is the grid the paint function draws on: the two status
    // icons pair 24 by 24 with a 64 by 64 grid, while the other rows give the same size twice.
    static const std::vector<IconDefinition> definitions = {
        {applicationIconFileName, iconSize, iconSize, paintAppIcon},
        {QStringLiteral("DravikLogo.png"), logoSize, logoSize, paintDravikLogo},
        // Devices and acquisition
        {QStringLiteral("Connect.png"), iconSize, iconSize, paintConnect},
        {QStringLiteral("Disconnect.png"), iconSize, iconSize, paintDisconnect},
        {QStringLiteral("Watching.png"), iconSize, iconSize, paintWatching},
        {QStringLiteral("Power.png"), iconSize, iconSize, paintPowerOn},
        {QStringLiteral("PowerOFF.png"), iconSize, iconSize, paintPowerOff},
        {QStringLiteral("Refresh.png"), iconSize, iconSize, paintRefresh},
        {QStringLiteral("Tools.png"), iconSize, iconSize, paintTools},
        {QStringLiteral("Clean.png"), iconSize, iconSize, paintClean},
        {QStringLiteral("Start.png"), iconSize, iconSize, paintStart},
        {QStringLiteral("Stop.png"), iconSize, iconSize, paintStop},
        {QStringLiteral("Master.png"), iconSize, iconSize, paintMaster},
        {QStringLiteral("MenuList.png"), iconSize, iconSize, paintMenuList},
        {QStringLiteral("SettingsFromFile.png"), iconSize, iconSize, paintSettingsFromFile},
        {QStringLiteral("Calibrate2.png"), iconSize, iconSize, paintCalibrate},
        {QStringLiteral("FullScreen-02.png"), iconSize, iconSize, paintFullScreen},
        {QStringLiteral("ToLeft.png"), iconSize, iconSize, paintToLeft},
        {QStringLiteral("ToRight.png"), iconSize, iconSize, paintToRight},
        {QStringLiteral("ToLeft-2.png"), iconSize, iconSize, paintToLeft2},
        {QStringLiteral("ToRight-2.png"), iconSize, iconSize, paintToRight2},
        {QStringLiteral("BackgroundColor.png"), iconSize, iconSize, paintBackgroundColor},
        // Files and windows
        {QStringLiteral("Open-2.png"), iconSize, iconSize, paintOpen},
        {QStringLiteral("Save-2.png"), iconSize, iconSize, paintSave},
        {QStringLiteral("SaveAs-2.png"), iconSize, iconSize, paintSaveAs},
        {QStringLiteral("Close.png"), iconSize, iconSize, paintClose},
        {QStringLiteral("CloseAll.png"), iconSize, iconSize, paintCloseAll},
        {QStringLiteral("Saved.png"), statusSize, iconSize, paintSaved},
        {QStringLiteral("Warning.png"), statusSize, iconSize, paintWarning},
        {QStringLiteral("Tabs.png"), iconSize, iconSize, paintTabs},
        {QStringLiteral("Tiles.png"), iconSize, iconSize, paintTiles},
        {QStringLiteral("ViewCascade.png"), iconSize, iconSize, paintViewCascade},
        {QStringLiteral("ViewHorizontal.png"), iconSize, iconSize, paintViewHorizontal},
        {QStringLiteral("ViewVertical.png"), iconSize, iconSize, paintViewVertical},
        // Plots and regions
        {QStringLiteral("Spectrum.png"), iconSize, iconSize, paintSpectrum},
        {QStringLiteral("PHA_spectrum.png"), iconSize, iconSize, paintPhaSpectrum},
        {QStringLiteral("FullSpct.png"), iconSize, iconSize, paintFullSpectrum},
        {QStringLiteral("ROI.png"), iconSize, iconSize, paintRoi},
        {QStringLiteral("ROI-2.png"), iconSize, iconSize, paintShortView},
        {QStringLiteral("WR.png"), iconSize, iconSize, paintWorkingRegion},
        {QStringLiteral("ChangeROI.png"), iconSize, iconSize, paintChangeRoi},
        {QStringLiteral("DelROis.png"), iconSize, iconSize, paintDeleteRois},
        {QStringLiteral("Label.png"), iconSize, iconSize, paintLabel},
        {QStringLiteral("FitMethod.png"), iconSize, iconSize, paintFitMethod},
        {QStringLiteral("Grids.png"), iconSize, iconSize, paintGrids},
        {QStringLiteral("Lin.png"), iconSize, iconSize, paintLin},
        {QStringLiteral("Log.png"), iconSize, iconSize, paintLog},
        {QStringLiteral("Sqrt.png"), iconSize, iconSize, paintSqrt},
        {QStringLiteral("Scale-Y.png"), iconSize, iconSize, paintScaleY},
        {QStringLiteral("Scale.png"), iconSize, iconSize, paintScale},
        {QStringLiteral("Scale2.png"), iconSize, iconSize, paintScale2},
        {QStringLiteral("Scale3.png"), iconSize, iconSize, paintScale3},
        {QStringLiteral("ScaleYnorm.png"), iconSize, iconSize, paintScaleYNorm},
        {QStringLiteral("ScaleTime.png"), iconSize, iconSize, paintScaleTime},
    };
    return definitions;
}
