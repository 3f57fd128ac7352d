// The edge cases of the ROI statistics, the fit data, the acceptance rule and
// fitRoi, as tables where they share a shape.
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "analysis/roi/roifit.h"
#include "analysis/roi/roistatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace {

RoiRecord roiOver(int32_t start, int32_t end, int32_t method = FitLmGaussian)
{
    RoiRecord roi;
    roi.startIndex = start;
    roi.endIndex = end;
    roi.fitMethod = method;
    return roi;
}

std::vector<uint32_t> channelsFor(std::size_t points)
{
    std::vector<uint32_t> channels(points);
    std::iota(channels.begin(), channels.end(), 0u);
    return channels;
}

// Noise-free counts of a Gaussian A exp(-((x - c) / w)^2) on a flat
// background, rounded to whole counts.
std::vector<uint32_t> gaussianCounts(std::size_t points, double height, double centre, double width, double background)
{
    std::vector<uint32_t> counts(points);
    for (std::size_t i = 0; i < points; ++i) {
        const double z = (static_cast<double>(i) - centre) / width;
        counts[i] = static_cast<uint32_t>(std::lround(background + height * std::exp(-z * z)));
    }
    return counts;
}

// A record whose every field says "not computed here".
RoiRecord sentinelRoi(int32_t start, int32_t end)
{
    RoiRecord roi = roiOver(start, end);
    roi.integral = roi.integralUncertainty = roi.background = roi.backgroundUncertainty = 123.0;
    roi.fitArea = roi.fitHeight = roi.fitCentroid = roi.fitWidth = roi.reducedChiSquare = 7.0;
    roi.backgroundData = {1.0, 2.0};
    roi.fitData = {3.0};
    return roi;
}

void expectUnchanged(const RoiRecord& roi, const std::string& what)
{
    EXPECT_EQ(roi.integral, 123.0) << what;
    EXPECT_EQ(roi.integralUncertainty, 123.0) << what;
    EXPECT_EQ(roi.background, 123.0) << what;
    EXPECT_EQ(roi.backgroundUncertainty, 123.0) << what;
    EXPECT_EQ(roi.backgroundData, std::vector<double>({1.0, 2.0})) << what;
    EXPECT_EQ(roi.fitHeight, 7.0) << what;
    EXPECT_EQ(roi.reducedChiSquare, 7.0) << what;
    EXPECT_EQ(roi.fitData, std::vector<double>({3.0})) << what;
}

} // namespace

TEST(RoiStatistics, TableOfCases)
{
    struct Case {
        std::string name;
        std::vector<uint32_t> counts;
        int32_t start, end;
        double integral, integralUncertainty, background, backgroundUncertainty;
        std::vector<double> line;
    };
    const double halfOf11 = 5.5;
    const Case cases[] = {
        // Levels L = 10 from the ROI's own first point, R = 12 after it.
        {"starts the data", {10, 20, 50, 20, 12, 7}, 0, 3, 56.0, std::sqrt(100.0 + 4.0 * 22.0), 44.0,
         2.0 * std::sqrt(22.0), {10.0, 10.0 + 2.0 / 3.0, 10.0 + 4.0 / 3.0, 12.0}},
        // R = 9 from its own last point.
        {"ends the data", {7, 3, 30, 9}, 1, 3, 22.0, std::sqrt(42.0 + 1.5 * 1.5 * 16.0), 1.5 * 16.0,
         1.5 * 4.0, {7.0, 8.0, 9.0}},
        // Every count at or below the line: no net, but the background.
        {"all below the line", {50, 10, 20, 30, 40, 50}, 1, 4, 0.0, 0.0, 2.0 * 100.0, 2.0 * 10.0,
         {50.0, 50.0, 50.0, 50.0}},
        {"levels of zero", {0, 5, 9, 5, 0}, 1, 3, 19.0, std::sqrt(19.0), 0.0, 0.0, {0.0, 0.0, 0.0}},
        // A falling line (R < L) in double, not wrapped around.
        {"falling line", {100, 90, 120, 40, 10}, 1, 3, 95.0, std::sqrt(250.0 + 1.5 * 1.5 * 110.0), 1.5 * 110.0,
         1.5 * std::sqrt(110.0), {100.0, 55.0, 10.0}},
        // Three points: (n + 1) / 2 = 1.5, not 1.
        {"odd point count", {4, 4, 10, 4, 4}, 1, 3, 6.0, std::sqrt(18.0 + 1.5 * 1.5 * 8.0), 12.0, 1.5 * std::sqrt(8.0),
         {4.0, 4.0, 4.0}},
        // A net of 100 on 10,000 background counts over 11 points.
        {"small net on a large background",
         {909, 909, 909, 909, 909, 909, 1009, 909, 909, 909, 909, 909, 909}, 1, 11, 100.0,
         std::sqrt(10099.0 + halfOf11 * halfOf11 * 1818.0), halfOf11 * 1818.0, halfOf11 * std::sqrt(1818.0),
         std::vector<double>(11, 909.0)},
        // Counts near the top of 32 bits add up in double.
        {"large counts", {4000000000u, 4294967295u, 4200000000u}, 1, 2, 294967295.0,
         std::sqrt(4294967295.0 + 4200000000.0 + 1.0 * 8200000000.0), 8200000000.0, std::sqrt(8200000000.0),
         {4000000000.0, 4200000000.0}},
    };
    for (const Case& c : cases) {
        RoiRecord roi = roiOver(c.start, c.end);
        roi.fitHeight = 5.0;
        computeRoiStatistics(roi, c.counts);
        EXPECT_DOUBLE_EQ(roi.integral, c.integral) << c.name;
        EXPECT_DOUBLE_EQ(roi.integralUncertainty, c.integralUncertainty) << c.name;
        EXPECT_DOUBLE_EQ(roi.background, c.background) << c.name;
        EXPECT_DOUBLE_EQ(roi.backgroundUncertainty, c.backgroundUncertainty) << c.name;
        ASSERT_EQ(roi.backgroundData.size(), c.line.size()) << c.name;
        for (std::size_t i = 0; i < c.line.size(); ++i)
            EXPECT_DOUBLE_EQ(roi.backgroundData[i], c.line[i]) << c.name << " " << i;
        EXPECT_EQ(roi.fitHeight, 5.0) << c.name;
    }
}

TEST(RoiStatistics, RoisOutsideTheDataAreLeftUntouched)
{
    const std::vector<uint32_t> counts = {5, 6, 7, 8, 9};
    const std::pair<int32_t, int32_t> ends[] = {{-1, 3}, {2, 2}, {3, 1}, {1, 5}, {-1, -1}};
    for (const auto& [start, end] : ends) {
        RoiRecord roi = sentinelRoi(start, end);
        computeRoiStatistics(roi, counts);
        expectUnchanged(roi, "statistics " + std::to_string(start) + ".." + std::to_string(end));
        fitRoi(roi, channelsFor(counts.size()), counts);
        expectUnchanged(roi, "fit " + std::to_string(start) + ".." + std::to_string(end));
    }
    // The shorter of the two vectors bounds the ROI.
    RoiRecord roi = sentinelRoi(1, 4);
    fitRoi(roi, channelsFor(4), counts);
    expectUnchanged(roi, "channels shorter than counts");
}

TEST(RoiFitInput, TableOfPoints)
{
    struct Case {
        std::string name;
        std::vector<uint32_t> counts;
        int32_t start, end;
        int32_t point;
        double y, sigma;
    };
    const Case cases[] = {
        // Background 0 and a count of 0 on the first point, never smoothed.
        {"zero sigma becomes 1", {0, 0, 40, 0, 0}, 1, 3, 0, 1.0, 1.0},
        {"last point not smoothed", {0, 0, 40, 20, 0}, 1, 3, 2, 20.0, std::sqrt(20.0)},
        {"99 is smoothed", {0, 200, 99, 300, 0}, 1, 3, 1, 99.0, std::sqrt((200.0 + 198.0 + 300.0) / 4.0)},
        {"100 is not", {0, 200, 100, 300, 0}, 1, 3, 1, 100.0, 10.0},
        // Large neighbours of a small count add up in double.
        {"smoothing sum in double", {0, 4000000000u, 50, 4000000000u, 0}, 1, 3, 1, 50.0,
         std::sqrt((8000000000.0 + 100.0) / 4.0)},
        // Below the line: y is 1, sigma counts the line.
        {"y at least 1", {100, 150, 20, 150, 100}, 1, 3, 1, 1.0, std::sqrt((150.0 + 40.0 + 150.0) / 4.0 + 100.0)},
    };
    for (const Case& c : cases) {
        RoiRecord roi = roiOver(c.start, c.end);
        computeRoiStatistics(roi, c.counts);
        const RoiFitInput input = makeRoiFitInput(roi, c.counts);
        ASSERT_EQ(input.x.count(), c.end - c.start + 1) << c.name;
        EXPECT_EQ(input.x[c.point], c.point) << c.name;
        EXPECT_DOUBLE_EQ(input.y[c.point], c.y) << c.name;
        EXPECT_DOUBLE_EQ(input.sigma[c.point], c.sigma) << c.name;
    }
}

TEST(RoiPeakAcceptance, TableOfPeaks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        int32_t method;
        RoiPeak peak;
        int32_t centrePoint; // -1: rejected
        double width, skew;  // after acceptance
    };
    const Case cases[] = {
        {"centre 3.9 lies after point 3", 0, {100, 3.9, 2, 0}, 3, 2, 0},
        {"centre 0.7 is not strictly inside", 0, {100, 0.7, 2, 0}, -1, 2, 0},
        {"centre on the last point", 0, {100, 10.0, 2, 0}, -1, 2, 0},
        {"centre just before the last point", 0, {100, 9.99, 2, 0}, 9, 2, 0},
        {"negative centre", 0, {100, -0.5, 2, 0}, -1, 2, 0},
        {"runaway centre", 0, {100, 5e6, 2, 0}, -1, 2, 0},
        {"far negative centre", 0, {100, -5e9, 2, 0}, -1, 2, 0},
        {"NaN centre", 0, {100, nan, 2, 0}, -1, 2, 0},
        {"width equal to n", 0, {100, 5, 10, 0}, 5, 10, 0},
        {"width above n", 0, {100, 5, 10.01, 0}, -1, 10.01, 0},
        {"width 0", 0, {100, 5, 0, 0}, -1, 0, 0},
        {"NaN width", 0, {100, 5, nan, 0}, -1, nan, 0},
        {"negative amplitude", 0, {-100, 5, 2, 0}, -1, 2, 0},
        {"amplitude 0", 0, {0, 5, 2, 0}, -1, 2, 0},
        {"amplitude 1e10", 0, {1e10, 5, 2, 0}, 5, 2, 0},
        {"amplitude above 1e10", 0, {1.0001e10, 5, 2, 0}, -1, 2, 0},
        {"NaN amplitude", 0, {nan, 5, 2, 0}, -1, 2, 0},
        // The same peak with its width's sign turned.
        {"Gaussian negative width", 0, {100, 5, -2, 0}, 5, 2, 0},
        {"sampler negative width", 2, {100, 5, -2, 0}, 5, 2, 0},
        {"skew negative width", 3, {100, 5, -2, 1.5}, 5, 2, -1.5},
        {"other code negative width", 7, {100, 5, -2, 0}, 5, 2, 0},
        // The extreme-value peak is not even in its width.
        {"extreme negative width", 1, {100, 5, -2, 0}, -1, -2, 0},
        {"negative width above n", 0, {100, 5, -11, 0}, -1, 11, 0},
    };
    for (const Case& c : cases) {
        RoiPeak peak = c.peak;
        const std::optional<int32_t> point = acceptRoiPeak(peak, c.method, 10);
        EXPECT_EQ(point.value_or(-1), c.centrePoint) << c.name;
        if (std::isnan(c.width))
            EXPECT_TRUE(std::isnan(peak.width)) << c.name;
        else
            EXPECT_EQ(peak.width, c.width) << c.name;
        EXPECT_EQ(peak.skew, c.skew) << c.name;
        EXPECT_FALSE(std::signbit(peak.skew) && c.skew == 0.0) << c.name;
    }
}

TEST(RoiFit, TooFewPointsKeepTheStatisticsAndNoFit)
{
    const std::vector<uint32_t> counts = gaussianCounts(12, 200.0, 5.3, 1.5, 10.0);
    const std::vector<uint32_t> channels = channelsFor(counts.size());
    struct Case {
        int32_t method, start, end;
        bool fitted;
    };
    // P_fit + 1 points at least: 4 for methods 0 to 2, 5 for the skew model.
    const Case cases[] = {{0, 4, 6, false}, {0, 4, 7, true}, {1, 4, 6, false}, {2, 4, 6, false},
                          {3, 3, 6, false}, {3, 3, 7, true}, {7, 4, 6, false}};
    for (const Case& c : cases) {
        RoiRecord roi = roiOver(c.start, c.end, c.method);
        roi.fitHeight = 9.0;
        roi.fitData = {1.0};
        roi.reducedChiSquare = 2.0;
        fitRoi(roi, channels, counts, 1u);
        EXPECT_GT(roi.integral, 0.0) << c.method << " " << c.start << ".." << c.end;
        EXPECT_EQ(roi.backgroundData.size(), static_cast<std::size_t>(c.end - c.start + 1));
        EXPECT_EQ(roi.hasFit(), c.fitted) << c.method << " " << c.start << ".." << c.end;
        if (!c.fitted) {
            EXPECT_EQ(roi.fitHeight, 0.0);
            EXPECT_TRUE(roi.fitData.empty());
        }
        EXPECT_EQ(roi.fitMethod, c.method);
    }
}

TEST(RoiFit, ReducedChiSquareCountsOneDegreeOfFreedomLessAndThreeParametersForTheSampler)
{
    const std::vector<uint32_t> counts = gaussianCounts(40, 300.0, 20.4, 3.0, 20.0);
    const std::vector<uint32_t> channels = channelsFor(counts.size());
    struct Case {
        int32_t method, start, end;
        double divisor;
    };
    // d = (n + 1) - P_fit - 1, and 1 when that is not above 0.
    const Case cases[] = {{0, 10, 30, 21.0 - 3.0 - 1.0}, {1, 10, 30, 21.0 - 3.0 - 1.0}, {2, 10, 30, 21.0 - 3.0 - 1.0},
                          {3, 10, 30, 21.0 - 4.0 - 1.0}, {3, 18, 22, 1.0},             {0, 18, 21, 1.0}};
    for (const Case& c : cases) {
        RoiRecord roi = roiOver(c.start, c.end, c.method);
        fitRoi(roi, channels, counts, 3u);
        ASSERT_TRUE(roi.hasFit()) << c.method << " " << c.start << ".." << c.end;
        const std::optional<RoiPeakFit> fit = fitRoiPeak(makeRoiFitInput(roi, counts), c.method, 3u);
        ASSERT_TRUE(fit);
        EXPECT_DOUBLE_EQ(roi.reducedChiSquare, fit->chiSquare / c.divisor) << c.method;
    }
}

TEST(RoiFit, CentroidCurveAndAreaAreThoseOfTheFittedCentre)
{
    // One noise-free peak of each method's shape with its centre half-way
    // between two points, on channels 100, 102, ...: the centroid is the
    // channel at the centre, not that of the point below it, and the curve
    // and its area are the model around the centre.
    struct Case {
        int32_t method;
        std::vector<double> peak; // in points, the model of the method
        double centreTolerance;   // of the fitted centre, in points
    };
    const Case cases[] = {
        {FitLmGaussian, {300.0, 20.5, 4.0}, 0.02},
        {FitLmGaussianExtreme, {300.0, 20.5, 3.0}, 0.05},
        {FitBayesianGaussian, {300.0, 20.5, 4.0}, 0.2},
        {FitLmGaussianSkew, {300.0, 20.5, 4.0, 1.0}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const PeakModelFunction model = roiFitModel(c.method);
        const auto peakAt = [&model](double x, const std::vector<double>& peak) {
            FitVector parameters(static_cast<int32_t>(peak.size()));
            for (std::size_t k = 0; k < peak.size(); ++k)
                parameters[static_cast<int32_t>(k)] = peak[k];
            FitVector derivatives(parameters.count());
            double value = 0.0;
            model(x, parameters, value, derivatives);
            return value;
        };
        std::vector<uint32_t> counts(50);
        std::vector<uint32_t> channels(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] = static_cast<uint32_t>(std::lround(20.0 + peakAt(static_cast<double>(i), c.peak)));
            channels[i] = static_cast<uint32_t>(100 + 2 * i);
        }
        const int32_t start = 8;
        // The extreme-value peak's long right tail needs the wider side.
        RoiRecord roi = roiOver(start, 40, c.method);
        fitRoi(roi, channels, counts, 5u);
        ASSERT_TRUE(roi.hasFit());
        const std::optional<RoiPeakFit> fit = fitRoiPeak(makeRoiFitInput(roi, counts), c.method, 5u);
        ASSERT_TRUE(fit);
        const double centre = fit->peak.centre;
        const int32_t f = static_cast<int32_t>(std::floor(centre));
        EXPECT_EQ(fit->centrePoint, f);
        EXPECT_NEAR(centre - f, 0.5, 0.25) << "the case tests a centre between two points";
        EXPECT_NEAR(centre, c.peak[1] - start, c.centreTolerance);

        // The channel at the centre: 100 + 2 * (start + centre).
        EXPECT_DOUBLE_EQ(roi.fitCentroid, channels[static_cast<std::size_t>(start + f)] + 2.0 * (centre - f));
        EXPECT_NEAR(roi.fitCentroid, 100.0 + 2.0 * c.peak[1], 2.0 * c.centreTolerance);
        EXPECT_DOUBLE_EQ(roi.fitCentroidUncertainty, 2.0 * fit->uncertainty.centre);

        // The stored curve is the fitted model around the centre, and so
        // runs through the counts at every point.
        std::vector<double> fitted = c.peak;
        fitted[0] = roi.fitHeight;
        fitted[1] = centre;
        fitted[2] = roi.fitWidth;
        if (fitted.size() > 3)
            fitted[3] = roi.fitSkew;
        double area = 0.0;
        double trueArea = 0.0;
        ASSERT_EQ(roi.fitData.size(), 33u);
        for (std::size_t i = 0; i < roi.fitData.size(); ++i) {
            const double x = static_cast<double>(i);
            const double peak = peakAt(x, fitted);
            area += peak;
            trueArea += peakAt(x + start, c.peak);
            EXPECT_NEAR(roi.fitData[i] - roi.backgroundData[i] - fit->offset, peak, 1e-9 * roi.fitHeight) << i;
            EXPECT_NEAR(roi.fitData[i], counts[static_cast<std::size_t>(start) + i], 0.03 * c.peak[0]) << i;
        }
        EXPECT_NEAR(roi.fitArea, area, 1e-9 * area);
        EXPECT_NEAR(roi.fitArea, trueArea, 0.02 * trueArea);
    }
}

TEST(RoiFit, OtherMethodCodesFitAsLmGaussianAndKeepTheirCode)
{
    const std::vector<uint32_t> counts = gaussianCounts(40, 300.0, 20.4, 3.0, 20.0);
    const std::vector<uint32_t> channels = channelsFor(counts.size());
    RoiRecord gaussian = roiOver(8, 32, FitLmGaussian);
    fitRoi(gaussian, channels, counts);
    for (int32_t code : {7, -1, 4}) {
        RoiRecord other = roiOver(8, 32, code);
        fitRoi(other, channels, counts);
        EXPECT_EQ(other.fitMethod, code);
        EXPECT_EQ(other.fitHeight, gaussian.fitHeight) << code;
        EXPECT_EQ(other.fitWidth, gaussian.fitWidth) << code;
        EXPECT_EQ(other.reducedChiSquare, gaussian.reducedChiSquare) << code;
        EXPECT_EQ(other.fitData, gaussian.fitData) << code;
    }
}

TEST(RoiFit, FitterResultCodeIsNotLookedAt)
{
    // A spike that the Gaussian narrows onto for ever: the fitter stops at its
    // pass limit, and the fit is still accepted by the rule.
    const std::vector<uint32_t> counts = {816406, 22981, 92748, 342572, 314203, 165902, 591734,
                                          233433, 58024, 276019, 21731, 15292, 145798};
    RoiRecord roi = roiOver(1, 11);
    computeRoiStatistics(roi, counts);
    const RoiFitInput input = makeRoiFitInput(roi, counts);
    FitVector parameters = roiFitStart(input, FitLmGaussian);
    FitFlagVector free;
    free.assign(3, 1);
    LevenbergMarquardtFitter fitter(input.x, input.y, input.sigma, input.x.count(), gaussianModel, parameters, free, 3,
                                    0.001);
    ASSERT_EQ(fitter.fit(), LevenbergMarquardtFitter::PassLimitReached);

    fitRoi(roi, channelsFor(counts.size()), counts);
    EXPECT_TRUE(roi.hasFit());
    EXPECT_EQ(roi.fitHeight, parameters[0]);
    EXPECT_EQ(roi.fitWidth, parameters[2]);
    // Its uncertainties come from the curvature at the result all the same.
    EXPECT_GT(roi.fitHeightUncertainty, 0.0);
    EXPECT_TRUE(std::isfinite(roi.fitHeightUncertainty));
}

TEST(RoiFit, SamplerFitsPeaksWiderThanFifteenPoints)
{
    // The sampler's width bound is the ROI's length (or 15 points in a
    // shorter one), so wide peaks are fitted, and reported with the width w
    // of the other methods, sigma sqrt(2).
    for (double sigma : {16.0, 25.0}) {
        SCOPED_TRACE(sigma);
        const std::vector<uint32_t> counts = gaussianCounts(260, 500.0, 130.2, sigma * std::sqrt(2.0), 10.0);
        RoiRecord roi = roiOver(20, 240, FitBayesianGaussian);
        fitRoi(roi, channelsFor(counts.size()), counts, 2u);
        ASSERT_TRUE(roi.hasFit());
        EXPECT_NEAR(roi.fitWidth / std::sqrt(2.0), sigma, 0.05 * sigma);
        EXPECT_NEAR(roi.fitCentroid, 130.2, 0.5);
        RoiRecord lm = roiOver(20, 240, FitLmGaussian);
        fitRoi(lm, channelsFor(counts.size()), counts);
        EXPECT_NEAR(roi.fitWidth, lm.fitWidth, 0.05 * lm.fitWidth) << "one width for every method";
    }
}

TEST(RoiFit, RejectedFitKeepsTheStatistics)
{
    // A flat ROI: the peak runs off its ends.
    const std::vector<uint32_t> counts(30, 50);
    for (int32_t method : {0, 1, 2, 3}) {
        RoiRecord roi = roiOver(5, 25, method);
        roi.fitData = {1.0};
        fitRoi(roi, channelsFor(counts.size()), counts, 1u);
        EXPECT_FALSE(roi.hasFit()) << method;
        EXPECT_TRUE(roi.fitData.empty()) << method;
        EXPECT_EQ(roi.fitHeight, 0.0) << method;
        EXPECT_EQ(roi.fitCentroid, 0.0) << method;
        EXPECT_EQ(roi.backgroundData.size(), 21u) << method;
        EXPECT_EQ(roi.background, 21.0 / 2.0 * 100.0) << method;
    }
}
