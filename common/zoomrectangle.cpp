#include "common/zoomrectangle.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRect>

void paintZoomRectangle(QPainter& painter, const QRect& corners)
{
    const QRect area = corners.normalized();
    const QBrush previousBrush = painter.brush();
    painter.setPen(QColor(0, 0, 255));
    painter.setBrush(QBrush(QColor(0, 0, 255, 20), Qt::SolidPattern));
    painter.drawRect(QRect(area.topLeft(), area.bottomRight() - QPoint(1, 1)));
    painter.setBrush(previousBrush);
}
