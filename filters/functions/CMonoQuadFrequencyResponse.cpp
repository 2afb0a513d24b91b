/*
 * Keeps the coefficients and inverse sample rate of a first-order section and stores them as four
 * named doubles, with ReadCoefficient deciding what an absent value does.
 */
#include "filters/functions/CMonoQuadFrequencyResponse.h"

#include "filters/functions/CoefficientStorage.h"

#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Audio::DSP::Functions
{
bool CMonoQuadFrequencyResponse::SetCoefficients(const FirstOrderCoefficients& coefficients)
{
    // The result tells the caller whether anything changed; setting equal coefficients again
    // returns false.
    if (coefficients == m_coefficients)
    {
        return false;
    }
    m_coefficients = coefficients;
    return true;
}

bool CMonoQuadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteDouble("inputCoeff0", m_coefficients.b0);
    written = stream.WriteDouble("inputCoeff1", m_coefficients.b1) && written;
    written = stream.WriteDouble("outputCoeff1", m_coefficients.a1) && written;
    return stream.WriteDouble("invSampleRate", m_invSampleRate) && written;
}

bool CMonoQuadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // Each read stands left of &&, so one absent value does not stop the others from being read or
    // reset to 0.
    bool read = ReadCoefficient(stream, "inputCoeff0", m_coefficients.b0, 0.0);
    read = ReadCoefficient(stream, "inputCoeff1", m_coefficients.b1, 0.0) && read;
    read = ReadCoefficient(stream, "outputCoeff1", m_coefficients.a1, 0.0) && read;
    return ReadCoefficient(stream, "invSampleRate", m_invSampleRate, 0.0) && read;
}
} // namespace Orvik::Audio::DSP::Functions
