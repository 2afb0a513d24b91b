#pragma once

namespace Orvik::Serialization
{
class IReadDataStream;
}

namespace Orvik::Audio::DSP::Functions
{
// Reads one stored coefficient. An absent one resets the field to its default
// and fails on a complete stream; a partial stream keeps the field and succeeds.
bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* name, double& field,
                     double defaultValue);
} // namespace Orvik::Audio::DSP::Functions
