// The counter-based draws behind the simulated counts.
#include "platform/kovlink/randomdraws.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kovlink::sim;

namespace {

// Checks the random draws by their order and their statistics rather than by fixed numbers. A
// RandomKey, built from a few words, identifies a draw or seeds a RandomStream from which the
// counts are taken. All keys are fixed here, so a run repeats the same draws and the tolerances
// cannot fail by chance from one run to the next.
TEST(RandomDraws, ThinnedCountsNeverFallAndSpanZeroToTheTotal)
{
    for (std::uint64_t total : {0ull, 1ull, 16ull, 17ull, 1000ull, 123456789ull}) {
        const RandomKey key{7, total};
        EXPECT_EQ(thinnedCount(total, 0.0, key), 0u);
        EXPECT_EQ(thinnedCount(total, 1.0, key), total);
        std::uint64_t previous = 0;
        for (int i = 0; i <= 2000; ++i) {
            const std::uint64_t count = thinnedCount(total, i / 2000.0, key);
            ASSERT_GE(count, previous) << total << " at " << i;
            ASSERT_LE(count, total);
            previous = count;
        }
        if (total >= 1000) {
            // The binomial variance is 0.3 * 0.7 * total. For 1000 that is 210, a deviation of
            // about 14.5, so the count may lie about 72 away from 300.
            EXPECT_NEAR(static_cast<double>(thinnedCount(total, 0.3, key)), 0.3 * total, 5.0 * std::sqrt(0.21 * total));
        }
    }
}

TEST(RandomDraws, PoissonCountsHaveTheirMeanAsMeanAndVariance)
{
    for (double mean : {0.4, 3.0, 9.99, 10.0, 57.0, 25000.0}) {
        const int draws = 20000;
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < draws; ++i) {
            RandomStream stream(RandomKey{42, static_cast<std::uint64_t>(i)});
            const double count = static_cast<double>(poissonCount(mean, stream));
            sum += count;
            squares += count * count;
        }
        const double average = sum / draws;
        const double variance = squares / draws - average * average;
        // Allows four standard errors of the average: for a mean of 25000 this is 4 * sqrt(1.25),
        // about 4.5.
        EXPECT_NEAR(average, mean, 4.0 * std::sqrt(mean / draws)) << mean;
        // For a Poisson count the variance equals the mean. With 20000 draws the bound is 4 * 0.01
        // + 0.01, or 5 percent.
        EXPECT_NEAR(variance / mean, 1.0, 4.0 * std::sqrt(2.0 / draws) + 0.01) << mean;
    }
    RandomStream stream(RandomKey{1});
    EXPECT_EQ(poissonCount(0.0, stream), 0u);
    EXPECT_EQ(poissonCount(-1.0, stream), 0u);
    // NaN, like zero and negative means, has to give 0.
    EXPECT_EQ(poissonCount(NAN, stream), 0u);
}

TEST(RandomDraws, HalvingSplitsAreBinomial)
{
    for (std::uint64_t n : {1ull, 63ull, 100ull, 2048ull, 50000ull}) {
        const int draws = 5000;
        double sum = 0.0, squares = 0.0;
        for (int i = 0; i < draws; ++i) {
            RandomStream stream(RandomKey{5, n, static_cast<std::uint64_t>(i)});
            const double count = static_cast<double>(binomialHalf(n, stream));
            ASSERT_LE(count, static_cast<double>(n));
            sum += count;
            squares += count * count;
        }
        const double average = sum / draws, variance = squares / draws - average * average;
        // Fair halving of n has mean n / 2 and variance n / 4; for n = 100 the average may miss 50
        // by about 0.28.
        EXPECT_NEAR(average, n / 2.0, 4.0 * std::sqrt(n / 4.0 / draws)) << n;
        EXPECT_NEAR(variance / (n / 4.0), 1.0, 0.1) << n;
    }
}

TEST(RandomDraws, KeysOfDifferentWordsDiffer)
{
    // Order and length both count, so even a trailing zero word makes another key; child appends
    // one word.
    EXPECT_NE(RandomKey({1, 2, 3}).value(), RandomKey({1, 3, 2}).value());
    EXPECT_NE(RandomKey({1, 2}).value(), RandomKey({1, 2, 0}).value());
    EXPECT_EQ(RandomKey({1, 2}).child(3).value(), RandomKey({1, 2, 3}).value());
}

} // namespace
