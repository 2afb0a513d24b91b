#pragma once

#include "dsp/IAudioData.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "math/IFunction.h"

#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstdint>

namespace Orvik::Audio
{
// Audio data seen as a curve over x from 0 to 1 (a waveform display): the
// mean over all channels of the frame at x. The audio is either the
// IAudioData view of a shared custom-property value, on which the curve holds
// a reference, or audio data that the curve owns.
//
// Stored as "isNull" and, when not null, the audio's stored form; the limit
// is not stored. A curve read from a stream owns its audio.
class CAudioDataCurve : public virtual Math::IFunction
{
public:
    using SharedValue = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

    CAudioDataCurve() = default;
    CAudioDataCurve(const CAudioDataCurve&) = delete;
    CAudioDataCurve& operator=(const CAudioDataCurve&) = delete;
    ~CAudioDataCurve() override;

    // Shows the audio of the shared value (one reference taken; null shows nothing).
    void SetSharedAudio(SharedValue* holder);
    // Takes the audio (may be null).
    void SetOwnedAudio(DSP::IAudioData* audio);
    // Shows at most that many frames; -1 for all.
    void SetLimit(std::int64_t frames) { m_limit = frames; }
    const DSP::IAudioData* GetAudio() const { return m_audio; }

    double Evaluate(double x) const override;
    // Shares the holder; audio that this curve owns is copied.
    IFunction* Clone() const override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // The curve then owns what was read, or nothing for a stored null; a
    // failed read leaves the curve as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    void DropAudio();

    const DSP::IAudioData* m_audio = nullptr;
    SharedValue* m_holder = nullptr;
    std::int64_t m_limit = -1;
};
} // namespace Orvik::Audio

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::CAudioDataCurve>
{
    static constexpr const char* Id = "{8FECD0D5-90DB-4EC8-96CF-646ED45B42AC}";
};
} // namespace Orvik::Runtime
