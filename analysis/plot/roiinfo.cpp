/*
 * Builds the title and the HTML body of the balloon from one ROI record. The body grows in order:
 * the limits and statistics first, then the fitted values when there is a fit. The units decide
 * once, near the top, whether positions appear as channels or times, and each piece of text is
 * wrapped in the same colour.
 */
#include "analysis/plot/roiinfo.h"

namespace {

// The width of 10 is a minimum: 12.5 becomes four spaces and "12.500", while a longer number takes
// the room it needs and is not cut.
QString valueWithUncertainty(double value, double uncertainty, const QString& unit)
{
    return QStringLiteral("%1 &plusmn; %2 %3").arg(value, 10, 'f', 3).arg(uncertainty, 10, 'f', 3).arg(unit);
}

// The shortest of fixed or exponent notation with 6 significant digits.
QString shortest(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

QString RoiInfo::title(const RoiRecord& roi, int index)
{
    // The index counts from 0 but the title from 1, so index 0 reads "ROI-1".
    QString text = QStringLiteral("ROI-%1").arg(index + 1);
    if (!roi.label.isEmpty())
        text += QStringLiteral(": ") + roi.label;
    return text;
}

QString RoiInfo::html(const RoiRecord& roi, const PlotUnits& units, const QColor& textColor)
{
    const QString colour = textColor.name();
    const auto coloured = [&colour](const QString& text) {
        // Both texts go in by one arg call, which replaces the two places at once, so a "%1"
        // inside the text would stay as it is.
        return QStringLiteral("<font color=\"%1\">%2</font>").arg(colour, text);
    };
    const bool time = units.xMode == 1;
    const QString unit = time ? PlotUnits::timeUnitName(units.timeUnit) : QStringLiteral("chn");
    const QString counts = QStringLiteral("cnts");

    // Times are shortened to 6 significant digits, so 1234.5678 shows as 1234.57; channels are
    // whole numbers and appear in full.
    const QString limits =
        time ? shortest(units.channelToTime(roi.startChannel)) + QStringLiteral(" - ") +
                   shortest(units.channelToTime(roi.endChannel))
             : QString::number(roi.startChannel) + QStringLiteral(" - ") + QString::number(roi.endChannel);
    QString text = QStringLiteral("<h4>") + coloured(tr("ROI info:")) + QStringLiteral("</h4>") +
                   coloured(tr("Limits:") + QLatin1Char(' ') + limits + QLatin1Char(' ') + unit) +
                   QStringLiteral("<br>") +
                   coloured(tr("Integral:") + QLatin1Char(' ') +
                            valueWithUncertainty(roi.integral, roi.integralUncertainty, counts)) +
                   QStringLiteral("<br>") +
                   coloured(tr("Background:") + QLatin1Char(' ') +
                            valueWithUncertainty(roi.background, roi.backgroundUncertainty, counts));
    // Written as a negated comparison so that a NaN chi-square also ends here, as every comparison
    // with NaN is false.
    if (!(roi.reducedChiSquare > 0.0))
        return text;

    const QString centroid =
        time ? valueWithUncertainty(units.channelToTime(roi.fitCentroid),
                                    units.channelToTime(roi.fitCentroidUncertainty), unit)
             : QStringLiteral("%1 &plusmn; %2 chn")
                   .arg(roi.fitCentroid, 10, 'f', 2)
                   .arg(roi.fitCentroidUncertainty, 10, 'f', 2);
    const QString width = time ? valueWithUncertainty(units.channelToTime(roi.fitWidth),
                                                      units.channelToTime(roi.fitWidthUncertainty), unit)
                               : valueWithUncertainty(roi.fitWidth, roi.fitWidthUncertainty, unit);
    text += QStringLiteral("<h4>") + coloured(tr("Fitted data:")) + QStringLiteral("</h4>") +
            coloured(tr("Centroid:") + QLatin1Char(' ') + centroid) + QStringLiteral("<br>") +
            coloured(tr("Width:") + QLatin1Char(' ') + width) + QStringLiteral("<br>") +
            coloured(tr("Area:") + QLatin1Char(' ') +
                     valueWithUncertainty(roi.fitArea, roi.fitAreaUncertainty, counts)) +
            QStringLiteral("<br>") +
            coloured(tr("Reduced") + QStringLiteral(" &chi;<sup>2</sup>:") + QLatin1Char(' ') +
                     shortest(roi.reducedChiSquare));
    return text;
}
