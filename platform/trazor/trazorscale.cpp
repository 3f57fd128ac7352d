#include "trazorscale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trazor {

namespace {

// Largest decade exponent handed to pow(10, t), so far-away pixels give
// large finite values rather than infinity.
constexpr double kMaxDecade = 300.0;

double signedSqrt(double v)
{
    return v < 0.0 ? -std::sqrt(-v) : std::sqrt(v);
}

// Widens a zero-wide transformed range around its value.
void widenIfEmpty(double& low, double& high)
{
    if (low != high)
        return;
    const double half = low == 0.0 ? 0.5 : std::fabs(low) * 0.05;
    low -= half;
    high += half;
}

// On the logarithmic scale a low end at or below 0 is floored: half a count
// below a top above 5, else a tenth of the top; a whole range at or below 0
// shows 0.1 to 1.
void floorLogarithmicRange(double& low, double& high)
{
    const bool reversed = low > high;
    if (reversed)
        std::swap(low, high);
    if (!(high > 0.0))
        high = 1.0;
    if (!(low > 0.0))
        low = high > 5.0 ? 0.5 : high / 10.0;
    if (reversed)
        std::swap(low, high);
}

} // namespace

ScaleKind scaleKindFromType(int type)
{
    switch (type) {
    case 1:
        return ScaleKind::Logarithmic;
    case 2:
        return ScaleKind::SquareRoot;
    default:
        return ScaleKind::Linear;
    }
}

AxisTransform::AxisTransform(ScaleKind kind, double low, double high) : kind_(kind)
{
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0.0;
        high = 1.0;
    }
    if (kind_ == ScaleKind::Logarithmic)
        floorLogarithmicRange(low, high);
    switch (kind_) {
    case ScaleKind::Logarithmic:
        low_ = std::log10(low);
        high_ = std::log10(high);
        break;
    case ScaleKind::SquareRoot:
        low_ = signedSqrt(low);
        high_ = signedSqrt(high);
        break;
    case ScaleKind::Linear:
        low_ = low;
        high_ = high;
        break;
    }
    widenIfEmpty(low_, high_);
    if (!std::isfinite(high_ - low_)) {
        low_ = 0.0;
        high_ = 1.0;
    }
}

double AxisTransform::forward(double value) const
{
    switch (kind_) {
    case ScaleKind::Logarithmic:
        if (value > 0.0)
            return std::log10(value);
        return std::min(low_, high_) - 1.0;
    case ScaleKind::SquareRoot:
        return signedSqrt(value);
    case ScaleKind::Linear:
        break;
    }
    return value;
}

double AxisTransform::inverse(double transformed) const
{
    switch (kind_) {
    case ScaleKind::Logarithmic:
        return std::pow(10.0, std::clamp(transformed, -kMaxDecade, kMaxDecade));
    case ScaleKind::SquareRoot:
        return transformed < 0.0 ? -transformed * transformed : transformed * transformed;
    case ScaleKind::Linear:
        break;
    }
    return transformed;
}

AxisMapping::AxisMapping(const AxisTransform& transform, double lowPixel, double highPixel)
    : transform_(transform), lowPixel_(lowPixel), highPixel_(highPixel == lowPixel ? lowPixel + 1.0 : highPixel)
{
    scale_ = (highPixel_ - lowPixel_) / (transform_.transformedHigh() - transform_.transformedLow());
}

double AxisMapping::toValue(double pixel) const
{
    return transform_.inverse(transform_.transformedLow() + (pixel - lowPixel_) / scale_);
}

} // namespace trazor
