#include "trazorticks.h"

#include <algorithm>
#include <cmath>

namespace trazor {

namespace {

constexpr int kMaxTicks = 200;
constexpr int kMaxDecimals = 12;

double magnitudeOf(double value)
{
    return std::pow(10.0, std::floor(std::log10(value)));
}

// The smallest step of 1, 2 or 5 times a power of ten that is >= raw.
double niceStepAtLeast(double raw)
{
    const double magnitude = magnitudeOf(raw);
    const double mantissa = raw / magnitude;
    if (mantissa <= 1.0 + 1e-9)
        return magnitude;
    if (mantissa <= 2.0 + 1e-9)
        return 2.0 * magnitude;
    if (mantissa <= 5.0 + 1e-9)
        return 5.0 * magnitude;
    return 10.0 * magnitude;
}

double nextNiceStep(double step)
{
    return niceStepAtLeast(step * 1.5);
}

int decimalsForStep(double step)
{
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, kMaxDecimals);
}

QString labelFor(double shownValue, double step, const TickStyle& style)
{
    if (style.precision >= 0)
        return QString::number(shownValue, 'f', std::min(style.precision, kMaxDecimals));
    if (std::fabs(shownValue) >= 1e9)
        return QString::number(shownValue, 'g', 6);
    return QString::number(shownValue, 'f', decimalsForStep(step));
}

// Ticks at the multiples of step (in shown units) inside [low, high].
QVector<Tick> multiplesOf(double step, double low, double high, const AxisMapping& mapping, const TickStyle& style)
{
    QVector<Tick> ticks;
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > kMaxTicks)
        return ticks;
    for (double k = first; k <= last; k += 1.0) {
        double shown = k * step;
        if (std::fabs(shown) < step * 1e-6)
            shown = 0.0;
        const double value = shown * style.factor;
        ticks.append({value, mapping.toPixel(value), labelFor(shown, step, style)});
    }
    return ticks;
}

// True when neighbouring labels keep the gap between them.
bool labelsFit(const QVector<Tick>& ticks, double gap, const std::function<double(const QString&)>& labelExtent)
{
    for (int i = 1; i < ticks.size(); ++i) {
        const double distance = std::fabs(ticks[i].pixel - ticks[i - 1].pixel);
        const double needed = (labelExtent(ticks[i].label) + labelExtent(ticks[i - 1].label)) / 2.0 + gap;
        if (distance < needed)
            return false;
    }
    return true;
}

// Keeps, from the low pixel end on, only ticks whose labels do not overlap
// the last one kept.
QVector<Tick> thinned(QVector<Tick> ticks, double gap, const std::function<double(const QString&)>& labelExtent)
{
    std::sort(ticks.begin(), ticks.end(), [](const Tick& a, const Tick& b) { return a.pixel < b.pixel; });
    QVector<Tick> kept;
    for (const Tick& tick : ticks) {
        if (!kept.isEmpty()) {
            const double distance = tick.pixel - kept.last().pixel;
            const double needed = (labelExtent(tick.label) + labelExtent(kept.last().label)) / 2.0 + gap;
            if (distance < needed)
                continue;
        }
        kept.append(tick);
    }
    return kept;
}

double firstStep(double span, double pixelLength, double minSpacing, const TickStyle& style)
{
    const double target = std::max(1.0, pixelLength / std::max(1.0, minSpacing));
    double step = niceStepAtLeast(span / target);
    if (style.wholeSteps)
        step = std::max(step, 1.0);
    if (style.precision >= 0)
        step = std::max(step, niceStepAtLeast(std::pow(10.0, -std::min(style.precision, kMaxDecimals))));
    return step;
}

QVector<Tick> linearTicks(const AxisMapping& mapping, const TickStyle& style, double minSpacing, double gap,
                          const std::function<double(const QString&)>& labelExtent)
{
    const AxisTransform& transform = mapping.transform();
    const double a = transform.valueLow() / style.factor;
    const double b = transform.valueHigh() / style.factor;
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    const double span = high - low;
    const double pixelLength = std::fabs(mapping.highPixel() - mapping.lowPixel());
    if (!(span > 0.0) || !std::isfinite(span))
        return {};
    double step = firstStep(span, pixelLength, minSpacing, style);
    QVector<Tick> ticks;
    for (int attempt = 0; attempt < 12; ++attempt) {
        ticks = multiplesOf(step, low, high, mapping, style);
        if (labelsFit(ticks, gap, labelExtent))
            return ticks;
        step = nextNiceStep(step);
    }
    return thinned(ticks, gap, labelExtent);
}

QVector<Tick> logarithmicTicks(const AxisMapping& mapping, const TickStyle& style, double minSpacing, double gap,
                               const std::function<double(const QString&)>& labelExtent)
{
    const AxisTransform& transform = mapping.transform();
    const double low = std::min(transform.transformedLow(), transform.transformedHigh());
    const double high = std::max(transform.transformedLow(), transform.transformedHigh());
    const double pixelLength = std::fabs(mapping.highPixel() - mapping.lowPixel());
    const double target = std::max(1.0, pixelLength / std::max(1.0, minSpacing));
    const double firstDecade = std::floor(low);
    const double lastDecade = std::ceil(high);
    const double decades = lastDecade - firstDecade;
    // Wide ranges tick on every k-th decade; narrow ones also on 2 and 5.
    const bool withMantissas = decades < target / 2.0;
    const double every = withMantissas ? 1.0 : std::max(1.0, std::ceil(decades / target));
    QVector<Tick> ticks;
    for (double d = firstDecade; d <= lastDecade && ticks.size() <= kMaxTicks; d += 1.0) {
        if (std::fmod(std::fabs(d), every) != 0.0)
            continue;
        for (double mantissa : {1.0, 2.0, 5.0}) {
            if (mantissa > 1.0 && !withMantissas)
                break;
            const double t = d + std::log10(mantissa);
            if (t < low - 1e-9 || t > high + 1e-9)
                continue;
            const double value = std::pow(10.0, t);
            ticks.append({value, mapping.transformedToPixel(t), formatAxisValue(value / style.factor, -1)});
        }
    }
    if (ticks.size() < 2)
        return linearTicks(mapping, style, minSpacing, gap, labelExtent);
    return thinned(ticks, gap, labelExtent);
}

} // namespace

QString formatAxisValue(double shownValue, int precision)
{
    if (precision >= 0)
        return QString::number(shownValue, 'f', std::min(precision, kMaxDecimals));
    return QString::number(shownValue, 'g', 6);
}

QVector<Tick> makeTicks(const AxisMapping& mapping, const TickStyle& style, double minSpacing, double gap,
                        const std::function<double(const QString&)>& labelExtent)
{
    switch (mapping.transform().kind()) {
    case ScaleKind::Logarithmic:
        return logarithmicTicks(mapping, style, minSpacing, gap, labelExtent);
    case ScaleKind::SquareRoot:
        // Square-root pixels crowd toward the low end: thin the linear ticks.
        return thinned(linearTicks(mapping, style, minSpacing, gap, [](const QString&) { return 0.0; }), gap,
                       labelExtent);
    case ScaleKind::Linear:
        break;
    }
    return linearTicks(mapping, style, minSpacing, gap, labelExtent);
}

} // namespace trazor
