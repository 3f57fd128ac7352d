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

// The finest step an axis may take: whole numbers on channel and count
// axes, no finer than its fixed decimals show.
double finestStep(const TickStyle& style)
{
    double step = 0.0;
    if (style.wholeSteps)
        step = 1.0;
    if (style.precision >= 0)
        step = std::max(step, niceStepAtLeast(std::pow(10.0, -std::min(style.precision, kMaxDecimals))));
    return step;
}

double previousNiceStep(double step)
{
    const double magnitude = magnitudeOf(step * (1.0 + 1e-9));
    const double mantissa = step / magnitude;
    if (mantissa > 4.0)
        return 2.0 * magnitude;
    if (mantissa > 1.5)
        return magnitude;
    return magnitude / 2.0;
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
    // Every tick of the chosen step is labelled: a step whose labels would
    // overlap gives way to a coarser one, never to dropped labels. The step
    // first aimed at keeps the ticks minSpacing apart; when the step found
    // leaves fewer than two ticks, finer steps are tried while their labels
    // still fit, so a short axis still shows its scale at both ends.
    const double finest = finestStep(style);
    const double target = std::max(1.0, pixelLength / std::max(1.0, minSpacing));
    QVector<Tick> chosen;
    double coarse = std::max(niceStepAtLeast(span / target), finest);
    for (int attempt = 0; attempt < 16; ++attempt) {
        QVector<Tick> ticks = multiplesOf(coarse, low, high, mapping, style);
        if (!ticks.isEmpty() && labelsFit(ticks, gap, labelExtent)) {
            chosen = ticks;
            break;
        }
        coarse = nextNiceStep(coarse);
    }
    if (chosen.size() >= 2)
        return chosen;
    // Finer steps of 1, 2 or 5 first, then of 4 times a power of ten (for an
    // axis too short for three labels of the usual steps; its labels need no
    // more decimals than the power of ten).
    const auto fitsWithTwo = [&](double candidate) {
        if (candidate < finest || candidate <= span / kMaxTicks || !std::isfinite(candidate))
            return false;
        const QVector<Tick> finer = multiplesOf(candidate, low, high, mapping, style);
        if (finer.size() < 2 || !labelsFit(finer, gap, labelExtent))
            return false;
        chosen = finer;
        return true;
    };
    for (double step = previousNiceStep(coarse); step >= finest && step > span / kMaxTicks;
         step = previousNiceStep(step)) {
        if (multiplesOf(step, low, high, mapping, style).size() >= 2) {
            if (fitsWithTwo(step))
                return chosen;
            break;
        }
    }
    for (double magnitude = magnitudeOf(coarse); magnitude >= finest / 10.0 && magnitude > span / kMaxTicks / 10.0;
         magnitude /= 10.0) {
        if (4.0 * magnitude < coarse && fitsWithTwo(4.0 * magnitude))
            return chosen;
    }
    return chosen;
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
    const auto ticksEvery = [&](double every, bool withMantissas) {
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
        return ticks;
    };
    // Narrow ranges also tick on 2 and 5; wide ones on every k-th decade,
    // k growing until the labels fit.
    if (decades < target / 2.0) {
        const QVector<Tick> ticks = ticksEvery(1.0, true);
        if (ticks.size() >= 2 && labelsFit(ticks, gap, labelExtent))
            return ticks;
    }
    for (double every = std::max(1.0, std::ceil(decades / target)); every <= std::max(1.0, decades); every += 1.0) {
        const QVector<Tick> ticks = ticksEvery(every, false);
        if (ticks.size() < 2)
            break;
        if (labelsFit(ticks, gap, labelExtent))
            return ticks;
    }
    return linearTicks(mapping, style, minSpacing, gap, labelExtent);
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
        // Square-root pixels crowd toward the low end; the labels there set
        // how coarse the step must be.
    case ScaleKind::Linear:
        break;
    }
    return linearTicks(mapping, style, minSpacing, gap, labelExtent);
}

} // namespace trazor
