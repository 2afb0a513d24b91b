/*
 * Keeps loaded audio and an optional resampled version in reference-counted holders and hands out
 * one of them through m_current, a borrowed pointer that holds no reference. Update picks that
 * pointer from m_loaded and m_targetRate, so new data, a new rate or a successful read ends in a
 * call to it. Clones and in-memory streams pass the holders on by adding references, while other
 * streams get the loaded samples alone and the resampling is made again when needed.
 */
#include "dsp/CAudioDataPropertyValue.h"

#include "dsp/CAudioData.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISharedValueStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Orvik::Audio
{
namespace
{
constexpr const char* kAutoResampleKey = "autoResample";
constexpr const char* kValueIsNullKey = "isNull";
// In memory (ISharedValueStream): the loaded and the resampled data held by
// reference, and the target rate.
constexpr const char* kLoadedDataKey = "loadedData";
constexpr const char* kResampledDataKey = "resampledData";
constexpr const char* kTargetRateKey = "targetRate";
// The type of those references: the value's data holders.
constexpr const char* kHeldAudioDataType = "{78FE03BB-2557-49B1-AF94-49621B9B58E3}";

bool Is(const char* typeId, const char* id)
{
    return typeId != nullptr && std::strcmp(typeId, id) == 0;
}
} // namespace

// No Update is needed here: the target rate starts as the data's own, so the loaded data is the
// current one. Without data the rate is 0, which stands for no target yet.
CAudioDataPropertyValue::CAudioDataPropertyValue(DSP::IAudioData* data, bool autoResample)
    : m_loaded(Hold(data)), m_resampled(nullptr), m_current(data),
      m_targetRate(data != nullptr ? data->GetSampleRate() : 0.0), m_autoResample(autoResample)
{
}

CAudioDataPropertyValue::CAudioDataPropertyValue(const CAudioDataPropertyValue& other)
    : Runtime::IDynamicObject(), Serialization::ISerialize(), Serialization::IDeSerialize(),
      Serialization::ISerializable(), Serialization::ITypeSerializable(),
      IDynamicPropertyValue(), DSP::ISampleRate(), m_loaded(other.m_loaded), m_resampled(other.m_resampled),
      m_current(other.m_current), m_targetRate(other.m_targetRate), m_autoResample(other.m_autoResample)
{
    // Each copied holder pointer needs its own reference. m_current needs none, because it points
    // into data that these holders keep alive.
    for (Holder* holder : {m_loaded, m_resampled})
    {
        if (holder != nullptr)
        {
            holder->AddRef();
        }
    }
}

CAudioDataPropertyValue::~CAudioDataPropertyValue()
{
    Release(m_resampled);
    Release(m_loaded);
}

// The holder owns the data and starts with the one reference that Release later gives back; null
// data gives no holder.
CAudioDataPropertyValue::Holder* CAudioDataPropertyValue::Hold(DSP::IAudioData* data)
{
    return data != nullptr ? new Core::MTRefCountItem<DSP::IAudioData&, Core::OwnedPtr<DSP::IAudioData>>(data)
                           : nullptr;
}

void CAudioDataPropertyValue::Release(Holder*& holder)
{
    if (holder != nullptr)
    {
        holder->Release();
        holder = nullptr;
    }
}

// The added reference belongs to the returned pointer, whose deleter releases it when the last
// copy goes, so a stream can outlive this value. The holder must not be null.
std::shared_ptr<const void> CAudioDataPropertyValue::Share(Holder* holder)
{
    holder->AddRef();
    return std::shared_ptr<const void>(holder, [](Holder* held) { held->Release(); });
}

// The value must come from Share, since the cast back from void relies on it pointing to a Holder.
// The shared pointer keeps its own reference, so another is added for the caller.
CAudioDataPropertyValue::Holder* CAudioDataPropertyValue::Unshare(const std::shared_ptr<const void>& value)
{
    auto* holder = static_cast<Holder*>(const_cast<void*>(value.get()));
    holder->AddRef();
    return holder;
}

void CAudioDataPropertyValue::SetAudioData(DSP::IAudioData* data)
{
    Release(m_resampled);
    Release(m_loaded);
    m_current = nullptr;
    if (data != nullptr)
    {
        m_loaded = Hold(data);
        m_current = data;
        // With autoResample a target rate once set survives new data: at a target of 48000, data
        // at 44100 is resampled by Update and not handed out as it is.
        if (m_targetRate == 0.0 || !m_autoResample)
        {
            m_targetRate = data->GetSampleRate();
        }
    }
    Update();
}

const DSP::IAudioData* CAudioDataPropertyValue::GetLoadedAudioData() const
{
    return m_loaded != nullptr ? &m_loaded->Get() : nullptr;
}

void CAudioDataPropertyValue::SetSampleRate(double rate)
{
    if (rate != m_targetRate)
    {
        m_targetRate = rate;
        Update();
    }
}

void CAudioDataPropertyValue::Update()
{
    if (m_loaded == nullptr)
    {
        return;
    }
    DSP::IAudioData& loaded = m_loaded->Get();
    if (m_targetRate != 0.0 && m_targetRate != loaded.GetSampleRate())
    {
        // A resampled version already at the target rate is reused; Resample stores the target
        // rate unchanged in its result, so the exact comparison works. A failed resampling leaves
        // m_resampled and m_current null, and the next Update tries again.
        if (m_resampled == nullptr || m_resampled->Get().GetSampleRate() != m_targetRate)
        {
            Release(m_resampled);
            m_resampled = Hold(CAudioData::Resample(loaded, m_targetRate, 1).release());
        }
        m_current = m_resampled != nullptr ? &m_resampled->Get() : nullptr;
        return;
    }
    Release(m_resampled);
    m_current = &loaded;
}

const void* CAudioDataPropertyValue::GetInterface(const char* typeId) const
{
    return const_cast<CAudioDataPropertyValue*>(this)->GetInterface(typeId);
}

void* CAudioDataPropertyValue::GetInterface(const char* typeId)
{
    if (Is(typeId, GetTypeId()))
    {
        return this;
    }
    if (Is(typeId, Runtime::TTypeIdentity<DSP::IAudioData>::Id))
    {
        return m_current;
    }
    if (m_autoResample && Is(typeId, Runtime::TTypeIdentity<DSP::ISampleRate>::Id))
    {
        // The cast comes before the conversion to void* because this base may lie at another
        // address than the object, and the caller turns the pointer back into ISampleRate.
        return static_cast<DSP::ISampleRate*>(this);
    }
    return nullptr;
}

const char* CAudioDataPropertyValue::GetTypeId() const
{
    return Runtime::TTypeIdentity<CAudioDataPropertyValue>::Id;
}

DataModel::Objects::IDynamicPropertyValue* CAudioDataPropertyValue::Clone() const
{
    return new CAudioDataPropertyValue(*this);
}

bool CAudioDataPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    if (const auto* value = static_cast<const CAudioDataPropertyValue*>(other.GetInterface(GetTypeId())))
    {
        // Clones share holders, so equal pointers settle the question without comparing samples;
        // if just one side is null, the values differ.
        if (m_current == nullptr || value->m_current == nullptr || m_current == value->m_current)
        {
            return m_current == value->m_current;
        }
        return AudioDataEquals(*m_current, *value->m_current);
    }
    const auto* data =
        static_cast<const DSP::IAudioData*>(other.GetInterface(Runtime::TTypeIdentity<DSP::IAudioData>::Id));
    return data != nullptr && m_current != nullptr && AudioDataEquals(*m_current, *data);
}

bool CAudioDataPropertyValue::Serialize(Serialization::IWriteDataStream& stream) const
{
    stream.WriteBool(kAutoResampleKey, m_autoResample);
    if (m_loaded == nullptr)
    {
        return stream.WriteBool(kValueIsNullKey, true);
    }
    bool result = stream.WriteBool(kValueIsNullKey, false);
    // In memory the data is shared, never copied.
    if (auto* shared = dynamic_cast<Serialization::ISharedValueStream*>(&stream))
    {
        // The call stands left of && so that it runs even when an earlier write failed.
        result = shared->WriteSharedValue(kLoadedDataKey, kHeldAudioDataType, Share(m_loaded)) && result;
        result = stream.WriteDouble(kTargetRateKey, m_targetRate) && result;
        if (m_resampled != nullptr)
        {
            result =
                shared->WriteSharedValue(kResampledDataKey, kHeldAudioDataType, Share(m_resampled)) && result;
        }
        return result;
    }
    return CAudioData::Serialize(stream, m_loaded->Get()) && result;
}

bool CAudioDataPropertyValue::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool autoResample = m_autoResample;
    const bool hasAutoResample = stream.ReadBool(kAutoResampleKey, autoResample);
    bool isNull = m_loaded == nullptr;
    const bool hasIsNull = stream.ReadBool(kValueIsNullKey, isNull);
    // Data held by reference is tried first; when the stream offers none, ReadShared has changed
    // nothing and the stored form is read instead.
    if (!isNull && ReadShared(stream))
    {
        m_autoResample = autoResample;
        Update();
        return true;
    }
    std::unique_ptr<CAudioData> data;
    if (!isNull)
    {
        data = CAudioData::DeSerialize(stream, GetLoadedAudioData());
        if (data == nullptr)
        {
            return false;
        }
    }
    else if (!(hasAutoResample && hasIsNull) && !stream.GetFlag())
    {
        return false;
    }
    // SetAudioData reads m_autoResample to decide on the target rate, so the flag is set before
    // it.
    m_autoResample = autoResample;
    SetAudioData(data.release());
    return true;
}

// The data held by reference in a stream in memory: on a partial stream the
// resampled data and the target rate it lacks stay as they are.
bool CAudioDataPropertyValue::ReadShared(const Serialization::IReadDataStream& stream)
{
    const auto* shared = dynamic_cast<const Serialization::ISharedValueStream*>(&stream);
    std::shared_ptr<const void> loaded;
    if (shared == nullptr || !shared->ReadSharedValue(kLoadedDataKey, kHeldAudioDataType, loaded))
    {
        return false;
    }
    Holder* resampled = nullptr;
    std::shared_ptr<const void> held;
    if (shared->ReadSharedValue(kResampledDataKey, kHeldAudioDataType, held))
    {
        resampled = Unshare(held);
    }
    else if (stream.GetFlag() && m_resampled != nullptr)
    {
        resampled = m_resampled;
        // This reference makes up for the Release of m_resampled below.
        resampled->AddRef();
    }
    Release(m_resampled);
    Release(m_loaded);
    m_loaded = Unshare(loaded);
    m_resampled = resampled;
    // Provisional: DeSerialize runs Update once the target rate and m_autoResample are in place.
    m_current = &m_loaded->Get();
    double rate = stream.GetFlag() ? m_targetRate : m_loaded->Get().GetSampleRate();
    stream.ReadDouble(kTargetRateKey, rate);
    m_targetRate = rate;
    return true;
}
} // namespace Orvik::Audio
