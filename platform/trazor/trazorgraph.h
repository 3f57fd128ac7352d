#pragma once

#include "trazorcurve.h"
#include "trazorscale.h"
#include "trazorticks.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <limits>
#include <map>

namespace trazor {

struct AxisSettings {
    QString title;
    int precision = -1;
    int type = 0;
};

// A scale as the caller set it, or automatic.
struct ScaleSetting {
    bool automatic = true;
    double low = 0.0;
    double high = 1.0;
};

struct TracerState {
    bool enabled = false;
    int markerType = 0;
    int labelKind = 0;
    int curve = -1;
    QColor colour = Qt::red;
    double x = std::numeric_limits<double>::quiet_NaN(); // NaN until placed
};

struct VerticalLineState {
    bool shown = false;
    double x = 0.0;
    QColor colour = Qt::black;
};

struct LabelFill {
    QColor colour = Qt::white;
    double transparency = 0.0;
};

struct TextLabel {
    double x = 0.0;
    double y = 0.0;
    QString text;
    bool ownFill = false;
    LabelFill fill;
};

// Everything the caller set on one graph.
struct GraphState {
    std::map<int, Curve> curves;
    ScaleSetting xScale;
    ScaleSetting yScale;
    int yScaleType = 0;
    AxisSettings xAxis;
    AxisSettings yAxis;
    double xDataFactor = 1.0;
    QColor backgroundTop = Qt::white;
    QColor backgroundBottom = Qt::white;
    int fontSize = 10;
    bool frame = false;
    bool xGrids = false;
    bool yGrids = false;
    LabelFill labelFill;
    std::array<VerticalLineState, 2> verticalLines;
    std::map<int, TextLabel> labels;
    int nextLabelId = 1;
    std::map<int, TracerState> tracers;
    double tracerAngle = 0.0;
    int roiMarkerCurve = -1;

    const Curve* curve(int id) const;
    // The curve, made with the default look when it does not exist yet.
    Curve& curveToChange(int id);
    // A curve that is drawn and takes part in scales and searches.
    bool isShown(int id, const Curve& curve) const { return !curve.style.hidden && !curve.isEmpty() && id >= 0; }

    // Shown ranges: as set, or fitted to the shown curves (without the ROI
    // marker curve) with a small margin so points at the ends show whole;
    // [0, 1] when nothing is there to fit.
    double xLow() const;
    double xHigh() const;
    double yLow() const;
    double yHigh() const;
    AxisTransform xTransform() const;
    AxisTransform yTransform() const;

    TickStyle xTickStyle() const;
    TickStyle yTickStyle() const;
    // Divisor of the shown x values: the data factor on the time axis, else 1.
    double shownXFactor() const;

    QFont font() const;
    // Axis and text colour: black on a light background, white on a dark one.
    QColor foreground() const;

private:
    Extent fittedExtent(bool xAxis) const;
    Extent automaticRange(bool xAxis) const;
};

// A colour as drawn: an invalid colour draws black.
QColor drawable(const QColor& colour);

// Black on a light background, white on a dark one (the mean of the two).
QColor textColourOn(const QColor& top, const QColor& bottom);

// The colour a curve is seen in: its line colour, or its marker colour when
// it has no line.
QColor curveColour(const CurveStyle& style);

} // namespace trazor
