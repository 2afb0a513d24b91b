/*
 * Keeps the state shared by the biquad response functions and evaluates the section's transfer
 * function as separate numerator and denominator terms. Derived classes turn a frequency into an
 * angle with the inverse sample rate, then combine the terms.
 */
#include "filters/functions/CBiquadFrequencyResponse.h"

#include "filters/functions/CoefficientStorage.h"

#include "foundation/serialization/IWriteDataStream.h"

#include <cmath>

namespace Orvik::Audio::DSP::Functions
{
bool CBiquadFrequencyResponse::SetCoefficients(const BiquadCoefficients& coefficients)
{
    // A NaN coefficient never compares equal, so such a set is reported as changed on every call.
    if (coefficients == m_coefficients)
    {
        return false;
    }
    m_coefficients = coefficients;
    return true;
}

void CBiquadFrequencyResponse::SetSampleRate(double sampleRate)
{
    m_invSampleRate = sampleRate != 0.0 ? 1.0 / sampleRate : 0.0;
}

CBiquadFrequencyResponse::Terms CBiquadFrequencyResponse::TermsAt(double omega) const
{
    const BiquadCoefficients& c = m_coefficients;
    const double cos1 = std::cos(omega);
    const double sin1 = std::sin(omega);
    const double cos2 = std::cos(2.0 * omega);
    const double sin2 = std::sin(2.0 * omega);
    // Both polynomials are taken at e^(+i omega), the conjugate of the usual e^(-i omega):
    // magnitudes are the same, phases have the opposite sign. The feedback terms are subtracted
    // because the recursion adds them.
    return {c.b0 + c.b1 * cos1 + c.b2 * cos2, c.b1 * sin1 + c.b2 * sin2, 1.0 - c.a1 * cos1 - c.a2 * cos2,
            -(c.a1 * sin1 + c.a2 * sin2)};
}

bool CBiquadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteDouble("inputCoeff0", m_coefficients.b0);
    // The call stands left of && so that a failed write does not skip the later ones.
    written = stream.WriteDouble("inputCoeff1", m_coefficients.b1) && written;
    written = stream.WriteDouble("inputCoeff2", m_coefficients.b2) && written;
    written = stream.WriteDouble("outputCoeff1", m_coefficients.a1) && written;
    written = stream.WriteDouble("outputCoeff2", m_coefficients.a2) && written;
    return stream.WriteDouble("invSampleRate", m_invSampleRate) && written;
}

bool CBiquadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The keys must match those in Serialize; the defaults describe a section that passes the
    // signal.
    bool read = ReadCoefficient(stream, "inputCoeff0", m_coefficients.b0, 1.0);
    read = ReadCoefficient(stream, "inputCoeff1", m_coefficients.b1, 0.0) && read;
    read = ReadCoefficient(stream, "inputCoeff2", m_coefficients.b2, 0.0) && read;
    read = ReadCoefficient(stream, "outputCoeff1", m_coefficients.a1, 0.0) && read;
    read = ReadCoefficient(stream, "outputCoeff2", m_coefficients.a2, 0.0) && read;
    return ReadCoefficient(stream, "invSampleRate", m_invSampleRate, 0.0) && read;
}
} // namespace Orvik::Audio::DSP::Functions
