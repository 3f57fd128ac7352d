/*
 * Turns keys into repeatable random counts. A RandomKey folds words into 64 bits, a RandomStream
 * numbers its draws under that key, and the Poisson and binomial functions consume the stream.
 * Streams built from equal keys give the same sequence, so independent quantities need different
 * keys. thinnedCount() takes a key instead of a stream because it derives a new one for each
 * segment it visits.
 */
#include "randomdraws.h"

#include <bitset>
#include <cmath>

namespace kovlink::sim {

namespace {

constexpr std::uint64_t goldenGamma = 0x9e3779b97f4a7c15ULL;
constexpr double twoPi = 6.283185307179586476925286766559;

// Each step can be undone (an xor with the value's own right shift, a multiplication by an odd
// constant modulo 2^64), so different inputs never give the same output.
std::uint64_t mix64(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t combine(std::uint64_t key, std::uint64_t word)
{
    return mix64(key + goldenGamma + mix64(word ^ 0x2545f4914f6cdd1dULL));
}

std::uint64_t poissonByInversion(double mean, RandomStream& stream)
{
    // Uniform numbers are multiplied until the product is no longer above exp(-mean). For mean 1
    // the limit is about 0.368: draws of 0.8, 0.6 and 0.5 give products of 0.8, 0.48 and 0.24, so
    // the count is 2.
    const double limit = std::exp(-mean);
    double product = stream.nextUniform();
    std::uint64_t count = 0;
    while (product > limit) {
        ++count;
        product *= stream.nextUniform();
    }
    return count;
}

// Transformed rejection with squeeze (Hoermann), valid for means of 10 and more.
std::uint64_t poissonByRejection(double mean, RandomStream& stream)
{
    const double sqrtMean = std::sqrt(mean);
    const double logMean = std::log(mean);
    const double b = 0.931 + 2.53 * sqrtMean;
    const double a = -0.059 + 0.02483 * b;
    const double inverseAlpha = 1.1239 + 1.1328 / (b - 3.4);
    const double vr = 0.9277 - 3.6224 / (b - 2.0);
    for (;;) {
        const double u = stream.nextUniform() - 0.5;
        const double v = stream.nextUniform();
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
        if (k < 0.0)
            continue;
        // Accepts without computing a logarithm; the full test below compares against the log of
        // the Poisson probability of k.
        if (us >= 0.07 && v <= vr)
            return static_cast<std::uint64_t>(k);
        if (us < 0.013 && v > us)
            continue;
        if (std::log(v) + std::log(inverseAlpha) - std::log(a / (us * us) + b)
            <= -mean + k * logMean - std::lgamma(k + 1.0))
            return static_cast<std::uint64_t>(k);
    }
}

} // namespace

RandomKey::RandomKey(std::initializer_list<std::uint64_t> words) : value_(0x6a09e667f3bcc909ULL)
{
    for (std::uint64_t word : words)
        value_ = combine(value_, word);
}

RandomKey RandomKey::child(std::uint64_t word) const
{
    return RandomKey(combine(value_, word));
}

std::uint64_t RandomStream::nextBits()
{
    return mix64(key_ ^ mix64(++counter_ * goldenGamma));
}

double RandomStream::nextUniform()
{
    // 53 random bits, shifted by half a step so that neither 0 nor 1 occurs.
    return (static_cast<double>(nextBits() >> 11) + 0.5) * 0x1.0p-53;
}

double RandomStream::nextNormal()
{
    const double radius = std::sqrt(-2.0 * std::log(nextUniform()));
    return radius * std::cos(twoPi * nextUniform());
}

std::uint64_t poissonCount(double mean, RandomStream& stream)
{
    // The negated comparison also catches NaN.
    if (!(mean > 0.0) || !std::isfinite(mean))
        return 0;
    // Far beyond any count a unit can report; keeps the arithmetic exact.
    constexpr double largestMean = 1e15;
    if (mean > largestMean)
        mean = largestMean;
    return mean < 10.0 ? poissonByInversion(mean, stream) : poissonByRejection(mean, stream);
}

std::uint64_t binomialHalf(std::uint64_t n, RandomStream& stream)
{
    constexpr std::uint64_t exactLimit = 2048;
    if (n <= exactLimit) {
        std::uint64_t count = 0;
        for (std::uint64_t remaining = n; remaining > 0;) {
            const unsigned take = remaining >= 64 ? 64u : static_cast<unsigned>(remaining);
            std::uint64_t bits = stream.nextBits();
            // For n = 100 the loop takes 64 bits, then 36. The mask is built only below 64, since
            // a shift by 64 is undefined.
            if (take < 64)
                bits &= (std::uint64_t{1} << take) - 1;
            count += std::bitset<64>(bits).count();
            remaining -= take;
        }
        return count;
    }
    const double half = static_cast<double>(n) / 2.0;
    // The mean is n/2 and the variance n/4: for n = 10000, 5000 with a standard deviation of 50.
    // The clamps below keep the result within 0..n, so thinnedCount() can subtract it without
    // wrapping.
    const double draw = std::round(half + stream.nextNormal() * std::sqrt(half / 2.0));
    if (draw <= 0.0)
        return 0;
    if (draw >= static_cast<double>(n))
        return n;
    return static_cast<std::uint64_t>(draw);
}

std::uint64_t thinnedCount(std::uint64_t total, double fraction, RandomKey key)
{
    if (!(fraction > 0.0) || total == 0)
        return 0;
    if (fraction >= 1.0)
        return total;
    constexpr std::uint64_t leafSize = 16;
    constexpr int deepest = 60;
    double low = 0.0;
    double high = 1.0;
    std::uint64_t pulses = total;
    std::uint64_t node = 1;
    std::uint64_t before = 0;
    // Descends towards the segment holding the fraction, while before collects the pulses of the
    // halves passed. Children are numbered 2 * node and 2 * node + 1, so a segment splits the same
    // way for every fraction. For 0.6, the first step keeps 0.5..1 as node 3, the second 0.5..0.75
    // as node 6.
    for (int depth = 0; pulses > leafSize; ++depth) {
        const double middle = 0.5 * (low + high);
        // Sixty halvings keep node below 2^61; pulses still together are then counted as if at the
        // middle.
        if (depth == deepest)
            return before + (fraction >= middle ? pulses : 0);
        RandomStream split(key.child(node));
        const std::uint64_t left = binomialHalf(pulses, split);
        if (fraction < middle) {
            pulses = left;
            high = middle;
            node = 2 * node;
        } else {
            before += left;
            pulses -= left;
            low = middle;
            node = 2 * node + 1;
        }
    }
    RandomStream places(key.child(node).child(0xfeed));
    std::uint64_t inside = 0;
    // At most 16 pulses remain, and their places depend only on key and node, so a larger fraction
    // can only add pulses.
    for (std::uint64_t i = 0; i < pulses; ++i)
        if (low + places.nextUniform() * (high - low) <= fraction)
            ++inside;
    return before + inside;
}

std::uint64_t hashText(const char* bytes, std::size_t length)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < length; ++i) {
        // This is FNV-1a; the cast makes bytes above 127 hash alike whether char is signed or not.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace kovlink::sim
