// fitRoi against whole ROI fits computed independently by
// tests/analysis/fitting/reference/make_roi_reference.py (SciPy).
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "analysis/roi/roifit.h"
#include "analysis/roi/roistatistics.h"
#include "tests/support/referenceblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One reference block, with its channels and counts already converted to the integer vectors that
// fitRoi takes. The block stays alongside them because the expected values are looked up in it by
// key.
struct RoiCase {
    ReferenceBlock block;
    std::vector<uint32_t> channels;
    std::vector<uint32_t> counts;

    // Builds a new record on each call. fitRoi writes its results into the record it gets, so
    // every fit, and every seed of the sampler, starts from one without earlier results. The two
    // ROI indices are used unchecked and must lie inside the channels.
    RoiRecord roi() const
    {
        RoiRecord r;
        r.startIndex = static_cast<int32_t>(block.at("roi")[0]);
        r.endIndex = static_cast<int32_t>(block.at("roi")[1]);
        r.startChannel = static_cast<int32_t>(channels[static_cast<std::size_t>(r.startIndex)]);
        r.endChannel = static_cast<int32_t>(channels[static_cast<std::size_t>(r.endIndex)]);
        r.fitMethod = static_cast<int32_t>(block.value("method"));
        return r;
    }
};

// Reference blocks hold doubles. The cast drops any fraction, so the values must be whole and not
// negative.
std::vector<uint32_t> toCounts(const std::vector<double>& values)
{
    std::vector<uint32_t> counts;
    for (double v : values)
        counts.push_back(static_cast<uint32_t>(v));
    return counts;
}

std::vector<RoiCase> roiCases()
{
    std::vector<RoiCase> cases;
    for (const ReferenceBlock& block : readReferenceBlocks(ROI_REFERENCE_FILE))
        cases.push_back({block, toCounts(block.at("channels")), toCounts(block.at("counts"))});
    return cases;
}

// The allowed difference scales with the expected value: 200 at a tolerance of 1e-3 allows 0.2. An
// expected value of 0 allows none, so the actual value must then be exactly 0.
void expectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

// The statistics and the fit data agree to rounding for every case.
void checkStatisticsAndInput(const RoiCase& c, const RoiRecord& roi)
{
    const std::vector<double>& stats = c.block.at("statistics");
    const std::string& name = c.block.name;
    expectRelative(roi.integral, stats[0], 1e-12, name + " integral");
    expectRelative(roi.integralUncertainty, stats[1], 1e-12, name + " integral uncertainty");
    expectRelative(roi.background, stats[2], 1e-12, name + " background");
    expectRelative(roi.backgroundUncertainty, stats[3], 1e-12, name + " background uncertainty");
    const std::vector<double>& line = c.block.at("background_data");
    // A failed ASSERT returns from this helper only. The calling test records the failure and goes
    // on with the same case.
    ASSERT_EQ(roi.backgroundData.size(), line.size()) << name;
    for (std::size_t i = 0; i < line.size(); ++i)
        EXPECT_NEAR(roi.backgroundData[i], line[i], 1e-12 * line[i]) << name << " line " << i;

    const RoiFitInput input = makeRoiFitInput(roi, c.counts);
    const std::vector<double>& y = c.block.at("y");
    const std::vector<double>& sigma = c.block.at("sigma");
    ASSERT_EQ(input.x.count(), static_cast<int32_t>(y.size())) << name;
    for (int32_t i = 0; i < input.x.count(); ++i) {
        // The fit runs in points counted from the start of the ROI, not in channels, so a fitted
        // centre is a point position until it is converted to a centroid.
        EXPECT_EQ(input.x[i], i);
        EXPECT_NEAR(input.y[i], y[static_cast<std::size_t>(i)], 1e-12 * y[static_cast<std::size_t>(i)]) << name << i;
        EXPECT_NEAR(input.sigma[i], sigma[static_cast<std::size_t>(i)], 1e-12 * sigma[static_cast<std::size_t>(i)])
            << name << i;
    }
    EXPECT_EQ(input.leftLevel, line.front());
    EXPECT_EQ(input.rightLevel, line.back());
}

} // namespace

TEST(RoiFitReference, LevenbergMarquardtMethodsAgreeWithTheReference)
{
    int checked = 0;
    for (const RoiCase& c : roiCases()) {
        // The sampler's results depend on its random draws and can't meet the tight tolerances
        // below; its cases have their own test.
        if (c.block.value("method") == FitBayesianGaussian)
            continue;
        const std::string& name = c.block.name;
        RoiRecord roi = c.roi();
        fitRoi(roi, c.channels, c.counts);
        checkStatisticsAndInput(c, roi);
        ASSERT_EQ(c.block.value("accepted"), 1.0) << name;
        ASSERT_TRUE(roi.hasFit()) << name;
        ++checked;

        // The fitter stops at a chi-square tolerance of 0.001, so the
        // parameters agree with the exact minimum to a small part of their
        // uncertainties, and everything computed from them as closely.
        const std::vector<double>& peak = c.block.at("peak");
        // Order of the entries: height, centre, width, skew, area. The peak has the same order
        // without the area. Its centre, peak[1], is in points, so the centroid in channels is
        // compared with a separate value of the block.
        const std::vector<double>& errors = c.block.at("uncertainties");
        EXPECT_NEAR(roi.fitHeight, peak[0], 1e-3 * errors[0]) << name;
        EXPECT_NEAR(roi.fitWidth, peak[2], 1e-3 * errors[2]) << name;
        EXPECT_NEAR(roi.fitSkew, peak[3], 1e-3 * errors[3]) << name;
        // The centroid between the channels around the centre (the gaps
        // case has a step of 4 channels there).
        EXPECT_NEAR(roi.fitCentroid, c.block.value("centroid"), 1e-3 * errors[1]) << name;
        expectRelative(roi.reducedChiSquare, c.block.value("reduced_chisquare"), 1e-4, name + " reduced chi-square");
        EXPECT_NEAR(roi.fitArea, c.block.value("area"), 1e-3 * errors[4]) << name;
        const std::vector<double>& fitData = c.block.at("fit_data");
        ASSERT_EQ(roi.fitData.size(), fitData.size()) << name;
        for (std::size_t i = 0; i < fitData.size(); ++i)
            EXPECT_NEAR(roi.fitData[i], fitData[i], 1e-3 * errors[0]) << name << " point " << i;

        // The uncertainties with the background line's part.
        expectRelative(roi.fitHeightUncertainty, errors[0], 1e-3, name + " height uncertainty");
        expectRelative(roi.fitCentroidUncertainty, errors[1], 1e-3, name + " centroid uncertainty");
        expectRelative(roi.fitWidthUncertainty, errors[2], 1e-3, name + " width uncertainty");
        expectRelative(roi.fitSkewUncertainty, errors[3], 1e-3, name + " skew uncertainty");
        expectRelative(roi.fitAreaUncertainty, errors[4], 1e-3, name + " area uncertainty");
    }
    // Without a minimum, a reference file that lacks these cases would let the loop pass with
    // nothing compared.
    EXPECT_GE(checked, 10);
}

TEST(RoiFitReference, SkewFitsFromThreeStartsKeepTheLowestChiSquare)
{
    for (const RoiCase& c : roiCases()) {
        if (c.block.name != "skew_saddle")
            continue;
        RoiRecord roi = c.roi();
        fitRoi(roi, c.channels, c.counts);
        const double points = roi.endIndex - roi.startIndex + 1;
        // Undoes the reduction to get the plain chi-square. Both ends belong to the ROI, so
        // indices 10 to 50 are 41 points, and the divisor is 41 - 4 - 1 = 36 with the four
        // parameters of the skew model.
        const double chiSquare = roi.reducedChiSquare * (points - 4 - 1);
        EXPECT_NEAR(chiSquare, c.block.at("chisquare_per_start")[0], 1e-3 * chiSquare);

        // From alpha = 0 alone our fitter stops near the saddle there.
        const RoiFitInput input = makeRoiFitInput(roi, c.counts);
        FitVector parameters = roiFitStart(input, FitLmGaussianSkew, 0.0);
        FitFlagVector free;
        // All four parameters are free, the skew included, so the skew stays near 0 because of the
        // start and not because it is held.
        free.assign(4, 1);
        LevenbergMarquardtFitter fitter(input.x, input.y, input.sigma, input.x.count(), gaussianSkewModel, parameters,
                                        free, 4, 0.001);
        fitter.fit();
        // The single start must end clearly worse than the fit fitRoi kept, with the skew still
        // close to its starting value. This shows that the case really needs more than one start.
        EXPECT_GT(fitter.chiSquare, 2.0 * chiSquare);
        EXPECT_LT(std::fabs(parameters[3]), 0.2);
        // Only the one named case is used; the FAIL below is reached when the loop never finds it.
        return;
    }
    FAIL() << "no skew_saddle case";
}

TEST(RoiFitReference, BayesianMethodDrawsItsOwnModelNearTheLeastSquaresPeak)
{
    int checked = 0;
    for (const RoiCase& c : roiCases()) {
        if (c.block.value("method") != FitBayesianGaussian)
            continue;
        const std::string& name = c.block.name;
        const std::vector<double>& leastSquares = c.block.at("sampler_least_squares");
        for (uint32_t seed : {1u, 2u, 3u}) {
            RoiRecord roi = c.roi();
            fitRoi(roi, c.channels, c.counts, seed);
            checkStatisticsAndInput(c, roi);
            ASSERT_TRUE(roi.hasFit()) << name;
            // Counts pairs of case and seed, so the minimum of 6 below means two cases with three
            // seeds each.
            ++checked;
            const RoiFitInput input = makeRoiFitInput(roi, c.counts);
            // Repeats the fit with the same input and seed to get the centre in points and the
            // offset. The comparisons with the record below, some of them exact, rely on equal
            // seeds giving equal draws.
            const std::optional<RoiPeakFit> fit = fitRoiPeak(input, FitBayesianGaussian, seed);
            ASSERT_TRUE(fit);

            // The sampler's width is reported as w = sigma sqrt(2), the
            // width of the other methods, and the drawn peak and its area
            // match the least-squares fit of the same model.
            EXPECT_NEAR(fit->peak.centre, leastSquares[1], 0.5) << name << " seed " << seed;
            // The reference gives sigma: a sigma of 3 points becomes a width of about 4.243.
            const double leastSquaresWidth = leastSquares[2] * std::sqrt(2.0);
            EXPECT_NEAR(roi.fitWidth, leastSquaresWidth, 0.1 * leastSquaresWidth) << name << " seed " << seed;
            EXPECT_EQ(roi.fitWidth, fit->peak.width);
            EXPECT_NEAR(roi.fitArea, c.block.value("area"), 0.05 * c.block.value("area")) << name << " seed " << seed;
            EXPECT_NEAR(roi.fitArea, roi.integral, 0.1 * roi.integral) << name << " seed " << seed;
            const std::vector<double>& fitData = c.block.at("fit_data");
            ASSERT_EQ(roi.fitData.size(), fitData.size());
            for (std::size_t i = 0; i < fitData.size(); ++i)
                EXPECT_NEAR(roi.fitData[i], fitData[i], 0.06 * leastSquares[0]) << name << " point " << i;

            // What is stored is the sampler's own model around its centre.
            for (std::size_t i = 0; i < roi.fitData.size(); ++i) {
                // With w = sigma sqrt(2), exp(-z * z) is the usual Gaussian exp(-(x - c)^2 / (2
                // sigma^2)). One width from the centre, z is 1 and the peak is down to about 0.368
                // of its height.
                const double z = (static_cast<double>(i) - fit->peak.centre) / fit->peak.width;
                // The sampler's model has a constant offset on top of the background line, so both
                // are subtracted before the bare peak is compared.
                EXPECT_NEAR(roi.fitData[i] - roi.backgroundData[i] - fit->offset,
                            fit->peak.height * std::exp(-z * z), 1e-9 * fit->peak.height);
            }
            // Adding the centre to the start channel is right only where channels rise by one per
            // point: start channel 100 and centre 20.3 give 120.3. A sampler case with gaps before
            // its peak would fail here.
            EXPECT_DOUBLE_EQ(roi.fitCentroid, c.channels[static_cast<std::size_t>(roi.startIndex)] + fit->peak.centre);
            EXPECT_GE(fit->offset, 1.0);
            EXPECT_GT(roi.fitHeightUncertainty, 0.0);
            EXPECT_GT(roi.fitCentroidUncertainty, 0.0);
            EXPECT_GT(roi.fitWidthUncertainty, 0.0);
            EXPECT_GT(roi.fitAreaUncertainty, 0.0);
            // This model has no skew parameter, so its uncertainty must be exactly 0, while the
            // other four must be positive.
            EXPECT_EQ(roi.fitSkewUncertainty, 0.0);
        }
    }
    EXPECT_GE(checked, 6);
}
