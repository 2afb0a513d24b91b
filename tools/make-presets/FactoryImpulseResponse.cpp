/*
 * Synthesizes decaying stereo noise from a spec. For each channel, seeded noise passes through two
 * low-pass filters whose differences give three bands; each band is scaled by its own falling
 * gain, and the sum is faded at the end and halved. Noise, filters and gains start afresh for each
 * channel, so no state carries over between channels or calls.
 */
#include "tools/make-presets/FactoryImpulseResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Orvik::Tools::Presets
{
namespace
{
// xorshift64*: the same sequence on every compiler and library, which the
// standard distributions do not promise.
class CNoise
{
public:
    // The added 1 makes seed 0 start at state 1; xorshift would never leave state 0.
    explicit CNoise(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [-1, 1).
    double Next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        // Keeps the top 53 bits, which a double holds exactly. Dividing by 2^52 gives [0, 2), and
        // subtracting 1 gives [-1, 1).
        const std::uint64_t bits = (m_state * 0x2545F4914F6CDD1Dull) >> 11;
        return static_cast<double>(bits) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t m_state;
};

class COnePoleLowPass
{
public:
    // For 400 Hz at 48 kHz the coefficient is about 0.051: each sample moves the state that
    // fraction of the way to the input.
    explicit COnePoleLowPass(double frequency)
        : m_coefficient(1.0 - std::exp(-2.0 * std::numbers::pi * frequency / kImpulseResponseRate))
    {
    }
    double Process(double x)
    {
        m_state += m_coefficient * (x - m_state);
        return m_state;
    }

private:
    double m_coefficient;
    double m_state = 0.0;
};

// The envelope factor per sample that gives 60 dB in the given time.
double DecayPerSample(double seconds)
{
    // 60 dB down is a factor of 0.001. For 0.5 s that is spread over 24000 samples, about 0.99971
    // each. The time must be above zero.
    return std::exp(std::log(0.001) / (seconds * kImpulseResponseRate));
}
} // namespace

Audio::CAudioData MakeImpulseResponse(const CImpulseResponseSpec& spec)
{
    const double seconds = std::min(spec.seconds, kMaxImpulseResponseSeconds);
    const auto frames = static_cast<std::uint64_t>(std::llround(seconds * kImpulseResponseRate));
    // The fade takes 50 ms, 2400 frames, or the whole length when that is shorter.
    const auto fadeFrames =
        std::min<std::uint64_t>(frames, static_cast<std::uint64_t>(0.05 * kImpulseResponseRate));
    Audio::CAudioData data;
    data.SetSampleRate(kImpulseResponseRate);
    data.AllocateSeparateChannels(2, frames);
    for (int channel = 0; channel < 2; ++channel)
    {
        // Doubling the seed leaves room for the channel: seed 11 gives 22 and 23, so neighbouring
        // specs share no noise.
        CNoise noise(spec.seed * 2 + static_cast<std::uint64_t>(channel));
        COnePoleLowPass lowSplit(400.0);
        COnePoleLowPass highSplit(4000.0);
        const double lowStep = DecayPerSample(spec.lowDecay);
        const double midStep = DecayPerSample(spec.midDecay);
        const double highStep = DecayPerSample(spec.highDecay);
        double lowGain = 1.0;
        double midGain = 1.0;
        double highGain = 1.0;
        float* samples = data.GetChannel(channel).GetSamples();
        for (std::uint64_t i = 0; i < frames; ++i)
        {
            const double x = noise.Next();
            const double low = lowSplit.Process(x);
            const double belowHigh = highSplit.Process(x);
            // The three bands add up to x while all gains are 1, so the split itself does not
            // colour the first sample.
            double y = low * lowGain + (belowHigh - low) * midGain + (x - belowHigh) * highGain;
            const std::uint64_t left = frames - i;
            if (left <= fadeFrames)
            {
                // left runs down to 1, so the last sample is scaled by 1/2400 in a full fade, not
                // to zero.
                y *= static_cast<double>(left) / static_cast<double>(fadeFrames);
            }
            samples[i] = static_cast<float>(0.5 * y);
            lowGain *= lowStep;
            midGain *= midStep;
            highGain *= highStep;
        }
    }
    return data;
}
} // namespace Orvik::Tools::Presets
