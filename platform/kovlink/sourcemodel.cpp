/*
 * Computes expected pulses in closed form, without random draws. The spectrum half scales the
 * discriminator window back to the reference setting and integrates background and peaks over it,
 * which gives a share between 0 and 1. The rate half integrates Gaussian peaks over run time as
 * differences of cumulative counts. Both halves rest on the same normal distribution function and
 * keep no state between calls.
 */
#include "sourcemodel.h"

#include "kovlink/kovlink.h"

#include <algorithm>
#include <cmath>

namespace kovlink::sim {

namespace {

constexpr double sqrtTwo = 1.4142135623730950488;
constexpr double sqrtTwoPi = 2.5066282746310005024;
// Beyond this many widths a Gaussian peak contributes nothing measurable.
constexpr double peakReach = 10.0;
// Occurrences of a repeating peak looked at around one time; enough for any
// period of at least one width (the configuration requires that).
constexpr int occurrencesNear = 2 * static_cast<int>(peakReach) + 2;

// Using erfc of the negated argument keeps precision far below the mean, where 1 + erf would
// cancel to zero.
double normalCdf(double x)
{
    return 0.5 * std::erfc(-x / sqrtTwo);
}

double volts(int highVoltageRaw)
{
    return highVoltageRaw * 1500.0 / KOVLINK_HIGH_VOLTAGE_RAW_MAX;
}

// A coarse step doubles the gain and the fine part adds up to almost one more doubling: coarse 1
// with fine 2048 gives 1.5 * 2 = 3.
double amplifierGain(int coarse, int fine)
{
    return std::ldexp(1.0 + fine / 4096.0, coarse);
}

double normalShare(double position, double width, double from, double to)
{
    return normalCdf((to - position) / width) - normalCdf((from - position) / width);
}

double exponentialShare(double scale, double from, double to)
{
    // Exponential heights begin at 0, so the part of a window below that holds no pulses.
    from = std::max(from, 0.0);
    if (to <= from)
        return 0.0;
    return std::exp(-from / scale) - (std::isinf(to) ? 0.0 : std::exp(-to / scale));
}

} // namespace

double PulseHeightSpectrum::amplification(const DiscriminatorWindow& window) const
{
    const double voltageRatio = volts(window.highVoltageRaw) / referenceHighVoltage;
    if (voltageRatio <= 0.0)
        return 0.0;
    // Coarse gain sits in bits 12 to 14 and fine gain in bits 0 to 11: 0x1800 gives coarse 1 and
    // fine 2048.
    const int coarse = (window.gainWord >> 12) & 7;
    const int fine = window.gainWord & 4095;
    return std::pow(voltageRatio, highVoltageExponent) * amplifierGain(coarse, fine)
        / amplifierGain(referenceCoarseGain, referenceFineGain);
}

double PulseHeightSpectrum::fractionCounted(const DiscriminatorWindow& window) const
{
    const double stretch = amplification(window);
    if (stretch <= 0.0)
        return 0.0;
    // Stretching the heights is the same as shrinking the window: an LLD of 200 at stretch 2
    // counts reference heights from 100.
    const double from = window.lld / stretch;
    const double to = window.integral ? INFINITY : window.uld / stretch;
    if (to <= from)
        return 0.0;
    double total = backgroundWeight;
    double counted = backgroundWeight * exponentialShare(backgroundScale, from, to);
    for (const SpectrumPeak& peak : peaks) {
        total += peak.weight;
        counted += peak.weight * normalShare(peak.position, peak.width, from, to);
    }
    return total > 0.0 ? std::clamp(counted / total, 0.0, 1.0) : 0.0;
}

double RateProfile::rateAt(double time) const
{
    double rate = background;
    for (const RatePeak& peak : peaks) {
        auto add = [&](double centre) {
            const double z = (time - centre) / peak.width;
            rate += peak.height * std::exp(-0.5 * z * z);
        };
        if (period <= 0.0) {
            add(peak.time);
            continue;
        }
        // The first repeat whose reach still covers `time`, never before the peak's own first
        // time. With width 1, period 5, peak time 0 and time 32, ceil(22 / 5) = 5, so the centres
        // begin at 25.
        const double first = std::max(0.0, std::ceil((time - peakReach * peak.width - peak.time) / period));
        for (int i = 0; i < occurrencesNear; ++i) {
            const double centre = peak.time + (first + i) * period;
            if (centre > time + peakReach * peak.width)
                break;
            add(centre);
        }
    }
    return rate;
}

double RateProfile::cumulativePeakPulses(const RatePeak& peak, double time) const
{
    const double area = peak.height * peak.width * sqrtTwoPi;
    if (period <= 0.0)
        return area * normalCdf((time - peak.time) / peak.width);
    // Occurrences long past count whole; the few near `time` count in part.
    const double whole = std::max(0.0, std::ceil((time - peakReach * peak.width - peak.time) / period));
    double sum = whole;
    for (int i = 0; i < occurrencesNear; ++i) {
        const double centre = peak.time + (whole + i) * period;
        if (centre > time + peakReach * peak.width)
            break;
        sum += normalCdf((time - centre) / peak.width);
    }
    return area * sum;
}

double RateProfile::pulsesBetween(double from, double to) const
{
    if (!(to > from))
        return 0.0;
    double pulses = background * (to - from);
    // The clamp removes a tiny negative difference that rounding can leave between two nearly
    // equal cumulative counts.
    for (const RatePeak& peak : peaks)
        pulses += std::max(0.0, cumulativePeakPulses(peak, to) - cumulativePeakPulses(peak, from));
    return pulses;
}

} // namespace kovlink::sim
