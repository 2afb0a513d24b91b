/*
 * Synthesizes a stereo input signal and a stereo impulse response for trying out a reverb without
 * any files at hand. All positions are given in seconds and pass through one rounding helper, so
 * the material keeps its timing at any sample rate.
 */
#include "tools/render/DemoAudio.h"

#include <cmath>
#include <numbers>
#include <random>

namespace Orvik::Tools::Render
{
namespace
{
// Rounds to the nearest frame: 0.017 s at 44100 Hz is 749.7 and gives 750.
std::uint64_t Frames(double seconds, double sampleRate)
{
    return static_cast<std::uint64_t>(std::llround(seconds * sampleRate));
}

// Adds a decaying tone with a few harmonics, starting at the frame.
void AddPluck(Audio::CAudioData& data, std::uint64_t start, double frequency, double pan)
{
    const double rate = data.GetSampleRate();
    // Cuts the tone at the end of the buffer. The start must not lie beyond that end, as the
    // unsigned subtraction would wrap around.
    const std::uint64_t length = std::min(Frames(0.8, rate), data.GetSamplesCount() - start);
    for (std::uint64_t i = 0; i < length; ++i)
    {
        double t = static_cast<double>(i) / rate;
        // Rises linearly over the first 2 ms to avoid a click, while the decay brings the level to
        // about 0.008 at 0.8 s, where the tone is cut.
        double envelope = std::exp(-6.0 * t) * std::min(1.0, t * 500.0);
        double sample = 0.0;
        for (int harmonic = 1; harmonic <= 4; ++harmonic)
            sample += std::sin(2.0 * std::numbers::pi * frequency * harmonic * t) / (harmonic * harmonic);
        sample *= 0.3 * envelope;
        // The two gains add up to 2: a pan of -0.5 gives 1.5 on the left and 0.5 on the right.
        data.GetChannel(0).GetSamples()[start + i] += static_cast<float>(sample * (1.0 - pan));
        data.GetChannel(1).GetSamples()[start + i] += static_cast<float>(sample * (1.0 + pan));
    }
}
} // namespace

Audio::CAudioData MakeDemoInput(double sampleRate)
{
    Audio::CAudioData data;
    data.SetSampleRate(sampleRate);
    data.AllocateSeparateChannels(2, Frames(6.0, sampleRate));
    const double notes[] = {220.0, 277.18, 329.63, 440.0};
    // Tones start at 0.1, 0.35, 0.6 and 0.85 s and overlap, which is why AddPluck adds to the
    // samples. The last ends at 1.65 s, well before the click at 3 s.
    for (int i = 0; i < 4; ++i)
        AddPluck(data, Frames(0.1 + 0.25 * i, sampleRate), notes[i], -0.5 + i / 3.0);
    std::uint64_t click = Frames(3.0, sampleRate);
    data.GetChannel(0).GetSamples()[click] = 0.8f;
    data.GetChannel(1).GetSamples()[click] = 0.8f;
    return data;
}

Audio::CAudioData MakeDemoImpulseResponse(double sampleRate)
{
    Audio::CAudioData data;
    data.SetSampleRate(sampleRate);
    const std::uint64_t length = Frames(2.0, sampleRate);
    data.AllocateSeparateChannels(2, length);
    // The fixed seed makes the noise repeat from run to run.
    std::mt19937 random(20261214);
    std::normal_distribution<double> noise(0.0, 1.0);
    // A fall of 60 dB is a factor of 1000 in amplitude, so the rate is about 4.32 per second; at
    // the end, after 2 s, the noise is down 75 dB.
    const double decayPerSecond = std::log(1000.0) / 1.6; // 60 dB in 1.6 s
    // Each row holds the time in seconds, the left gain and the right gain. The right channel's
    // reflections come 2 ms later, so the first falls at 11 ms on the left and 13 ms on the right.
    const double reflections[][3] = {
        {0.011, 0.5, 0.3}, {0.017, 0.3, 0.45}, {0.023, 0.35, 0.25}, {0.031, 0.2, 0.3}};
    for (int channel = 0; channel < 2; ++channel)
    {
        float* samples = data.GetChannel(channel).GetSamples();
        samples[0] = 1.0f;
        for (const auto& reflection : reflections)
            samples[Frames(reflection[0] + 0.002 * channel, sampleRate)] +=
                static_cast<float>(reflection[1 + channel]);
        const std::uint64_t diffuseStart = Frames(0.02, sampleRate);
        // Both channels draw from the same generator one after the other, so the right one gets
        // different numbers and the noise is decorrelated. Reseeding per channel would make it
        // identical.
        for (std::uint64_t i = diffuseStart; i < length; ++i)
        {
            double t = static_cast<double>(i) / sampleRate;
            samples[i] += static_cast<float>(0.08 * noise(random) * std::exp(-decayPerSecond * t));
        }
    }
    return data;
}
} // namespace Orvik::Tools::Render
