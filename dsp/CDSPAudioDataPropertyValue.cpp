/*
 * Exposes an embedded audio buffer as a property value. Interface lookup by identifier string is
 * the hinge: comparison asks the other value for its audio data view and compares contents, so the
 * two values may be of different classes.
 */
#include "dsp/CDSPAudioDataPropertyValue.h"

#include "dsp/CAudioDataPropertyValue.h"

#include <cstring>

namespace Orvik::Audio
{
namespace
{
bool IsType(const char* typeId, const char* id)
{
    return typeId != nullptr && std::strcmp(typeId, id) == 0;
}
} // namespace

const void* CDSPAudioDataPropertyValue::GetInterface(const char* typeId) const
{
    // The other overload only compares identifiers and returns addresses, so sharing it through
    // the cast modifies nothing.
    return const_cast<CDSPAudioDataPropertyValue*>(this)->GetInterface(typeId);
}

void* CDSPAudioDataPropertyValue::GetInterface(const char* typeId)
{
    if (IsType(typeId, GetTypeId()))
    {
        return this;
    }
    if (IsType(typeId, Runtime::TTypeIdentity<DSP::IAudioData>::Id))
    {
        // Convert before the pointer becomes void*: callers cast it straight back to IAudioData*,
        // as IsEqual does, which needs the address of exactly that base.
        return static_cast<DSP::IAudioData*>(&m_data);
    }
    return nullptr;
}

const char* CDSPAudioDataPropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CDSPAudioDataPropertyValue>::Id;
}

DataModel::Objects::IDynamicPropertyValue* CDSPAudioDataPropertyValue::Clone() const
{
    return new CAudioDataPropertyValue(new CAudioData(m_data), true);
}

bool CDSPAudioDataPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    const auto* data =
        static_cast<const DSP::IAudioData*>(other.GetInterface(Runtime::TTypeIdentity<DSP::IAudioData>::Id));
    return data != nullptr && AudioDataEquals(m_data, *data);
}

bool CDSPAudioDataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    return CAudioData::Serialize(stream, m_data);
}

bool CDSPAudioDataPropertyValue::DeSerialize(const Serialization::IReadDataStream&)
{
    return false;
}
} // namespace Orvik::Audio
