/*
 * Writes and reads one double under a shared name, with the stream's flag deciding whether a
 * failed read is an error.
 */
#include "math/ConstantValueStorage.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Math
{
namespace
{
constexpr const char* ValueName = "value";
}

bool WriteConstantValue(Serialization::IWriteDataStream& stream, double value)
{
    return stream.WriteDouble(ValueName, value);
}

bool ReadConstantValue(const Serialization::IReadDataStream& stream, double& value)
{
    if (stream.ReadDouble(ValueName, value))
    {
        return true;
    }
    // Initialise value before calling: this path succeeds without assigning it.
    if (stream.GetFlag())
    {
        return true;
    }
    value = 0.0;
    return false;
}
} // namespace Orvik::Math
