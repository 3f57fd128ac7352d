// Counter-based random draws for the simulated units. Every draw is a pure
// function of a key built from words such as (seed, unit, port, step), so a
// simulated count never depends on how often or in which order it is asked
// for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kovlink::sim {

// A 64-bit key derived from a list of words; children extend the list.
class RandomKey {
public:
    RandomKey(std::initializer_list<std::uint64_t> words);
    RandomKey child(std::uint64_t word) const;
    std::uint64_t value() const { return value_; }

private:
    explicit RandomKey(std::uint64_t value) : value_(value) {}
    std::uint64_t value_;
};

// The sequence of uniform numbers that belongs to one key.
class RandomStream {
public:
    explicit RandomStream(RandomKey key) : key_(key.value()) {}
    std::uint64_t nextBits();
    double nextUniform(); // in (0, 1)
    double nextNormal();  // standard normal

private:
    std::uint64_t key_;
    std::uint64_t counter_ = 0;
};

// A Poisson-distributed count with the given mean (inversion for small
// means, transformed rejection for large ones). Non-finite or negative means
// give 0.
std::uint64_t poissonCount(double mean, RandomStream& stream);

// A Binomial(n, 1/2)-distributed count: exact for n up to 2048, the normal
// approximation beyond.
std::uint64_t binomialHalf(std::uint64_t n, RandomStream& stream);

// Of the `total` pulses of one counting segment, the number that arrived in
// its first `fraction` (0..1). The pulses are placed by a fixed random
// bisection of the segment, so the result never decreases as the fraction
// grows, is 0 at 0 and `total` at 1.
std::uint64_t thinnedCount(std::uint64_t total, double fraction, RandomKey key);

std::uint64_t hashText(const char* bytes, std::size_t length);

} // namespace kovlink::sim
