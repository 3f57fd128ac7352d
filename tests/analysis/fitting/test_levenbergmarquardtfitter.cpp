/*
 * Fits sampled and reference peak data with LevenbergMarquardtFitter and checks the status,
 * chi-square, parameters and covariance it leaves behind. SyntheticData samples a model at known
 * parameters, so a fit started elsewhere has to come back to them, while the reference cases bring
 * their own data and expected errors. The fitter changes the parameter vector it is given, so the
 * tests read the fitted values there and the rest from its public fields after fit(). Other tests
 * cover held parameters, a zero tolerance and counts larger than their vectors.
 */
#include "analysis/fitting/levenbergmarquardtfitter.h"
#include "tests/analysis/fitting/referencecases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Looks up with at(), so an unknown model name throws std::out_of_range and fails the test instead
// of yielding a null function.
PeakModelFunction modelNamed(const std::string& name)
{
    static const std::map<std::string, PeakModelFunction> models = {
        {"gaussian", gaussianModel}, {"extreme", gaussianExtremeModel}, {"skew", gaussianSkewModel}};
    return models.at(name);
}

// Noise-free data of a model on 0 .. points - 1, with Poisson-like sigma.
struct SyntheticData {
    SyntheticData(PeakModelFunction model, const std::vector<double>& truth, std::int32_t points)
        : x(points)
        , y(points)
        , sigma(points)
    {
        // The model fills a derivative for each parameter on every call. They are discarded here,
        // but the vector still has to be long enough for the model to accept it.
        const FitVector parameters = toFitVector(truth);
        FitVector derivatives(parameters.count());
        for (std::int32_t i = 0; i < points; ++i) {
            x[i] = i;
            model(x[i], parameters, y[i], derivatives);
            // The added 10 keeps sigma well above zero where the peak has died away: y = 0 gives
            // about 3.16, y = 200 about 14.5. Without it the flanks would be divided by almost
            // nothing.
            sigma[i] = std::sqrt(y[i] + 10.0);
        }
    }
    FitVector x;
    FitVector y;
    FitVector sigma;
};

// Gives the same flag to all parameters: 1 leaves a parameter free, 0 holds it at its start value.
FitFlagVector flags(std::int32_t count, std::uint8_t value)
{
    FitFlagVector f;
    f.assign(count, value);
    return f;
}

} // namespace

TEST(LevenbergMarquardtFitter, RecoversNoiseFreePeaksOfEveryModel)
{
    struct Case {
        std::string name;
        PeakModelFunction model;
        std::vector<double> truth;
        std::vector<double> start;
    };
    // Parameters come in groups per peak: height, centre, width, and for the skew model a fourth
    // value for the skew. The two-peak case therefore has 3 + 3 values.
    const std::vector<Case> cases = {
        {"gaussian", gaussianModel, {200.0, 20.3, 4.5}, {180.0, 20.0, 5.0}},
        {"gaussian two peaks", gaussianModel, {150.0, 15.0, 3.5, 90.0, 27.0, 5.0}, {140.0, 15.0, 5.0, 80.0, 27.0, 5.0}},
        {"extreme", gaussianExtremeModel, {300.0, 18.2, 3.0}, {250.0, 20.0, 5.0}},
        {"skew", gaussianSkewModel, {200.0, 19.0, 5.0, 1.2}, {220.0, 20.0, 5.0, 0.0}},
    };
    for (const Case& c : cases) {
        SyntheticData data(c.model, c.truth, 41);
        FitVector parameters = toFitVector(c.start);
        const std::int32_t count = parameters.count();
        const FitFlagVector free = flags(count, 1);
        LevenbergMarquardtFitter fitter(data.x, data.y, data.sigma, 41, c.model, parameters, free, count, 0.001);
        EXPECT_EQ(fitter.fit(), LevenbergMarquardtFitter::Converged) << c.name;
        EXPECT_EQ(fitter.freeCount, count);
        // The data hold no noise, so the true parameters reach a chi-square of zero up to
        // rounding.
        EXPECT_LT(fitter.chiSquare, 1e-9) << c.name;
        // The tolerance grows with the parameter: a height of 200 may be off by 2e-4, a centre of
        // 20.3 by about 2e-5.
        for (std::int32_t k = 0; k < count; ++k)
            EXPECT_NEAR(parameters[k], c.truth[k], 1e-6 * std::max(1.0, std::fabs(c.truth[k]))) << c.name << " " << k;
        EXPECT_EQ(fitter.finalCovariance.rows(), count);
    }
}

TEST(LevenbergMarquardtFitter, WithoutFreeParametersConvergesUnchanged)
{
    SyntheticData data(gaussianModel, {200.0, 20.3, 4.5}, 41);
    FitVector parameters = toFitVector({180.0, 19.0, 5.0});
    const FitFlagVector held = flags(3, 0);
    LevenbergMarquardtFitter fitter(data.x, data.y, data.sigma, 41, gaussianModel, parameters, held, 3, 0.001);
    EXPECT_EQ(fitter.fit(), LevenbergMarquardtFitter::Converged);
    EXPECT_EQ(fitter.freeCount, 0);
    EXPECT_EQ(parameters[0], 180.0);
    EXPECT_EQ(parameters[1], 19.0);
    EXPECT_EQ(parameters[2], 5.0);
    // Chi-square is still evaluated once at the start values, which are off the truth, so it must
    // be clearly above zero.
    EXPECT_GT(fitter.chiSquare, 1.0);
    // Convergence yields a covariance of full size even with nothing free. It is all zeros, unlike
    // the empty matrix left at the pass limit.
    ASSERT_EQ(fitter.finalCovariance.rows(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(fitter.finalCovariance[r][c], 0.0);
    }
}

// With a tolerance of 0.0 the fit does not report convergence, however good it gets. The status is
// then the only sign of trouble: the parameters already sit at the minimum.
TEST(LevenbergMarquardtFitter, ZeroToleranceRunsIntoThePassLimitWithTheBestParameters)
{
    SyntheticData data(gaussianModel, {200.0, 20.3, 4.5}, 41);
    FitVector parameters = toFitVector({150.0, 18.0, 6.0});
    const FitFlagVector free = flags(3, 1);
    LevenbergMarquardtFitter fitter(data.x, data.y, data.sigma, 41, gaussianModel, parameters, free, 3, 0.0);
    EXPECT_EQ(fitter.fit(), LevenbergMarquardtFitter::PassLimitReached);
    // Pins the numeric value of the status, so renumbering the enumerator fails here.
    EXPECT_EQ(LevenbergMarquardtFitter::PassLimitReached, -25);
    EXPECT_EQ(fitter.finalCovariance.rows(), 0);
    EXPECT_LT(fitter.chiSquare, 1e-9);
    EXPECT_NEAR(parameters[1], 20.3, 1e-6);
}

TEST(LevenbergMarquardtFitter, HeldParametersGetZeroRowsAndColumnsInTheCovariance)
{
    // Two peaks with the second centre held: the free block must land around
    // the held row and column in both reordered matrices.
    const std::vector<double> truth = {150.0, 15.0, 3.5, 90.0, 27.0, 5.0};
    SyntheticData data(gaussianModel, truth, 41);
    FitVector parameters = toFitVector({140.0, 15.5, 4.0, 80.0, 27.4, 5.5});
    FitFlagVector free = flags(6, 1);
    // Index 4 is the second peak's centre: three values of the first peak, then the height at 3
    // and the centre at 4.
    free[4] = 0;
    LevenbergMarquardtFitter fitter(data.x, data.y, data.sigma, 41, gaussianModel, parameters, free, 6, 0.001);
    ASSERT_EQ(fitter.fit(), LevenbergMarquardtFitter::Converged);
    EXPECT_EQ(fitter.freeCount, 5);
    // The held centre keeps its start value of 27.4 exactly, although the data were made with
    // 27.0. The other five parameters have to settle around it.
    EXPECT_EQ(parameters[4], 27.4);

    const FitMatrix& covariance = fitter.finalCovariance;
    ASSERT_EQ(covariance.rows(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(covariance[4][i], 0.0);
        EXPECT_EQ(covariance[i][4], 0.0);
        EXPECT_EQ(fitter.curvature[4][i], 0.0);
        EXPECT_EQ(fitter.curvature[i][4], 0.0);
    }
    for (int r = 0; r < 6; ++r) {
        if (r == 4)
            continue;
        EXPECT_GT(covariance[r][r], 0.0);
        for (int c = 0; c < 6; ++c) {
            if (c == 4)
                continue;
            EXPECT_NEAR(covariance[r][c], covariance[c][r], 1e-12 * std::fabs(covariance[r][r]));
            // Covariance times curvature must be the identity over the free parameters. Index 4
            // may stay in the sum because its row and column are zero and add nothing.
            double product = 0.0;
            for (int k = 0; k < 6; ++k)
                product += covariance[r][k] * fitter.curvature[k][c];
            EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-8) << r << "," << c;
        }
    }
}

// Each call breaks one length: 42 points for 41 samples, 2 flags for 3 parameters, and a count of
// 4 for 3 parameters. Construction and fit() both run inside the lambda, so the throw may come
// from either.
TEST(LevenbergMarquardtFitter, VectorsShorterThanTheirCountsThrowMinus999)
{
    SyntheticData data(gaussianModel, {200.0, 20.3, 4.5}, 41);
    FitVector parameters = toFitVector({180.0, 20.0, 5.0});
    const FitFlagVector free = flags(3, 1);
    const FitFlagVector shortFlags = flags(2, 1);
    EXPECT_EQ(thrownInteger([&] {
                  LevenbergMarquardtFitter(data.x, data.y, data.sigma, 42, gaussianModel, parameters, free, 3, 0.001)
                      .fit();
              }),
              -999);
    EXPECT_EQ(thrownInteger([&] {
                  LevenbergMarquardtFitter(data.x, data.y, data.sigma, 41, gaussianModel, parameters, shortFlags, 3,
                                           0.001)
                      .fit();
              }),
              -999);
    EXPECT_EQ(thrownInteger([&] {
                  LevenbergMarquardtFitter(data.x, data.y, data.sigma, 41, gaussianModel, parameters, free, 4, 0.001)
                      .fit();
              }),
              -999);
}

TEST(LevenbergMarquardtFitter, AgreesWithAnIndependentReferenceFit)
{
    std::vector<ReferenceCase> cases;
    for (const char* model : {"gaussian", "extreme", "skew"}) {
        const std::vector<ReferenceCase> some = referenceCases(model);
        // Asks for at least three cases per model, so missing reference data cannot let the loop
        // below pass without checking anything.
        EXPECT_GE(some.size(), 3u) << model;
        cases.insert(cases.end(), some.begin(), some.end());
    }
    for (const ReferenceCase& c : cases) {
        const FitVector x = toFitVector(c.x);
        const FitVector y = toFitVector(c.y);
        const FitVector sigma = toFitVector(c.sigma);
        FitVector parameters = toFitVector(c.start);
        const std::int32_t count = parameters.count();
        const FitFlagVector free = flags(count, 1);
        LevenbergMarquardtFitter fitter(x, y, sigma, x.count(), modelNamed(c.model), parameters, free, count, 0.001);
        // Stops here on a failed fit, because finalCovariance can then be empty and the loop below
        // indexes its diagonal.
        ASSERT_EQ(fitter.fit(), LevenbergMarquardtFitter::Converged) << c.name;
        EXPECT_NEAR(fitter.chiSquare, c.chiSquare, 1e-3 * c.chiSquare) << c.name;
        for (std::int32_t k = 0; k < count; ++k) {
            // Deviations are measured against the reference error: with an error of 0.5 the
            // parameter may differ by 0.0005. The square root of a covariance diagonal element is
            // the fitter's own error for that parameter.
            EXPECT_NEAR(parameters[k], c.parameters[k], 1e-3 * c.errors[k]) << c.name << " parameter " << k;
            EXPECT_NEAR(std::sqrt(fitter.finalCovariance[k][k]), c.errors[k], 1e-3 * c.errors[k])
                << c.name << " error " << k;
        }
    }
}
