// Preferences and colours of the live spectrum plot. The preferences are
// read once, when the plot is built; the colours come from the unit widget
// (which keeps them per probe) or from the context menu.
#include "acquisition/plots/ostrelspectrumplotwidget.h"

#include "acquisition/plots/ostrelsettings.h"
#include "common/spectrumplotlook.h"
#include "common/timeunits.h"
#include "common/widgets/qballoontip.h"
#include "trazor/ctrazor.h"

namespace {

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
    scaleType = SpectrumPlotLook::applyFrame(engine);
    engine.setBackground(OstrelSettings::plotBackColorTop.read(), OstrelSettings::plotBackColorBottom.read());
    markOpaqueWhenBackgroundIs(*this, engine);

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
    cursorFollowsMouse = true;
    cursorType = SpectrumPlotLook::applyCursor(*trazorEngine, type, tracers, spectrumCurve, selectionCurve);
    requestRepaint();
}
