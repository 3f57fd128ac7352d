// Are the reported uncertainties honest? Over many seeded Poisson replicas of
// one peak on a sloped background, the scatter of each fitted value must match
// the mean uncertainty reported for it.
#include "analysis/roi/roifit.h"
#include "analysis/roi/roistatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A peak of the model of a method on the line base + slope * x (for the
// sampler the Gaussian of width w, sigma sqrt(2)), and the ROI around it.
struct PeakSpectrum {
    std::string name;
    int32_t method;
    std::vector<double> peak;
    double base;
    double slope;
    int32_t points;
    int32_t roiStart;
    int32_t roiEnd;

    double mean(int32_t x) const
    {
        FitVector parameters(static_cast<int32_t>(peak.size()));
        for (std::size_t k = 0; k < peak.size(); ++k)
            parameters[static_cast<int32_t>(k)] = peak[k];
        FitVector derivatives(parameters.count());
        double value = 0.0;
        roiFitModel(method)(x, parameters, value, derivatives);
        return base + slope * x + value;
    }
};

// Mean and standard deviation of a series.
struct Series {
    std::vector<double> values;

    void add(double v) { values.push_back(v); }
    double mean() const
    {
        double sum = 0.0;
        for (double v : values)
            sum += v;
        return sum / static_cast<double>(values.size());
    }
    double scatter() const
    {
        const double m = mean();
        double sum = 0.0;
        for (double v : values)
            sum += (v - m) * (v - m);
        return std::sqrt(sum / static_cast<double>(values.size() - 1));
    }
};

// Height, centre, width, area and skew of the fits, and the net integral.
constexpr int quantities = 6;
constexpr int skewQuantity = 4;
constexpr int integralQuantity = 5;
const char* const quantityNames[quantities] = {"height", "centre", "width", "area", "skew", "net integral"};

struct Coverage {
    Series value[quantities];
    Series uncertainty[quantities];
    int rejected = 0;

    void add(const RoiPeakFit& fit)
    {
        const double values[] = {fit.peak.height, fit.peak.centre, fit.peak.width, fit.area, fit.peak.skew};
        const double uncertainties[] = {fit.uncertainty.height, fit.uncertainty.centre, fit.uncertainty.width,
                                        fit.areaUncertainty, fit.uncertainty.skew};
        for (int q = 0; q < integralQuantity; ++q) {
            value[q].add(values[q]);
            uncertainty[q].add(uncertainties[q]);
        }
    }
};

// Poisson counts of the spectrum.
std::vector<uint32_t> replicaCounts(const PeakSpectrum& spectrum, std::mt19937_64& engine)
{
    std::vector<uint32_t> counts(static_cast<std::size_t>(spectrum.points));
    for (int32_t i = 0; i < spectrum.points; ++i)
        counts[static_cast<std::size_t>(i)] =
            static_cast<uint32_t>(std::poisson_distribution<int64_t>(spectrum.mean(i))(engine));
    return counts;
}

// Fits replicas of the spectrum by its method (the statistics and the peak
// fit that fitRoi stores), keeping the centre in points; the sampler with
// the replica's number as its seed.
Coverage runReplicas(const PeakSpectrum& spectrum, int replicas)
{
    Coverage coverage;
    std::mt19937_64 engine(20240611u);
    for (int r = 0; r < replicas; ++r) {
        const std::vector<uint32_t> counts = replicaCounts(spectrum, engine);
        RoiRecord roi;
        roi.startIndex = spectrum.roiStart;
        roi.endIndex = spectrum.roiEnd;
        computeRoiStatistics(roi, counts);
        coverage.value[integralQuantity].add(roi.integral);
        coverage.uncertainty[integralQuantity].add(roi.integralUncertainty);
        const std::optional<RoiPeakFit> fit =
            fitRoiPeak(makeRoiFitInput(roi, counts), spectrum.method, static_cast<uint32_t>(r + 1));
        if (!fit) {
            ++coverage.rejected;
            continue;
        }
        coverage.add(*fit);
    }
    return coverage;
}

// Three Gaussian peaks, four widths to each side in their ROIs, and a peak
// of each of the other two models.
const PeakSpectrum gaussianSpectra[] = {
    {"wide", FitLmGaussian, {400.0, 60.3, 9.0}, 60.0, 0.4, 121, 24, 97},
    {"narrow", FitLmGaussian, {600.0, 40.6, 2.0}, 80.0, -0.5, 81, 32, 49},
    {"low-count", FitLmGaussian, {30.0, 40.2, 4.0}, 2.0, 0.02, 81, 24, 57},
};
const PeakSpectrum otherSpectra[] = {
    {"extreme", FitLmGaussianExtreme, {400.0, 40.3, 4.0}, 20.0, 0.1, 90, 20, 70},
    {"skew", FitLmGaussianSkew, {300.0, 40.3, 6.0, 2.0}, 20.0, 0.1, 90, 18, 66},
};
// The sampler's base peak, sigma 3 points, in an ROI of 41 points.
const PeakSpectrum samplerSpectra[] = {
    {"sampler", FitBayesianGaussian, {500.0, 40.3, 3.0 * std::sqrt(2.0)}, 50.0, 0.1, 81, 20, 60},
};

// Over the replicas the scatter of every fitted value lies within 0.75 to
// 1.25 of its mean reported uncertainty, and the net's uncertainty is at
// least 0.8 of its scatter (only excesses above the line are summed, so it
// may be larger, never much smaller); at most maxRejected replicas are
// rejected.
template <std::size_t count>
void checkCoverage(const PeakSpectrum (&spectra)[count], int replicas, int maxRejected)
{
    for (const PeakSpectrum& spectrum : spectra) {
        const Coverage coverage = runReplicas(spectrum, replicas);
        EXPECT_LE(coverage.rejected, maxRejected) << spectrum.name;
        for (int q = 0; q < integralQuantity; ++q) {
            if (q == skewQuantity && spectrum.method != FitLmGaussianSkew)
                continue;
            const double ratio = coverage.value[q].scatter() / coverage.uncertainty[q].mean();
            EXPECT_GE(ratio, 0.75) << spectrum.name << " " << quantityNames[q];
            EXPECT_LE(ratio, 1.25) << spectrum.name << " " << quantityNames[q];
        }
        const double integralRatio =
            coverage.uncertainty[integralQuantity].mean() / coverage.value[integralQuantity].scatter();
        EXPECT_GE(integralRatio, 0.8) << spectrum.name;
    }
}

} // namespace

// The weights sqrt(h + b) count the background twice, so the reported
// uncertainties run somewhat large (ratios about 0.85 to 1.0); without the
// background line's part the width's and area's would be too small (ratios
// up to 1.6 and 2.1 on the wide peak). 400 replicas, at most 1 % rejected.
TEST(RoiFitCoverage, LevenbergMarquardtGaussianUncertaintiesMatchTheScatter)
{
    checkCoverage(gaussianSpectra, 400, 4);
}

TEST(RoiFitCoverage, ExtremeAndSkewUncertaintiesMatchTheScatterOnTheirOwnPeaks)
{
    checkCoverage(otherSpectra, 400, 4);
}

// The sampler's uncertainties come from replicas of the data drawn from its
// fit (ratios about 0.97 to 1.05 here). The least-squares curvature at its
// result would give ratios of 1.1, 3.2, 1.9 and 1.5 for height, centre,
// width and area, and adding the Monte Carlo error of the chain's means
// (batch means) hardly changes them: its score makes it a noisier estimator
// than least squares. 200 replicas, at least 190 accepted.
TEST(RoiFitCoverage, SamplerUncertaintiesMatchTheScatter)
{
    checkCoverage(samplerSpectra, 200, 10);
}
