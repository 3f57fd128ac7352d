#pragma once

class QPainter;
class QRect;

// Draws the zoom rectangle that a plot shows while the user drags it: the
// rectangle between its two corners (in either order) with its right and
// bottom edges one pixel in, a blue outline and a faint blue fill. The
// painter's brush is restored afterwards; its pen is left blue.
void paintZoomRectangle(QPainter& painter, const QRect& corners);
