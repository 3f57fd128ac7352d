#pragma once

#include <QRect>

class CTrazor;
class QPainter;
class QPoint;
class QWidget;

// Draws the zoom rectangle that a plot shows while the user drags it: the
// rectangle between its two corners (in either order) with its right and
// bottom edges one pixel in, a blue outline and a faint blue fill. The
// painter's brush is restored afterwards; its pen is left blue.
void paintZoomRectangle(QPainter& painter, const QRect& corners);

// The zoom rectangle that the user of a plot drags with the mouse, in the
// plot widget's pixels: its first corner where the drag started, its second
// where the mouse is now. While the drag lasts the widget shows the cross
// cursor, and each move lets the engine draw its cached plot under the
// rectangle (CTrazor::setIsNotNew); the widget repaints itself.
class ZoomRectangle {
public:
    // The rectangle in the engine's data units, the low end of each axis
    // first.
    struct DataArea {
        double x0 = 0.0;
        double x1 = 0.0;
        double y0 = 0.0;
        double y1 = 0.0;
    };

    bool isActive() const { return active; }
    // Both corners while the drag lasts; the null rectangle after finish().
    const QRect& corners() const { return rect; }

    // Starts a drag with both corners at pos.
    void start(QWidget& widget, CTrazor& engine, const QPoint& pos);
    // Moves the second corner to pos.
    void moveTo(CTrazor& engine, const QPoint& pos);
    // Ends the drag and gives the area the rectangle covers; the widget's
    // own cursor is back.
    DataArea finish(QWidget& widget, const CTrazor& engine);
    // Ends the drag without an area; the corners stay as they were.
    void cancel(QWidget& widget);
    // paintZoomRectangle while the drag lasts.
    void paint(QPainter& painter) const;

private:
    bool active = false;
    QRect rect;
};
