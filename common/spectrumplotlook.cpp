/*
 * Copies the stored plot preferences into a plot engine. applyCursor turns the stored type into a
 * marker through cursorLookOf before it sets up the tracers, and both apply functions return the
 * type they used for the caller to go on with.
 */
#include "common/spectrumplotlook.h"

#include "common/sharedsettings.h"
#include "trazor/ctrazor.h"

namespace SpectrumPlotLook {

int applyFrame(CTrazor& engine)
{
    engine.setFontSize(SharedSettings::plotFontSize.read());
    engine.setFrame(SharedSettings::plotFramed.read());
    const bool grids = SharedSettings::plotGrids.read();
    engine.setXGrids(grids);
    engine.setYGrids(grids);
    const int scaleType = SharedSettings::plotScaleType.read();
    engine.setYScaleType(scaleType);
    return scaleType;
}

CursorLook cursorLookOf(int storedType)
{
    switch (storedType) {
    case 0:
    case 3:
        return {3, CTrazor::mtVerticalLine};
    case 1:
        return {1, CTrazor::mtCross};
    case 2:
        return {2, CTrazor::mtSquare};
    case 4:
        return {4, CTrazor::mtHorizontalLine};
    case 5:
        return {5, CTrazor::mtCrossHair};
    default:
        // An unknown type keeps its number but gets no marker: 9 gives {9, mtNone}.
        return {storedType, CTrazor::mtNone};
    }
}

int applyCursor(CTrazor& engine, int storedType, std::map<int, bool>& tracers, int spectrumCurve,
                int selectionCurve)
{
    const QColor colour = SharedSettings::cursorColor.read();
    const double angle = SharedSettings::cursorAngle.read();
    engine.setROIMarkerCurve(selectionCurve);
    // The map is the caller's, so tracer 0 stays switched on in it after the call, and the loop
    // below has at least one entry to set up.
    tracers[0] = true;
    const CursorLook look = cursorLookOf(storedType);
    for (const auto& [tracer, on] : tracers) {
        engine.enableTracer(on, look.markerType, CTrazor::mlValues, spectrumCurve, tracer);
        engine.setTracerColour(colour, tracer);
    }
    engine.setTracerRotationAngle(angle);
    return look.cursorType;
}

} // namespace SpectrumPlotLook
