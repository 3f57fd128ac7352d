#pragma once

// The palette and the drawing pieces the icons are built from. Every piece
// draws in the coordinates of a 64 x 64 icon; strokes are wide enough to stay
// readable when an icon is shown at 16 px.

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

namespace IconPalette {
QColor ink();        // outlines, axes, text strokes
QColor paper();      // window bodies, pages
QColor blue();       // data, arrows, selections
QColor lightBlue();  // title bars, filled spectra
QColor darkBlue();   // the wordmark
QColor green();      // "on", "good", connected
QColor red();        // "off", "remove", fitted curves
QColor amber();      // regions, folders, rulers
QColor yellow();     // warnings, highlights
QColor grey();       // metal, inactive parts
QColor lightGrey();  // grids, inactive tabs
} // namespace IconPalette

namespace IconShapes {

constexpr qreal outlineWidth = 3.0;

// A pen with round caps and joins.
QPen strokePen(const QColor& colour, qreal width = outlineWidth);
// Sets the painter to fill with the colour and outline in ink.
void setOutlined(QPainter& p, const QColor& fill, qreal width = outlineWidth);

// A straight arrow with a filled head at `to`.
void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 5.0);
// A straight arrow with filled heads at both ends.
void drawDoubleArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 5.0);
// A circular arrow around `centre`; angles in degrees, counter-clockwise
// from three o'clock as in QPainter::drawArc. The head sits at the end.
void drawArcArrow(QPainter& p, QPointF centre, qreal radius, qreal startAngle, qreal spanAngle,
                  const QColor& colour, qreal width = 5.0);

// A program window: outlined frame, a title bar in `titleBar`, white body.
void drawWindow(QPainter& p, const QRectF& frame, const QColor& titleBar);
// A blank page with a folded top-right corner.
void drawPage(QPainter& p, const QRectF& page);
// The same page with a few lines of text.
void drawDocument(QPainter& p, const QRectF& page);
// A red disc with a white cross: "close" or "remove".
void drawCrossBadge(QPainter& p, QPointF centre, qreal radius);
// A floppy disk: "save".
void drawFloppy(QPainter& p, const QRectF& body);

// The axes of a plot: a vertical and a horizontal line meeting at the
// bottom-left of `area`.
void drawAxes(QPainter& p, const QRectF& area);
// Tick marks along the left edge of `area` at the given fractions of its
// height (0 bottom, 1 top).
void drawVerticalTicks(QPainter& p, const QRectF& area, const std::vector<qreal>& fractions, qreal length);
// The graph of `f` over [0, 1] (values 0 to 1) drawn into `area`.
QPainterPath graphPath(const QRectF& area, const std::function<qreal(qreal)>& f, int samples = 48);
// The same graph closed down to the bottom of `area`, for a filled spectrum.
QPainterPath filledGraphPath(const QRectF& area, const std::function<qreal(qreal)>& f, int samples = 48);
// A Gaussian peak of height 1 at `centre` with standard deviation `width`.
qreal peak(qreal x, qreal centre, qreal width);
// A typical spectrum on [0, 1]: falling background, a tall peak and a small one.
qreal spectrumShape(qreal x);
// A filled spectrum in the area, blue outline over light blue.
void drawSpectrum(QPainter& p, const QRectF& area);
// Square brackets from `left` to `right` that mark a region of interest.
void drawRegionBrackets(QPainter& p, qreal left, qreal right, qreal top, qreal bottom, const QColor& colour);
// A ruler with tick marks: lying along the width of `body` or standing up its height.
void drawRuler(QPainter& p, const QRectF& body, Qt::Orientation orientation);
// The power symbol: a ring open at the top with a bar through the opening.
void drawPowerSymbol(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal width);

} // namespace IconShapes
