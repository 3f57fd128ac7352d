#pragma once

#include <QColor>

class CTrazor;
class QBalloonTip;

// The look of the analysis plot's curves and the colours that its context
// menu lets the user choose.
namespace PlotLook {

// Markers and lines of every curve from the preferences: the spectrum and
// the fit curves as preferred; the ROI counts (plain line, width 1), ROI
// background (plain line, width 2), the ROI being drawn (filled, width 1) in
// their preferred colours without markers; the centroid markers as vertical
// lines of size 2 in the centroid colour with their custom labels and no line.
void applyCurveStyles(CTrazor& engine);

} // namespace PlotLook

// The colours that the context menu offers, each stored in the preferences
// and shown at once.
enum class PlotColor {
    Roi,               // "preferences/spectrumplot/roi/color": the line of the ROI counts
    RoiBackground,     // "preferences/spectrumplot/roi/backColor": the ROI background lines
    BalloonText,       // the ROI info balloon's text
    BalloonBackground, // the ROI info balloon's background
    Background,        // "preferences/spectrumplot/backcolor": the plot's background
};

namespace PlotColors {

// What the colour dialog starts from: the curve's line colour for the two ROI
// colours, the stored value for the others.
QColor current(PlotColor which, const CTrazor& engine, const QBalloonTip& balloon);

// Stores the colour and shows it: the ROI lines as plain lines (width 1 for
// the counts, 2 for the background), the balloon's colours read anew, and
// for the background the engine's background, the spectrum line as a plain
// line in the colour that contrasts with it (black on light, white on dark,
// at the preferred spectrum line width) and the tracer and label colours in
// the colour itself. Returns true for the ROI colours, which every other
// plot takes from the preferences too.
bool apply(PlotColor which, const QColor& colour, CTrazor& engine, QBalloonTip& balloon);

} // namespace PlotColors
