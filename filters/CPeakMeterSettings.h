#pragma once

namespace Orvik::Audio::DSP::Filters
{
// How a peak meter is built.
struct CPeakMeterSettings
{
    // Metered channels.
    int channels = 2;
    // Floor of the dB outputs.
    double minimum = -60.0;
    // Ceiling of "Peak" and "Peak Hold", dB.
    double maximum = 0.0;
    // Ceiling of "Peak Max", dB.
    double maximumOfMax = 0.0;
    // The outputs are private output parameters (read by the user interface,
    // not the host) rather than public ones.
    bool privateOutputs = true;
    // Meter only while the context's host value is not 0.
    bool gateOnHostValue = true;
};
} // namespace Orvik::Audio::DSP::Filters
