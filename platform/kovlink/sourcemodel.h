// What a simulated probe sees: a source with a pulse-height distribution and
// a rate that changes over the run.
#pragma once

#include <vector>

namespace kovlink::sim {

// The probe settings that decide which pulses are counted.
struct DiscriminatorWindow {
    int lld = 0;
    int uld = 0;
    bool integral = false;
    int highVoltageRaw = 0;
    int gainWord = 0;
};

struct SpectrumPeak {
    double position = 0.0; // raw discriminator units at the reference setting
    double width = 1.0;    // standard deviation, same units
    double weight = 1.0;   // share of the pulses, relative to the others
};

// Pulse heights as peaks on a falling (exponential) background. Positions are
// raw discriminator units (0..2047) at the reference high voltage and gain;
// other settings stretch the whole distribution by the amplification.
struct PulseHeightSpectrum {
    double backgroundWeight = 1.0;
    double backgroundScale = 300.0; // mean height of the background pulses
    std::vector<SpectrumPeak> peaks;
    double referenceHighVoltage = 1000.0; // volts
    int referenceCoarseGain = 1;
    int referenceFineGain = 2048;
    double highVoltageExponent = 7.0; // multiplier gain ~ voltage^exponent

    // Pulse heights at `window`'s settings over those at the reference.
    double amplification(const DiscriminatorWindow& window) const;
    // The share of all pulses that `window` counts: heights between LLD and
    // ULD, or above LLD in integral mode.
    double fractionCounted(const DiscriminatorWindow& window) const;
};

struct RatePeak {
    double time = 0.0;   // seconds of run time at the maximum
    double width = 1.0;  // standard deviation in seconds
    double height = 0.0; // pulses per second at the maximum, above the background
};

// Total pulse rate over run time: chromatographic peaks on a constant
// background, optionally repeating every `period` seconds (0 = once).
struct RateProfile {
    double background = 0.0; // pulses per second
    std::vector<RatePeak> peaks;
    double period = 0.0;

    double rateAt(double time) const;
    // Pulses expected between two run times (from <= to).
    double pulsesBetween(double from, double to) const;

private:
    double cumulativePeakPulses(const RatePeak& peak, double time) const;
};

struct Source {
    PulseHeightSpectrum spectrum;
    RateProfile rate;
};

} // namespace kovlink::sim
