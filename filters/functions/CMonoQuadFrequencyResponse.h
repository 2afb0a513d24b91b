#pragma once

#include "filters/functions/BiquadCoefficients.h"

#include "math/IFunction.h"

namespace Orvik::Audio::DSP::Functions
{
// The response of one first-order section at a frequency in hertz: holds the
// coefficients (all 0 by default) and the inverse sample rate and stores
// them; the concrete classes evaluate a magnitude or a phase.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction
{
public:
    bool SetCoefficients(const FirstOrderCoefficients& coefficients);
    const FirstOrderCoefficients& GetCoefficients() const { return m_coefficients; }
    void SetInvSampleRate(double invSampleRate) { m_invSampleRate = invSampleRate; }
    double GetInvSampleRate() const { return m_invSampleRate; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Absent values become 0 on a complete stream (and fail it); a partial
    // stream keeps them.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    FirstOrderCoefficients m_coefficients;
    double m_invSampleRate = 0.0;
};
} // namespace Orvik::Audio::DSP::Functions
