// The Bayesian method over seeded spectra: the peak it finds in narrow and
// wide ROIs, and seeded fits that repeat.
#include "analysis/roi/roifit.h"
#include "analysis/roi/roistatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Poisson counts of a Gaussian of sigma points with its maximum 500 on a
// flat background of 50, in an ROI of roiPoints points at 1 .. roiPoints
// with one neighbour on each side; the centre lies 0.37 points after the
// ROI's middle point.
struct SampledSpectrum {
    SampledSpectrum(double sigma, int32_t roiPoints, std::mt19937_64& engine)
        : counts(static_cast<std::size_t>(roiPoints) + 2)
        , centre(1.0 + (roiPoints - 1) / 2 + 0.37)
    {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double z = (static_cast<double>(i) - centre) / sigma;
            const double mean = 50.0 + 500.0 * std::exp(-0.5 * z * z);
            counts[i] = static_cast<uint32_t>(std::poisson_distribution<int64_t>(mean)(engine));
        }
        roi.startIndex = 1;
        roi.endIndex = roiPoints;
        roi.fitMethod = FitBayesianGaussian;
        computeRoiStatistics(roi, counts);
    }

    std::vector<uint32_t> counts;
    double centre;
    RoiRecord roi;
};

} // namespace

// Of 20 replicas at least 18 are accepted and their mean fitted sigma (the
// reported width / sqrt(2)) lies within 10 % of the truth, in ROIs from a
// few widths to thousands of points either side of the peak. (The sampler's
// start width from the sum of the counts over the window, and its width
// bound of 15 points, gave 6.3 and 42 for sigma 3 at 1,001 and 10,001 points,
// and 55 for sigma 20 at 10,001.) The sampled peak is what fitRoi reports,
// without its uncertainties, which the coverage test checks.
TEST(RoiSampler, FindsThePeakInNarrowAndWideRois)
{
    struct Row {
        double sigma;
        int32_t roiPoints;
    };
    const Row rows[] = {{3.0, 41}, {3.0, 1001}, {3.0, 10001}, {20.0, 161}, {20.0, 1001}, {20.0, 10001}};
    std::mt19937_64 engine(777u);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "sigma " << row.sigma << ", " << row.roiPoints << " points");
        int accepted = 0;
        double sigmaSum = 0.0;
        double centreSum = 0.0;
        for (uint32_t replica = 0; replica < 20; ++replica) {
            const SampledSpectrum spectrum(row.sigma, row.roiPoints, engine);
            const std::optional<RoiSampledPeak> sampled =
                sampleRoiPeak(makeRoiFitInput(spectrum.roi, spectrum.counts), 1000u + replica);
            if (!sampled)
                continue;
            ++accepted;
            sigmaSum += sampled->peak.width / std::sqrt(2.0);
            centreSum += sampled->peak.centre + spectrum.roi.startIndex - spectrum.centre;
        }
        EXPECT_GE(accepted, 18);
        ASSERT_GT(accepted, 0);
        EXPECT_NEAR(sigmaSum / accepted, row.sigma, 0.1 * row.sigma);
        EXPECT_NEAR(centreSum / accepted, 0.0, 0.1 * row.sigma);
    }
}

TEST(RoiSampler, SeededFitsRepeatAndReportTheSampledPeak)
{
    std::mt19937_64 engine(31u);
    const SampledSpectrum spectrum(4.0, 61, engine);
    std::vector<uint32_t> channels(spectrum.counts.size());
    for (std::size_t i = 0; i < channels.size(); ++i)
        channels[i] = static_cast<uint32_t>(i);
    const auto fitted = [&](uint32_t seed) {
        RoiRecord roi = spectrum.roi;
        fitRoi(roi, channels, spectrum.counts, seed);
        return roi;
    };
    const RoiRecord first = fitted(8u);
    const RoiRecord again = fitted(8u);
    const RoiRecord other = fitted(9u);
    ASSERT_TRUE(first.hasFit());
    EXPECT_EQ(again.fitCentroid, first.fitCentroid);
    EXPECT_EQ(again.fitWidth, first.fitWidth);
    EXPECT_EQ(again.fitData, first.fitData);
    EXPECT_EQ(again.fitCentroidUncertainty, first.fitCentroidUncertainty);
    EXPECT_EQ(again.fitAreaUncertainty, first.fitAreaUncertainty);
    EXPECT_NE(other.fitCentroidUncertainty, first.fitCentroidUncertainty);

    const std::optional<RoiSampledPeak> sampled = sampleRoiPeak(makeRoiFitInput(first, spectrum.counts), 8u);
    ASSERT_TRUE(sampled);
    EXPECT_EQ(first.fitHeight, sampled->peak.height);
    EXPECT_EQ(first.fitWidth, sampled->peak.width);
    EXPECT_DOUBLE_EQ(first.fitCentroid, channels[1] + sampled->peak.centre);
    EXPECT_GT(first.fitHeightUncertainty, 0.0);
    EXPECT_GT(first.fitWidthUncertainty, 0.0);
    EXPECT_GT(first.fitAreaUncertainty, 0.0);
    EXPECT_TRUE(std::isfinite(first.fitAreaUncertainty));
    EXPECT_EQ(first.fitSkewUncertainty, 0.0);
}
