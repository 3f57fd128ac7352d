// Preferences and colours of the live spectrum plot. The preferences are
// read once, when the plot is built; the colours come from the unit widget
// (which keeps them per probe) or from the context menu.
#include "ostrelspectrumplotwidget.h"

#include "ctrazor.h"
#include "qballoontip.h"
#include "timeunits.h"

#include <QSettings>

namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
constexpr int tracerLabelValues = CTrazor::mlValues;

int lineWidthSetting()
{
    return QSettings().value(QStringLiteral("preferences/spectrumplot/spectrum/line/size"), 1).toInt();
}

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
    trazorEngine->setLineAttribute(CTrazor::ltLine, colour, lineWidthSetting(), spectrumCurve);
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
    QSettings settings;
    settings.beginGroup(QStringLiteral("preferences/spectrumplot"));
    // The time unit is not kept: every plot starts in seconds.
    timeUnit = TimeUnits::seconds;
    // Axis modes other than 0 and 1 are kept, and leave that axis as it is.
    xMode = settings.value(QStringLiteral("xScale"), 0).toInt();
    applyXAxisLook(xMode);
    if (xMode == 0 || xMode == 1)
        trazorEngine->setXAxisDataFactor(1.0);
    yMode = settings.value(QStringLiteral("yScale"), 0).toInt();
    applyYAxisLook(yMode);
    settings.endGroup();
    applySettings();
}

void OstrelSpectrumPlotWidget::applySettings()
{
    CTrazor& engine = *trazorEngine;
    QSettings settings;
    settings.beginGroup(QStringLiteral("preferences/spectrumplot"));
    engine.setFontSize(settings.value(QStringLiteral("fontsize"), 10).toInt());
    engine.setFrame(settings.value(QStringLiteral("framedplot"), false).toBool());
    const bool grids = settings.value(QStringLiteral("grids"), false).toBool();
    engine.setXGrids(grids);
    engine.setYGrids(grids);
    engine.setBackground(settings.value(QStringLiteral("backcolor1"), white).value<QColor>(),
                         settings.value(QStringLiteral("backcolor2"), white).value<QColor>());
    markOpaqueWhenBackgroundIs(*this, engine);
    scaleType = settings.value(QStringLiteral("scaleType"), 0).toInt();
    engine.setYScaleType(scaleType);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("preferences/spectrumplot/cursors"));
    const int storedCursorType = settings.value(QStringLiteral("type"), 0).toInt();
    roiSelectionMode = settings.value(QStringLiteral("ROIselectionMode"), 0).toInt();
    zoomMode = settings.value(QStringLiteral("zoomMode"), 0).toInt();
    settings.endGroup();
    applyCursorSettings(storedCursorType);

    settings.beginGroup(QStringLiteral("preferences/spectrumplot/spectrum"));
    const int markerType = settings.value(QStringLiteral("markers/type"), 0).toInt();
    const int markerSize = settings.value(QStringLiteral("markers/size"), 1).toInt();
    const QColor markerColour = settings.value(QStringLiteral("markers/color"), black).value<QColor>();
    const int lineWidth = settings.value(QStringLiteral("line/size"), 1).toInt();
    const QColor lineColour = settings.value(QStringLiteral("line/color"), black).value<QColor>();
    settings.endGroup();
    engine.setMarkerAttribute(markerType, markerColour, markerSize, spectrumCurve);
    engine.setLineAttribute(CTrazor::ltLine, lineColour, lineWidth, spectrumCurve);

    balloon->applyColorsFromSettings();
}

void OstrelSpectrumPlotWidget::applyCursorSettings(int type)
{
    CTrazor& engine = *trazorEngine;
    cursorFollowsMouse = true;
    cursorType = type;
    QSettings settings;
    settings.beginGroup(QStringLiteral("preferences/spectrumplot/cursors"));
    const QColor colour = settings.value(QStringLiteral("color"), red).value<QColor>();
    engine.setROIMarkerCurve(selectionCurve);
    const double angle = settings.value(QStringLiteral("angle"), 0.0).toDouble();
    settings.endGroup();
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
