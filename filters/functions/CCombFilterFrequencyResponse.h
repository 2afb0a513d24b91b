#pragma once

#include "math/IFunction.h"

namespace Orvik::Audio::DSP::Functions
{
// The values of a feed-forward comb filter y[n] = dry x[n] + wet x[n - delay]
// and their stored form: the doubles "dry", "wet", "delay" and
// "invSampleRate". The derived class evaluates them.
class CCombFilterFrequencyResponse : public virtual Math::IFunction
{
public:
    CCombFilterFrequencyResponse() = default;
    CCombFilterFrequencyResponse(const CCombFilterFrequencyResponse& other) = default;
    CCombFilterFrequencyResponse& operator=(const CCombFilterFrequencyResponse& other) = default;

    // True only when all four values were written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A value that cannot be read takes its default (dry 1, the others 0), or
    // keeps its value on a partial stream; true only when all four were read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Gain of the direct path.
    double dry = 1.0;
    // Gain of the delayed path.
    double wet = 0.0;
    // Delay in samples.
    double delay = 0.0;
    // 1 / sample rate, in seconds.
    double invSampleRate = 0.0;
};
} // namespace Orvik::Audio::DSP::Functions
