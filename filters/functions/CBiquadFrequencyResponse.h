#pragma once

#include "filters/functions/BiquadCoefficients.h"

#include "math/IFunction.h"

namespace Orvik::Audio::DSP::Functions
{
// The response of one second-order section at a frequency in hertz: holds the
// coefficients and the inverse sample rate and stores them; the concrete
// classes evaluate a magnitude or a phase. The defaults pass the signal.
class CBiquadFrequencyResponse : public virtual Math::IFunction
{
public:
    // True when any of the five coefficients changed.
    bool SetCoefficients(const BiquadCoefficients& coefficients);
    const BiquadCoefficients& GetCoefficients() const { return m_coefficients; }
    // 0 for a rate of 0.
    void SetSampleRate(double sampleRate);
    void SetInvSampleRate(double invSampleRate) { m_invSampleRate = invSampleRate; }
    double GetInvSampleRate() const { return m_invSampleRate; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Absent values take their defaults on a complete stream (and fail it);
    // a partial stream keeps them.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

protected:
    // Numerator and denominator of the transfer function at the angle omega.
    struct Terms
    {
        double numeratorRe;
        double numeratorIm;
        double denominatorRe;
        double denominatorIm;
    };
    Terms TermsAt(double omega) const;

private:
    BiquadCoefficients m_coefficients{1.0, 0.0, 0.0, 0.0, 0.0};
    double m_invSampleRate = 0.0;
};
} // namespace Orvik::Audio::DSP::Functions
