#pragma once

#include "dsp/CAudioData.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio
{
// A custom-property value that holds audio data of its own, filled in place
// by the code that produces it. It can be stored (as the audio data's stored
// form) but not read back; its clone is a CAudioDataPropertyValue that
// follows the processing rate.
class CDSPAudioDataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    CDSPAudioDataPropertyValue() = default;
    CDSPAudioDataPropertyValue(const CDSPAudioDataPropertyValue&) = delete;
    CDSPAudioDataPropertyValue& operator=(const CDSPAudioDataPropertyValue&) = delete;

    CAudioData& GetAudioData() { return m_data; }
    const CAudioData& GetAudioData() const { return m_data; }

    // Itself for its class identifier, the data for IAudioData's; else null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override;
    // A CAudioDataPropertyValue with a copy of the data and autoResample set.
    IDynamicPropertyValue* Clone() const override;
    // Equal to any value whose IAudioData view equals the data.
    bool IsEqual(const IDynamicPropertyValue& other) const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Always false; nothing changes.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    CAudioData m_data;
};
} // namespace Orvik::Audio

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::CDSPAudioDataPropertyValue>
{
    static constexpr const char* Id = "{E0891B28-5F48-4F15-A3C6-868DFB446586}";
};
} // namespace Orvik::Runtime
