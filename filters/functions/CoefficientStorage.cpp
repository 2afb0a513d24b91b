/*
 * Reads a single coefficient and, when it is absent, lets the stream's flag choose between keeping
 * the field and resetting it.
 */
#include "filters/functions/CoefficientStorage.h"

#include "foundation/serialization/IReadDataStream.h"

namespace Orvik::Audio::DSP::Functions
{
bool ReadCoefficient(const Serialization::IReadDataStream& stream, const char* name, double& field,
                     double defaultValue)
{
    if (stream.ReadDouble(name, field))
    {
        return true;
    }
    if (stream.GetFlag())
    {
        return true;
    }
    field = defaultValue;
    return false;
}
} // namespace Orvik::Audio::DSP::Functions
