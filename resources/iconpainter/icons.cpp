#include "icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void paintAppIcon(QPainter& p, int s)
{
    // A detector probe: a rounded body with a window, and a pulse above it.
    p.setPen(QPen(QColor(30, 60, 120), s / 16.0));
    p.setBrush(QColor(70, 130, 200));
    p.drawRoundedRect(QRectF(s * 0.3, s * 0.35, s * 0.4, s * 0.55), s * 0.08, s * 0.08);
    p.setBrush(QColor(250, 220, 90));
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.09, s * 0.09);
    QPainterPath pulse;
    pulse.moveTo(s * 0.1, s * 0.22);
    pulse.lineTo(s * 0.35, s * 0.22);
    pulse.lineTo(s * 0.45, s * 0.05);
    pulse.lineTo(s * 0.55, s * 0.3);
    pulse.lineTo(s * 0.62, s * 0.22);
    pulse.lineTo(s * 0.9, s * 0.22);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 40, 40), s / 20.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(pulse);
}

} // namespace

const std::vector<IconDefinition>& iconDefinitions()
{
    static const std::vector<IconDefinition> definitions = {
        {QStringLiteral("appicon.png"), 64, paintAppIcon},
    };
    return definitions;
}
