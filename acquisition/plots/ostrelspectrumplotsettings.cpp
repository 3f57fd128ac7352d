// Preferences and colours of the live spectrum plot. The preferences are
// read once, when the plot is built; the colours come from the unit widget
// (which keeps them per probe) or from the context menu.
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/timeunits.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

namespace {

constexpr int tracerLabelValues = CTrazor::mlValues;

// The cursor type a stored type stands for, and the tracer's marker.
struct CursorLook {
    int cursorType;
    int markerType;
};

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
        return {storedType, CTrazor::mtNone};
    }
}

// A plot on an opaque background paints every one of its pixels, so what
// lies behind it need not be painted first.
void markOpaqueWhenBackgroundIs(QWidget& plot, const CTrazor& engine)
{
    const auto opaque = [](const QColor& colour) { return !colour.isValid() || colour.alpha() == 255; };
    plot.setAttribute(Qt::WA_OpaquePaintEvent, opaque(engine.backgroundTop()) && opaque(engine.backgroundBottom()));
}

} // namespace

void OstrelSpectrumPlotWidget::setDataColor(const QColor& colour)
{
    dataColor = colour;
    trazorEngine->setLineAttribute(CTrazor::ltLine, colour, OstrelSettings::spectrumLineSize.read(), spectrumCurve);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::setBackgroundColor(const QColor& colour)
{
    backgroundColor = colour;
    trazorEngine->setBackground(colour, colour);
    markOpaqueWhenBackgroundIs(*this, *trazorEngine);
    trazorEngine->setTracerColour(colour, 0);
    trazorEngine->setLabelColor(colour, 0.0, 0);
    requestRepaint();
}

void OstrelSpectrumPlotWidget::readScaleSettings()
{
    // The time unit is not kept: every plot starts in seconds.
    timeUnit = TimeUnits::seconds;
    // Axis modes other than 0 and 1 are kept, and leave that axis as it is.
    xMode = OstrelSettings::plotXScale.read();
    applyXAxisLook(xMode);
    if (xMode == 0 || xMode == 1)
        trazorEngine->setXAxisDataFactor(1.0);
    yMode = OstrelSettings::plotYScale.read();
    applyYAxisLook(yMode);
    applySettings();
}

void OstrelSpectrumPlotWidget::applySettings()
{
    CTrazor& engine = *trazorEngine;
    engine.setFontSize(OstrelSettings::plotFontSize.read());
    engine.setFrame(OstrelSettings::plotFramed.read());
    const bool grids = OstrelSettings::plotGrids.read();
    engine.setXGrids(grids);
    engine.setYGrids(grids);
    engine.setBackground(OstrelSettings::plotBackColorTop.read(), OstrelSettings::plotBackColorBottom.read());
    markOpaqueWhenBackgroundIs(*this, engine);
    scaleType = OstrelSettings::plotScaleType.read();
    engine.setYScaleType(scaleType);

    roiSelectionMode = OstrelSettings::roiSelectionMode.read();
    zoomMode = OstrelSettings::zoomMode.read();
    applyCursorSettings(OstrelSettings::cursorType.read());

    engine.setMarkerAttribute(OstrelSettings::spectrumMarkerType.read(), OstrelSettings::spectrumMarkerColor.read(),
                              OstrelSettings::spectrumMarkerSize.read(), spectrumCurve);
    engine.setLineAttribute(CTrazor::ltLine, OstrelSettings::spectrumLineColor.read(),
                            OstrelSettings::spectrumLineSize.read(), spectrumCurve);

    balloon->applyColorsFromSettings();
}

void OstrelSpectrumPlotWidget::applyCursorSettings(int type)
{
    CTrazor& engine = *trazorEngine;
    cursorFollowsMouse = true;
    cursorType = type;
    const QColor colour = OstrelSettings::cursorColor.read();
    engine.setROIMarkerCurve(selectionCurve);
    const double angle = OstrelSettings::cursorAngle.read();
    tracers[0] = true;
    const CursorLook look = cursorLookOf(type);
    cursorType = look.cursorType;
    for (const auto& [index, shown] : tracers) {
        engine.enableTracer(shown, look.markerType, tracerLabelValues, spectrumCurve, index);
        engine.setTracerColour(colour, index);
        engine.setTracerRotationAngle(angle);
    }
    requestRepaint();
}
