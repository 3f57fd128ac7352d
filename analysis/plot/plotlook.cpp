/*
 * Turns the stored preferences into the look of the plot's curves, and reads and changes the
 * colours offered in the context menu. applyCurveStyles styles the engine's curves in one pass.
 * The colour functions handle one colour at a time: a change is stored as a preference and shown
 * on the given engine or balloon at once. The result of apply tells the caller whether the other
 * plots have to take the colour too, which they can do from the preferences because it has been
 * written by then.
 */
#include "analysis/plot/plotlook.h"

#include "analysis/plot/analyzersettings.h"
#include "analysis/plot/plotcurveids.h"
#include "common/reportstyle.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

namespace {

constexpr int cursorTracer = 0;

} // namespace

namespace PlotLook {

void applyCurveStyles(CTrazor& engine)
{
    namespace S = AnalyzerSettings;
    using namespace PlotCurve;
    engine.setMarkerAttribute(S::spectrumMarkerType.read(), S::spectrumMarkerColor.read(),
                              S::spectrumMarkerSize.read(), spectrum);
    engine.setLineAttribute(S::spectrumLineType.read(), S::spectrumLineColor.read(), S::spectrumLineSize.read(),
                            spectrum);
    engine.setMarkerAttribute(S::fitMarkerType.read(), S::fitMarkerColor.read(), S::fitMarkerSize.read(), fit);
    engine.setLineAttribute(S::fitLineType.read(), S::fitLineColor.read(), S::fitLineSize.read(), fit);

    // The line widths here, 1 for the counts and 2 for the background, are repeated in
    // PlotColors::apply. Change them together, or picking a colour would also change the width.
    engine.setLineAttribute(CTrazor::ltLine, S::roiColor.read(), 1, roiCounts);
    engine.setMarkerAttribute(CTrazor::mtNone, Qt::blue, 1, roiCounts);
    engine.setMarkerAttribute(CTrazor::mtNone, Qt::white, 1, roiBackground);
    engine.setLineAttribute(CTrazor::ltLine, S::roiBackColor.read(), 2, roiBackground);
    engine.setLineAttribute(CTrazor::ltFilled, S::roiSelectionColor.read(), 1, drawnRoi);
    engine.setMarkerAttribute(CTrazor::mtNone, Qt::blue, 1, drawnRoi);
    // The centroid curve has no connecting line: each point appears only as a vertical marker with
    // its own label.
    engine.setLineAttribute(CTrazor::ltNone, Qt::white, 0, centroids);
    engine.setMarkerAttribute(CTrazor::mtVerticalLine, S::roiCentroidColor.read(), 2, centroids);
    engine.setMarkerLabel(CTrazor::mlCustom, centroids);
}

} // namespace PlotLook

namespace PlotColors {

QColor current(PlotColor which, const CTrazor& engine, const QBalloonTip& balloon)
{
    // The ROI colours come from the engine, so they are what this plot shows now, while the
    // balloon and background colours come from what is stored.
    switch (which) {
    case PlotColor::Roi:
        return engine.lineColor(PlotCurve::roiCounts);
    case PlotColor::RoiBackground:
        return engine.lineColor(PlotCurve::roiBackground);
    case PlotColor::BalloonText:
        return balloon.storedTextColor();
    case PlotColor::BalloonBackground:
        return balloon.storedBackColor();
    // Leaves the switch for the return below, which also gives a value outside the enumerators a
    // defined result.
    case PlotColor::Background:
        break;
    }
    return AnalyzerSettings::plotBackColor.read();
}

bool apply(PlotColor which, const QColor& colour, CTrazor& engine, QBalloonTip& balloon)
{
    switch (which) {
    case PlotColor::Roi:
        AnalyzerSettings::roiColor.write(colour);
        engine.setLineAttribute(CTrazor::ltLine, colour, 1, PlotCurve::roiCounts);
        return true;
    case PlotColor::RoiBackground:
        AnalyzerSettings::roiBackColor.write(colour);
        engine.setLineAttribute(CTrazor::ltLine, colour, 2, PlotCurve::roiBackground);
        return true;
    case PlotColor::BalloonText:
        balloon.storeTextColor(colour);
        // The balloon takes its colours from the settings, so the new one has to be stored first.
        balloon.applyColorsFromSettings();
        return false;
    case PlotColor::BalloonBackground:
        balloon.storeBackColor(colour);
        balloon.applyColorsFromSettings();
        return false;
    case PlotColor::Background:
        break;
    }
    AnalyzerSettings::plotBackColor.write(colour);
    engine.setBackground(colour, colour);
    // Only the width comes from the preferences. The plain type and contrasting colour are not
    // stored, so the next applyCurveStyles brings back the preferred spectrum line.
    engine.setLineAttribute(CTrazor::ltLine, contrastTextColor(colour), AnalyzerSettings::spectrumLineSize.read(),
                            PlotCurve::spectrum);
    engine.setTracerColour(colour, cursorTracer);
    engine.setLabelColor(colour, 0.0);
    return false;
}

} // namespace PlotColors
