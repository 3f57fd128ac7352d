#pragma once

#include "common/plotunits.h"
#include "analysis/roi/roirecord.h"

#include <QColor>
#include <QCoreApplication>
#include <QString>

// The texts of the ROI info balloon of the analysis plot.
//
// The title is plain text: "ROI-n", then ": " and the label when the ROI has
// one. The body is HTML in the text colour: the block "ROI info:" with the
// limits (channels, or times on the time axis), the net integral and the
// background, each "value ± uncertainty cnts"; and, when a fit is present
// (reduced chi-square above 0), the block "Fitted data:" with the centroid
// and width (in channels, or in the time unit on the time axis), the area in
// counts and the reduced chi-square. Values are right-aligned in 10
// characters with 3 decimals (the centroid in channels with 2). The body
// holds no text of the ROI's own (its label is only in the title), so no
// outside text goes into the HTML.
class RoiInfo {
    Q_DECLARE_TR_FUNCTIONS(RoiInfo)

public:
    static QString title(const RoiRecord& roi, int index);
    static QString html(const RoiRecord& roi, const PlotUnits& units, const QColor& textColor);
};
