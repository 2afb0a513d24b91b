#pragma once

namespace Orvik::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvik::Serialization

namespace Orvik::Math
{
// The stored form shared by the constants of every kind: one double, "value".

bool WriteConstantValue(Serialization::IWriteDataStream& stream, double value);

// Reads "value". When it is missing, a complete stream resets the value to 0
// and the read fails; a partial stream keeps the value and the read succeeds.
bool ReadConstantValue(const Serialization::IReadDataStream& stream, double& value);
} // namespace Orvik::Math
