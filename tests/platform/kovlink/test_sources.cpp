// The count rate a probe reports: the pseudo pulse-height scan finds the
// source's peaks where high voltage and gain put them.
#include "tests/support/simulatedunits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace control = kovlink::control;

namespace {

// A powered unit with one probe whose pulse heights have two peaks.
SimulatedUnits scanUnit()
{
    // One raw unit scale serves both the peak positions and the window levels. Raw high voltage
    // 2730 is 2730 * 1500 / 4095 = 1000 V by the conversion used in the gain test, so near the
    // 999.93 V reference that the peaks stay close to 800 and 1500.
    SimulatedUnit unit{"1720", "master", true};
    unit.probes = {{0, "", "Sidral-VR 9", R"({"highVoltageRaw": 2730, "coarseGain": 1, "fineGain": 2048})",
                    R"({"background": 20000})",
                    R"({"backgroundWeight": 1.0, "backgroundScale": 300, "referenceHighVoltage": 999.93,
                        "peaks": [{"position": 800, "width": 30, "weight": 3.0},
                                  {"position": 1500, "width": 40, "weight": 1.0}]})"}};
    return {{unit}};
}

// The rate is read in two ways: meanRate() asks the simulator for the noise-free value of unit
// 1720, probe 0, while readCountRate() goes through the opened unit. SetUp() loads the scenario
// first, then opens that unit and selects port 0, so both describe the same probe.
class Sources : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        load(scanUnit());
        unit = openUnit("VARNOK-1720");
        selectPort(unit, 0);
    }

    // A failing ASSERT leaves just this helper, so the calling test goes on with a window set in
    // part or not at all.
    void setWindow(int lld, int uld)
    {
        ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_LLD, lld), KOVLINK_OK);
        ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_ULD, uld), KOVLINK_OK);
    }

    double meanRate()
    {
        double rate = -1.0;
        EXPECT_TRUE(control::meanCountRate("1720", 0, &rate));
        return rate;
    }

    // The window index with the most counts, from noise-free rates over
    // windows of 16 raw units.
    int brightestWindow()
    {
        std::vector<double> rates;
        // Window c starts at raw unit 16 * c, so a peak at 800 gives index 50. The last window
        // would end at 2048 and is cut to 2047.
        for (int c = 0; c < 128; ++c) {
            setWindow(c * 16, std::min(2047, c * 16 + 16));
            rates.push_back(meanRate());
        }
        return static_cast<int>(std::max_element(rates.begin(), rates.end()) - rates.begin());
    }

    std::uint32_t readCountRate()
    {
        std::uint32_t words[2] = {};
        EXPECT_EQ(GetParam(unit, DEF_VARNOK_PARAM_COUNT_RATE, words, 8), KOVLINK_OK);
        EXPECT_EQ(words[1], 1u);
        return words[0];
    }

    int unit = 0;
};

// Steps a narrow window across the range and sums three of four readings
// 250 ms apart per window, as the acquisition program's scan does.
TEST_F(Sources, APseudoPulseHeightScanShowsThePeaks)
{
    // Windows are 2048 / 128 = 16 units wide plus a margin of 4 on each side: window 50 spans 796
    // to 820 and overlaps its neighbours.
    const int channels = 128, full = 2048, width = full / channels, margin = width / 4;
    std::vector<double> histogram(channels, 0.0);
    for (int c = 1; c < channels; ++c) {
        setWindow(std::max(0, c * full / channels - margin), std::min(2047, (c + 1) * full / channels + margin));
        for (int reading = 0; reading < 4; ++reading) {
            advance(0.25);
            const std::uint32_t rate = readCountRate();
            if (reading > 0)
                histogram[c] += rate;
        }
    }
    const auto highest = std::max_element(histogram.begin(), histogram.end()) - histogram.begin();
    EXPECT_NEAR(highest, 800 / width, 1);
    // Index 85 is raw unit 1360, well past the stronger peak at 800, which would otherwise win
    // again. Subtracting begin() keeps the index relative to the whole histogram.
    const auto second = std::max_element(histogram.begin() + 85, histogram.end()) - histogram.begin();
    EXPECT_NEAR(second, 1500 / width, 2);
    EXPECT_GT(histogram[second], 3 * histogram[(800 + 1500) / 2 / width]);
}

TEST_F(Sources, HighVoltageAndGainStretchThePulseHeights)
{
    EXPECT_EQ(brightestWindow(), 800 / 16);
    // (volts / reference)^7 = 1.25 moves the peak from 800 to 1000.
    const int raw = static_cast<int>(std::lround(999.93 * std::pow(1.25, 1.0 / 7.0) * 4095.0 / 1500.0));
    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_HIGH_VOLTAGE, raw), KOVLINK_OK);
    EXPECT_NEAR(brightestWindow(), 1000 / 16, 1);
    // The voltage goes back first, so that the gain alone moves the peak in the next steps.
    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_HIGH_VOLTAGE, 2730), KOVLINK_OK);
    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_GAIN, 2 * 4096 + 2048), KOVLINK_OK); // coarse gain doubled
    EXPECT_NEAR(brightestWindow(), 1600 / 16, 1);
    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_GAIN, 0 * 4096 + 2048), KOVLINK_OK); // halved
    EXPECT_NEAR(brightestWindow(), 400 / 16, 1);

    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_HIGH_VOLTAGE, 0), KOVLINK_OK);
    setWindow(0, 2047);
    EXPECT_EQ(meanRate(), 0.0);
}

TEST_F(Sources, IntegralModeCountsEverythingAboveTheLowerLevel)
{
    setWindow(700, 900);
    const double window = meanRate();
    EXPECT_GT(window, 0.0);
    // An upper level below the lower one leaves an empty window, hence a rate of exactly 0.
    // Integral mode then counts although the upper level is still 600.
    setWindow(700, 600);
    EXPECT_EQ(meanRate(), 0.0);
    ASSERT_EQ(setInt(unit, DEF_VARNOK_PARAM_INTEGRAL_MODE, 1), KOVLINK_OK);
    const double integral = meanRate();
    setWindow(700, 2047);
    EXPECT_DOUBLE_EQ(meanRate(), integral);
    EXPECT_GT(integral, window);
    // From level 0 up the rate is the whole 20000 of the scenario, so the weights 1, 3 and 1 share
    // out that total and do not add to it.
    setWindow(0, 0);
    EXPECT_NEAR(meanRate(), 20000.0, 1e-6);
}

TEST_F(Sources, TheCountRateIsPoissonOverAQuarterSecondGate)
{
    setWindow(700, 900);
    const double mean = meanRate();
    const std::uint32_t first = readCountRate();
    EXPECT_EQ(readCountRate(), first); // the same gate answers the same
    const int gates = 800;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < gates; ++i) {
        advance(0.25);
        const double rate = readCountRate();
        sum += rate;
        squares += rate * rate;
    }
    const double average = sum / gates;
    const double variance = squares / gates - average * average;
    // A reading is four times a Poisson count of mean / 4, so its variance is 16 * mean / 4 = 4 *
    // mean. The average of 800 gates may stray by four of its standard errors.
    EXPECT_NEAR(average, mean, 4.0 * std::sqrt(4.0 * mean / gates));
    EXPECT_NEAR(variance / (4.0 * mean), 1.0, 0.25);
}

} // namespace
