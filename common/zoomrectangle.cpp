/*
 * Turns a mouse drag into an area in data units and draws the rectangle meanwhile. start puts both
 * corners at one point and moveTo shifts only the second, so the rectangle may stay inverted until
 * paintZoomRectangle normalizes it or finish sorts the converted values. paint draws nothing
 * unless a drag is active.
 */
#include "common/zoomrectangle.h"

#include "trazor/ctrazor.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QWidget>

#include <algorithm>

void paintZoomRectangle(QPainter& painter, const QRect& corners)
{
    const QRect area = corners.normalized();
    const QBrush previousBrush = painter.brush();
    painter.setPen(QColor(0, 0, 255));
    painter.setBrush(QBrush(QColor(0, 0, 255, 20), Qt::SolidPattern));
    painter.drawRect(QRect(area.topLeft(), area.bottomRight() - QPoint(1, 1)));
    painter.setBrush(previousBrush);
}

void ZoomRectangle::start(QWidget& widget, CTrazor& engine, const QPoint& pos)
{
    widget.setCursor(Qt::CrossCursor);
    active = true;
    rect = QRect(pos, pos);
    engine.setIsNotNew();
}

void ZoomRectangle::moveTo(CTrazor& engine, const QPoint& pos)
{
    rect.setBottomRight(pos);
    engine.setIsNotNew();
}

ZoomRectangle::DataArea ZoomRectangle::finish(QWidget& widget, const CTrazor& engine)
{
    const double xa = engine.WC2DCx(rect.left());
    const double ya = engine.WC2DCy(rect.top());
    const double xb = engine.WC2DCx(rect.right());
    const double yb = engine.WC2DCy(rect.bottom());
    // The corners are converted above, before this reset wipes them.
    rect = QRect();
    active = false;
    widget.unsetCursor();
    // Sorted after the conversion, since either the drag's direction or the axis's may swap the
    // ends.
    return {std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb)};
}

void ZoomRectangle::cancel(QWidget& widget)
{
    active = false;
    widget.unsetCursor();
}

void ZoomRectangle::paint(QPainter& painter) const
{
    if (active)
        paintZoomRectangle(painter, rect);
}
