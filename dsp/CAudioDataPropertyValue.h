#pragma once

#include "dsp/IAudioData.h"
#include "dsp/ISampleRate.h"

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <memory>

namespace Orvik::Audio
{
// Audio data as the value of a custom property (an impulse response). The
// loaded data is shared by clones through a holder with an atomic count;
// given a target rate that differs from the data's own, the value hands out
// the data resampled to that rate (made on the calling thread, shared the
// same way). With autoResample the value offers its ISampleRate view, through
// which owners that know the processing rate set the target rate.
//
// Stored as "autoResample", "isNull" and, when not null, the loaded data's
// stored form; the resampled data is never stored. In a stream kept in
// memory that holds values by reference (undo steps), the loaded and the
// resampled data are shared instead, with the target rate: no sample is
// copied either way.
class CAudioDataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                public virtual DSP::ISampleRate
{
public:
    // Takes the data (may be null); the target rate becomes its rate.
    explicit CAudioDataPropertyValue(DSP::IAudioData* data = nullptr, bool autoResample = true);
    CAudioDataPropertyValue(const CAudioDataPropertyValue& other);
    CAudioDataPropertyValue& operator=(const CAudioDataPropertyValue&) = delete;
    ~CAudioDataPropertyValue() override;

    // Takes the data (may be null) in place of the present one. The target
    // rate becomes the data's rate when there is none yet or autoResample is
    // off; the value is then brought up to date.
    void SetAudioData(DSP::IAudioData* data);
    // The data handed out: the resampled data when there is some, else the
    // loaded data; null without data or after a failed resampling.
    const DSP::IAudioData* GetAudioData() const { return m_current; }
    const DSP::IAudioData* GetLoadedAudioData() const;
    bool GetAutoResample() const { return m_autoResample; }

    // A new target rate resamples the loaded data (whatever autoResample).
    void SetSampleRate(double rate) override;
    double GetSampleRate() const override { return m_targetRate; }

    // Itself for its class identifier, the current data for IAudioData's,
    // the ISampleRate view only with autoResample; else null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override;
    // Shares the loaded and resampled data.
    IDynamicPropertyValue* Clone() const override;
    // Equal current data (both null counts as equal for two such values); a
    // value of another class must offer an IAudioData view equal to ours.
    bool IsEqual(const IDynamicPropertyValue& other) const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A stored null clears the data. A failed read leaves the value as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    using Holder = Core::IRefCountItem<DSP::IAudioData&>;

    static Holder* Hold(DSP::IAudioData* data);
    static void Release(Holder*& holder);
    // A reference to the holder for a stream, and a holder taken back from one.
    static std::shared_ptr<const void> Share(Holder* holder);
    static Holder* Unshare(const std::shared_ptr<const void>& value);
    bool ReadShared(const Serialization::IReadDataStream& stream);
    void Update();

    Holder* m_loaded;
    Holder* m_resampled;
    DSP::IAudioData* m_current;
    double m_targetRate;
    bool m_autoResample;
};
} // namespace Orvik::Audio

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::CAudioDataPropertyValue>
{
    static constexpr const char* Id = "{81C2491E-6BA9-4C43-BCC7-D3231E48DE2F}";
};
} // namespace Orvik::Runtime
