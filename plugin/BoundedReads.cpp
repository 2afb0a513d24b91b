/*
 * Reads each value into a local and copies it out only once it has passed its check.
 */
#include "plugin/BoundedReads.h"

#include "foundation/serialization/IReadDataStream.h"

#include <cmath>

namespace Orvik::Audio::Plugin
{
bool ReadInRange(const Serialization::IReadDataStream& stream, const char* key, int max, int& value)
{
    int stored = 0;
    if (!stream.ReadInt(key, stored) || stored < 0 || stored > max)
    {
        return false;
    }
    value = stored;
    return true;
}

bool ReadFinite(const Serialization::IReadDataStream& stream, const char* key, double& value)
{
    double stored = 0.0;
    // NaN and both infinities are refused like an absent key, so arithmetic on an accepted value
    // starts from a finite number.
    if (!stream.ReadDouble(key, stored) || !std::isfinite(stored))
    {
        return false;
    }
    value = stored;
    return true;
}
} // namespace Orvik::Audio::Plugin
