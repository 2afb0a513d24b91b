/*
 * Turns audio into a function of x by mapping x to one frame and averaging the channels there. One
 * of two ownership modes holds at a time: with m_holder set, m_audio is borrowed from the shared
 * value; without it, m_audio belongs to the curve. Both setters go through DropAudio, which picks
 * release or delete by that rule, and Clone follows it too.
 */
#include "dsp/CAudioDataCurve.h"

#include "dsp/CAudioData.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace Orvik::Audio
{
namespace
{
constexpr const char* kIsNullKey = "isNull";
}

CAudioDataCurve::~CAudioDataCurve()
{
    DropAudio();
}

void CAudioDataCurve::DropAudio()
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
        m_holder = nullptr;
    }
    else
    {
        delete m_audio;
    }
    m_audio = nullptr;
}

void CAudioDataCurve::SetSharedAudio(SharedValue* holder)
{
    if (holder != nullptr)
    {
        // The new reference is taken before DropAudio gives up the old one, so setting the holder
        // already held cannot destroy it in between.
        holder->AddRef();
    }
    DropAudio();
    m_holder = holder;
    if (holder != nullptr)
    {
        m_audio = static_cast<const DSP::IAudioData*>(
            holder->Get().GetInterface(Runtime::TTypeIdentity<DSP::IAudioData>::Id));
    }
}

void CAudioDataCurve::SetOwnedAudio(DSP::IAudioData* audio)
{
    DropAudio();
    m_audio = audio;
}

double CAudioDataCurve::Evaluate(double x) const
{
    if (m_audio == nullptr)
    {
        return 0.0;
    }
    auto n = static_cast<std::int64_t>(std::min<std::uint64_t>(
        m_audio->GetSamplesCount(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    if (m_limit >= 0 && m_limit < n)
    {
        n = m_limit;
    }
    const auto& channels = m_audio->GetChannels();
    if (n <= 0 || channels.GetCount() <= 0)
    {
        return 0.0;
    }
    // Positions outside [0, n) (NaN included) read the first or last frame.
    const double position = static_cast<double>(n) * x;
    std::int64_t k = 0;
    // With n = 1000, x = 0.25 reads frame 250, and x = 1 gives position 1000, which becomes frame
    // 999.
    if (position >= static_cast<double>(n))
    {
        k = n - 1;
    }
    else if (position > 0.0)
    {
        k = std::min(static_cast<std::int64_t>(position), n - 1);
    }
    double sum = 0.0;
    for (int c = 0; c < channels.GetCount(); ++c)
    {
        const DSP::IAudioStream* channel = channels.GetAt(c);
        // A null, empty or too short channel adds nothing but still counts in the divisor: 0.8
        // beside a missing channel gives 0.4.
        if (channel != nullptr && channel->GetConstSamples() != nullptr && k < channel->GetLength())
        {
            sum += channel->GetConstSamples()[k * channel->GetIncrement()];
        }
    }
    return sum / channels.GetCount();
}

Math::IFunction* CAudioDataCurve::Clone() const
{
    auto* clone = new CAudioDataCurve();
    clone->m_limit = m_limit;
    if (m_holder != nullptr)
    {
        clone->SetSharedAudio(m_holder);
    }
    else if (m_audio != nullptr)
    {
        clone->m_audio = new CAudioData(*m_audio);
    }
    return clone;
}

const char* CAudioDataCurve::GetTypeId() const
{
    return Runtime::TTypeIdentity<CAudioDataCurve>::Id;
}

bool CAudioDataCurve::Serialize(Serialization::IWriteDataStream& stream) const
{
    if (m_audio == nullptr)
    {
        return stream.WriteBool(kIsNullKey, true);
    }
    const bool result = stream.WriteBool(kIsNullKey, false);
    return CAudioData::Serialize(stream, *m_audio) && result;
}

bool CAudioDataCurve::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The present state is the default: a stream whose flag is set may lack the key, and the curve
    // then stays null or not as it is.
    bool isNull = m_audio == nullptr;
    if (!stream.ReadBool(kIsNullKey, isNull) && !stream.GetFlag())
    {
        return false;
    }
    std::unique_ptr<CAudioData> read;
    if (!isNull)
    {
        read = CAudioData::DeSerialize(stream, m_audio);
        if (read == nullptr)
        {
            return false;
        }
    }
    // The read above takes m_audio as input, so the old audio is dropped only once the new one is
    // complete.
    SetOwnedAudio(read.release());
    return true;
}
} // namespace Orvik::Audio
