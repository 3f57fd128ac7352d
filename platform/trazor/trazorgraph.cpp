/*
 * Works out what a graph shows from the settings its caller made: ranges, axis transforms, tick
 * styles, font and colours. Nothing is stored here, so an automatic range is fitted to the shown
 * curves anew at each call and follows their changes. The transforms build on those ranges.
 */
#include "trazorgraph.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace trazor {

namespace {

constexpr int kMaxFontSize = 200;
// Margin of an automatic range on each side, as a part of its span.
constexpr double kAutomaticMargin = 0.04;

// The weights add up to 1, so results run from 0 for black to 255 for white.
double luminance(const QColor& c)
{
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
}

} // namespace

QColor drawable(const QColor& colour)
{
    return colour.isValid() ? colour : QColor(Qt::black);
}

// A white and a black end average 127.5, just under the limit, and give white text.
QColor textColourOn(const QColor& top, const QColor& bottom)
{
    const double light = (luminance(drawable(top)) + luminance(drawable(bottom))) / 2.0;
    return light < 128.0 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor curveColour(const CurveStyle& style)
{
    return drawable(style.lineType != 0 ? style.lineColor : style.markerColor);
}

// Null for an unknown id, and nothing is created, unlike curveToChange(). The pointer stays valid
// while other curves come and go, as std::map does not move its entries.
const Curve* GraphState::curve(int id) const
{
    const auto it = curves.find(id);
    return it == curves.end() ? nullptr : &it->second;
}

Curve& GraphState::curveToChange(int id)
{
    return curves[id];
}

Extent GraphState::fittedExtent(bool xAxis) const
{
    Extent extent;
    for (const auto& [id, c] : curves) {
        if (id == roiMarkerCurve || !isShown(id, c))
            continue;
        const Extent& e = xAxis ? c.xExtent() : c.yExtent();
        // A shown curve without a finite value on this axis has no extent to add.
        if (!e.empty) {
            extent.include(e.low);
            extent.include(e.high);
        }
    }
    if (extent.empty) {
        extent.include(0.0);
        extent.include(1.0);
    }
    return extent;
}

Extent GraphState::automaticRange(bool xAxis) const
{
    Extent range = fittedExtent(xAxis);
    const ScaleKind kind = xAxis ? ScaleKind::Linear : scaleKindFromType(yScaleType);
    // A single value has no span to take a margin from, and a logarithmic axis cannot transform a
    // low end of zero or less; both come back as fitted.
    if (range.low == range.high || (kind == ScaleKind::Logarithmic && !(range.low > 0.0)))
        return range;
    // The margin is taken where the axis is linear, so it looks the same on
    // every scale type.
    const AxisTransform transform(kind, range.low, range.high);
    // On a linear axis, 0 to 100 gets a margin of 4 and becomes -4 to 104.
    const double margin = (transform.transformedHigh() - transform.transformedLow()) * kAutomaticMargin;
    range.low = transform.inverse(transform.transformedLow() - margin);
    range.high = transform.inverse(transform.transformedHigh() + margin);
    return range;
}

double GraphState::xLow() const
{
    return xScale.automatic ? automaticRange(true).low : xScale.low;
}

double GraphState::xHigh() const
{
    return xScale.automatic ? automaticRange(true).high : xScale.high;
}

double GraphState::yLow() const
{
    return yScale.automatic ? automaticRange(false).low : yScale.low;
}

double GraphState::yHigh() const
{
    return yScale.automatic ? automaticRange(false).high : yScale.high;
}

// Low and high are asked for separately, so an automatic axis is fitted twice for each transform.
AxisTransform GraphState::xTransform() const
{
    return AxisTransform(ScaleKind::Linear, xLow(), xHigh());
}

AxisTransform GraphState::yTransform() const
{
    return AxisTransform(scaleKindFromType(yScaleType), yLow(), yHigh());
}

double GraphState::shownXFactor() const
{
    // A factor that is zero, negative or not finite counts as 1, since shown values are divided by
    // it.
    if (xAxis.type != 2 || !std::isfinite(xDataFactor) || xDataFactor <= 0.0)
        return 1.0;
    return xDataFactor;
}

TickStyle GraphState::xTickStyle() const
{
    TickStyle style;
    style.precision = xAxis.precision;
    style.factor = shownXFactor();
    style.wholeSteps = xAxis.type == 0;
    return style;
}

TickStyle GraphState::yTickStyle() const
{
    TickStyle style;
    style.precision = yAxis.precision;
    style.wholeSteps = yAxis.type == 0;
    return style;
}

// Size 0 becomes 1, as Qt needs a point size above zero, and 500 becomes 200.
QFont GraphState::font() const
{
    QFont f = QGuiApplication::font();
    f.setPointSize(std::clamp(fontSize, 1, kMaxFontSize));
    return f;
}

QColor GraphState::foreground() const
{
    return textColourOn(backgroundTop, backgroundBottom);
}

} // namespace trazor
