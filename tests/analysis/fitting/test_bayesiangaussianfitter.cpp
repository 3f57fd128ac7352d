#include "analysis/fitting/bayesiangaussianfitter.h"
#include "tests/analysis/fitting/referencecases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// The area under a Gaussian is amplitude times width times this factor, so area / (factor *
// amplitude) gives a width.
constexpr double sqrtTwoPi = 2.5066282746310002;

// Noise-free peak A * exp(-((x - mu) / s)^2 / 2) on a background, at x = 0 .. points - 1.
struct PeakData {
    // The centre may lie between two points; the highest sample is then the point nearest to it.
    // The width must not be 0, as it is a divisor.
    PeakData(std::int32_t points, double amplitude, double centre, double width, double background)
        : x(points)
        , y(points)
    {
        for (std::int32_t i = 0; i < points; ++i) {
            x[i] = i;
            y[i] = background + amplitude * std::exp(-0.5 * std::pow((i - centre) / width, 2.0));
        }
    }
    FitVector x;
    FitVector y;
};

// 1 lets the fit change a parameter, 0 holds it at the caller's value.
FitFlagVector allFree(std::int32_t count)
{
    FitFlagVector flags;
    flags.assign(count, 1);
    return flags;
}

Eigen::VectorXd rowOf(const Eigen::MatrixXd& chain, Eigen::Index row)
{
    return chain.row(row).transpose();
}

} // namespace

// For 800 steps three fifths would be 480, but 479 is expected: the double nearest 0.6 is a little
// too small, so the exact product falls just short of 480 and is floored. In the same way 5 steps
// give 2 averaged rows, not 3.
TEST(BayesianGaussianFitter, ScheduleIsComputedInIntegers)
{
    EXPECT_EQ(BayesianGaussianFitter::proposalSwitchStep(800), 320);
    EXPECT_EQ(BayesianGaussianFitter::averagedRowCount(800), 479);
    // The same as flooring the exact products with the doubles nearest 0.4
    // and 0.6 (0.6 lies slightly below, 0.4 slightly above).
    for (std::int32_t n = 1; n <= 20000; ++n) {
        // A long double wider than double keeps the small shortfall. In plain double 800 * 0.6
        // rounds to exactly 480 and the floor would give one row more.
        const long double exactSixTenths = static_cast<long double>(n) * static_cast<long double>(0.6);
        const long double exactFourTenths = static_cast<long double>(n) * static_cast<long double>(0.4);
        ASSERT_EQ(BayesianGaussianFitter::averagedRowCount(n), static_cast<std::int32_t>(std::floor(exactSixTenths)))
            << n;
        ASSERT_EQ(BayesianGaussianFitter::proposalSwitchStep(n), static_cast<std::int32_t>(std::floor(exactFourTenths)))
            << n;
    }
}

TEST(BayesianGaussianFitter, MeansAverageTheLast479RowsAndTheCoinPlaysOnlyAfterTheSwitch)
{
    // The true centre 19.6 lies between two points, so a result near it cannot come from merely
    // picking the highest point, 20.
    PeakData data(41, 200.0, 19.6, 3.0, 20.0);
    FitVector parameters = toFitVector({0.0, 20.0, 5.0, 1.0});
    const FitFlagVector flags = allFree(4);
    BayesianGaussianFitter fitter(7u);
    EXPECT_EQ(fitter.fit(data.x, data.y, 0.0, 41.0, parameters, flags, 4), 1);

    const Eigen::MatrixXd& chain = fitter.chain();
    ASSERT_EQ(chain.rows(), 800);
    ASSERT_EQ(chain.cols(), 4);
    // The last 479 of 800 rows are rows 321 to 799.
    const Eigen::VectorXd kept = chain.bottomRows(479).colwise().mean().transpose();
    const FitVector means = fitter.means();
    for (std::int32_t j = 0; j < 4; ++j) {
        EXPECT_NEAR(means[j], kept[j], 1e-9 * std::fabs(kept[j])) << j;
        // Compared exactly, since the caller must receive the same means that the fitter reports,
        // not a second computation of them.
        EXPECT_EQ(parameters[j], means[j]);
    }
    // Taking in row 320 as well must change the means; otherwise the check above could not tell
    // 479 rows from 480.
    const Eigen::VectorXd keptWithOneMore = chain.bottomRows(480).colwise().mean().transpose();
    EXPECT_NE(keptWithOneMore, kept);
    // The rows handed out as the averaged ones are exactly those.
    ASSERT_EQ(fitter.averagedRows().rows(), 479);
    EXPECT_EQ(Eigen::MatrixXd(fitter.averagedRows()), Eigen::MatrixXd(chain.bottomRows(479)));

    // Up to step 321 only better states are taken; afterwards the coin lets
    // worse ones in too.
    for (Eigen::Index it = 1; it <= 321; ++it)
        ASSERT_GE(fitter.score(rowOf(chain, it)), fitter.score(rowOf(chain, it - 1))) << it;
    // Counts drops in score over the 478 steps into rows 322 to 799. A sampler that still took
    // only better states would count none.
    int worseSteps = 0;
    for (Eigen::Index it = 322; it < 800; ++it)
        worseSteps += fitter.score(rowOf(chain, it)) < fitter.score(rowOf(chain, it - 1)) ? 1 : 0;
    EXPECT_GT(worseSteps, 10);

    EXPECT_NEAR(means[1], 19.6, 0.1);
    EXPECT_NEAR(means[2], 3.0, 0.1);
    EXPECT_GT(fitter.chiSquare(), 0.0);
}

TEST(BayesianGaussianFitter, SeededRunsRepeat)
{
    PeakData data(41, 200.0, 19.6, 3.0, 20.0);
    const FitFlagVector flags = allFree(4);
    FitVector first = toFitVector({0.0, 20.0, 5.0, 1.0});
    // Copied before the first run, because that run overwrites its start values.
    FitVector second = first;
    BayesianGaussianFitter(11u).fit(data.x, data.y, 0.0, 41.0, first, flags, 4);
    BayesianGaussianFitter(11u).fit(data.x, data.y, 0.0, 41.0, second, flags, 4);
    for (std::int32_t j = 0; j < 4; ++j)
        EXPECT_EQ(first[j], second[j]);
}

TEST(BayesianGaussianFitter, CollapsedCentreBoundsKeepTheStartEstimates)
{
    // The maximum sits at the first point, x = 0, so the centre bounds are
    // [0, 0] and no proposal is ever inside them.
    FitVector x(21);
    FitVector y(21);
    for (std::int32_t i = 0; i < 21; ++i) {
        x[i] = i;
        y[i] = 100.0 * std::exp(-0.1 * i) + 2.0;
    }
    FitVector parameters = toFitVector({5.0, 10.0, 5.0, 3.5});
    BayesianGaussianFitter fitter(3u);
    fitter.fit(x, y, 0.0, 21.9, parameters, allFree(4), 4);
    EXPECT_EQ(parameters[0], 102.0);
    EXPECT_EQ(parameters[1], 0.0);
    // Half of 102 is crossed between x = 7 and 8; on the left the window
    // ends at the maximum.
    const double crossing = 7.0 + (y[7] - 51.0) / (y[7] - y[8]);
    EXPECT_NEAR(parameters[2], crossing / 2.0 / 1.1774100225154747, 1e-12);
    EXPECT_EQ(parameters[3], 3.5);
    EXPECT_EQ(fitter.chain().rows(), 800);
}

TEST(BayesianGaussianFitter, HeldAmplitudeKeepsTheCallersValueWhileTheChainUsesTheEstimate)
{
    PeakData data(41, 200.0, 19.6, 3.0, 20.0);
    FitVector parameters = toFitVector({150.0, 20.0, 5.0, 1.0});
    FitFlagVector flags = allFree(4);
    // Only the amplitude is held; the other three parameters remain free.
    flags[0] = 0;
    BayesianGaussianFitter fitter(5u);
    fitter.fit(data.x, data.y, 0.0, 41.0, parameters, flags, 4);
    EXPECT_EQ(parameters[0], 150.0);
    // Point 20 is the highest, being 0.4 from the centre while point 19 is 0.6 away. The chain
    // works with this height in all rows, yet the caller's 150 comes back unchanged.
    const double estimate = data.y[20];
    EXPECT_TRUE((fitter.chain().col(0).array() == estimate).all());
    EXPECT_NEAR(parameters[1], 19.6, 0.25);
}

TEST(BayesianGaussianFitter, SolvedAmplitudeAndBackgroundAreAtLeastOneAndTheBackgroundIsSinglePrecision)
{
    struct Case {
        double amplitude;
        double background;
    };
    // A peak too small to reach 1 after the solve, and a background of 2.7.
    for (const Case& c : {Case{0.3, 50.0}, Case{120.0, 2.7}}) {
        PeakData data(41, c.amplitude, 20.0, 3.0, c.background);
        data.y[20] += 0.01; // so that the start centre is the middle
        FitVector parameters = toFitVector({0.0, 0.0, 0.0, 1.0});
        BayesianGaussianFitter fitter(9u);
        fitter.fit(data.x, data.y, 0.0, 41.0, parameters, allFree(4), 4);
        const Eigen::MatrixXd& chain = fitter.chain();
        int flooredAmplitudes = 0;
        int fractionalBackgrounds = 0;
        // Row 0 holds the start state, which does not come from the solve, so the checks begin at
        // row 1.
        for (Eigen::Index it = 1; it < chain.rows(); ++it) {
            EXPECT_GE(chain(it, 0), 1.0);
            EXPECT_GE(chain(it, 3), 1.0);
            // A value that survives the trip through float unchanged is one that single precision
            // can hold.
            ASSERT_EQ(chain(it, 3), static_cast<double>(static_cast<float>(chain(it, 3)))) << it;
            flooredAmplitudes += chain(it, 0) == 1.0 ? 1 : 0;
            // Fractional values show that the background is only reduced to single precision and
            // not rounded to whole counts.
            fractionalBackgrounds += chain(it, 3) != std::floor(chain(it, 3)) ? 1 : 0;
        }
        EXPECT_GT(fractionalBackgrounds, 100);
        // The 0.3 peak must hit the lower limit of exactly 1 at least once; the other case checks
        // that a background above the limit is recovered.
        if (c.amplitude < 1.0) {
            EXPECT_GT(flooredAmplitudes, 0);
        } else {
            EXPECT_NEAR(parameters[3], 2.7, 0.3);
        }
    }
}

TEST(BayesianGaussianFitter, RecoversReferencePeaksOnSeededRuns)
{
    const std::vector<ReferenceCase> cases = referenceCases("sampler");
    // Without this check an empty selection would let the loop pass with nothing tested.
    ASSERT_GE(cases.size(), 3u);
    for (const ReferenceCase& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const FitVector x = toFitVector(c.x);
            const FitVector y = toFitVector(c.y);
            // Taken afresh for each seed, since the previous fit has overwritten its copy.
            FitVector parameters = toFitVector(c.start);
            BayesianGaussianFitter fitter(seed);
            fitter.fit(x, y, 0.0, static_cast<double>(x.count()), parameters, allFree(4), 4);
            // The centre may be off by half a channel and the width by a tenth of its reference
            // value, which leaves room for the scatter between seeds.
            EXPECT_NEAR(parameters[1], c.parameters[1], 0.5) << c.name << " seed " << seed;
            EXPECT_NEAR(parameters[2], c.parameters[2], 0.1 * c.parameters[2]) << c.name << " seed " << seed;
        }
    }
}

TEST(BayesianGaussianFitter, LargeWindowsDoNotFreezeTheChain)
{
    // Two peaks are searched over the whole window: over 6000 points the
    // score itself would overflow to infinity, so no proposal could ever
    // count as better. (The background is low so that the common start
    // width lies within the width bounds.)
    PeakData data(6000, 500.0, 2000.4, 6.0, 1.0);
    PeakData second(6000, 400.0, 4000.2, 5.0, 0.0);
    for (std::int32_t i = 0; i < 6000; ++i)
        data.y[i] += second.y[i];
    FitVector parameters = toFitVector({500.0, 2000.0, 0.0, 400.0, 4000.0, 0.0, 1.0});
    BayesianGaussianFitter fitter(4u);
    fitter.fit(data.x, data.y, 0.0, 6000.0, parameters, allFree(7), 7);
    EXPECT_EQ(fitter.searchedPoints(), std::make_pair(0, 6000));
    const Eigen::MatrixXd& chain = fitter.chain();
    int moves = 0;
    for (Eigen::Index it = 1; it <= BayesianGaussianFitter::proposalSwitchStep(1400) + 1; ++it)
        moves += chain.row(it) != chain.row(it - 1) ? 1 : 0;
    EXPECT_GT(moves, 5);
    EXPECT_NEAR(parameters[1], 2000.4, 0.1);
    EXPECT_NEAR(parameters[2], 6.0, 0.3);
    EXPECT_NEAR(parameters[4], 4000.2, 0.1);
}

TEST(BayesianGaussianFitter, ASinglePeakStartsAtItsHalfMaximumAndIsSearchedAroundIt)
{
    // A noise-free peak of sigma 3 in a window of 10,001 points: the start
    // width from the sum over the window would be some 30 times too wide.
    PeakData data(10001, 500.0, 5000.3, 3.0, 5.0);
    FitVector parameters = toFitVector({0.0, 0.0, 0.0, 1.0});
    BayesianGaussianFitter fitter(12u);
    fitter.fit(data.x, data.y, 0.0, 10001.0, parameters, allFree(4), 4);
    const Eigen::MatrixXd& chain = fitter.chain();
    EXPECT_EQ(chain(0, 0), data.y[5000]);
    EXPECT_EQ(chain(0, 1), 5000.0);
    // The half maximum of the peak on its background, 252.5 above the
    // background's half: within a few per cent of the half width of a
    // Gaussian of sigma 3 (1.1774 sigma), found by the linear crossings.
    EXPECT_NEAR(chain(0, 2), 3.0, 0.1);
    EXPECT_EQ(chain(0, 3), 1.0);
    // The points within 6 start widths of the start centre.
    const double reach = 6.0 * chain(0, 2);
    const std::pair<std::int32_t, std::int32_t> searched = fitter.searchedPoints();
    EXPECT_EQ(searched.first, static_cast<std::int32_t>(std::ceil(5000.0 - reach)));
    EXPECT_EQ(searched.second, static_cast<std::int32_t>(std::floor(5000.0 + reach)) + 1);
    // After the switch the coin lets the chain wander off the best score
    // (here as far as a floored background of 1), so even on noise-free data
    // its means lie only near the peak.
    EXPECT_NEAR(parameters[1], 5000.3, 0.3);
    EXPECT_NEAR(parameters[2], 3.0, 0.5);

    // The chi-square of the means is over the whole window: the background
    // outside the points searched counts too.
    double chiSquare = 0.0;
    for (std::int32_t i = 0; i < 10001; ++i) {
        const double z = (i - parameters[1]) / parameters[2];
        const double model = parameters[3] + parameters[0] * std::exp(-0.5 * z * z);
        chiSquare += (model - data.y[i]) * (model - data.y[i]) / data.y[i];
    }
    EXPECT_NEAR(fitter.chiSquare(), chiSquare, 1e-9 * chiSquare);
}

TEST(BayesianGaussianFitter, PeaksWiderThanFifteenAreFittedUpToTheWindowsSpan)
{
    PeakData data(401, 300.0, 200.3, 40.0, 10.0);
    FitVector parameters = toFitVector({0.0, 0.0, 0.0, 1.0});
    BayesianGaussianFitter fitter(2u);
    fitter.fit(data.x, data.y, 0.0, 401.0, parameters, allFree(4), 4);
    EXPECT_NEAR(parameters[2], 40.0, 2.0);
    EXPECT_NEAR(parameters[1], 200.3, 0.5);
}

TEST(BayesianGaussianFitter, TwoPeaksStartFromACommonWidth)
{
    PeakData first(61, 200.0, 20.0, 3.0, 10.0);
    // The second peak has no background of its own, so the sum keeps the first one's 10 counts
    // just once.
    PeakData second(61, 150.0, 40.0, 4.0, 0.0);
    for (std::int32_t i = 0; i < 61; ++i)
        first.y[i] += second.y[i];
    // Entries 0 to 2 belong to the first peak, 3 to 5 to the second, and 6 is the shared
    // background.
    FitVector parameters = toFitVector({first.y[20], 20.5, 0.0, first.y[40], 39.5, 0.0, 1.0});
    BayesianGaussianFitter fitter(6u);
    fitter.fit(first.x, first.y, 0.0, 61.0, parameters, allFree(7), 7);
    // Seven parameters give 1400 rows where four give 800, that is 200 rows per parameter.
    EXPECT_EQ(fitter.chain().rows(), 1400);
    // Columns 2 and 5 are the two widths. They are equal in the start row although the true widths
    // are 3 and 4.
    EXPECT_EQ(fitter.chain()(0, 2), fitter.chain()(0, 5));
    EXPECT_NEAR(parameters[1], 20.0, 0.5);
    EXPECT_NEAR(parameters[4], 40.0, 0.5);
}
