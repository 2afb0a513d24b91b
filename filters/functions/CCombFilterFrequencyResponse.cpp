/*
 * Stores and restores the four comb filter values under fixed keys, which must agree between the
 * two directions. Every value is attempted even after one fails, and the result combines all
 * outcomes.
 */
#include "filters/functions/CCombFilterFrequencyResponse.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Audio::DSP::Functions
{
namespace
{
bool ReadValue(const Serialization::IReadDataStream& stream, const char* key, double& value,
               double defaultValue)
{
    if (stream.ReadDouble(key, value))
    {
        return true;
    }
    // A set flag marks a partial stream, where an absent value leaves the current one alone; the
    // result is still false.
    if (!stream.GetFlag())
    {
        value = defaultValue;
    }
    return false;
}
} // namespace

bool CCombFilterFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteDouble("dry", dry);
    // Calling before && written keeps an earlier failure from short-circuiting this write.
    written = stream.WriteDouble("wet", wet) && written;
    written = stream.WriteDouble("delay", delay) && written;
    written = stream.WriteDouble("invSampleRate", invSampleRate) && written;
    return written;
}

bool CCombFilterFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool read = ReadValue(stream, "dry", dry, 1.0);
    read = ReadValue(stream, "wet", wet, 0.0) && read;
    read = ReadValue(stream, "delay", delay, 0.0) && read;
    read = ReadValue(stream, "invSampleRate", invSampleRate, 0.0) && read;
    return read;
}
} // namespace Orvik::Audio::DSP::Functions
