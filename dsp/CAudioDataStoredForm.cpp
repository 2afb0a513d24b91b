#include "dsp/AudioDataLimits.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CAudioData.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace Orvik::Audio
{
namespace
{
using DSP::CAudioStream;
using DSP::IAudioStream;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Samples are stored as the bytes of the floats in memory.
static_assert(std::endian::native == std::endian::little, "stored samples are little-endian floats");

std::string ChannelKey(int index, const char* suffix)
{
    return "audioChannel" + std::to_string(index) + suffix;
}

// Floats from a channel's first sample to its last: offset 0 + increment *
// (count - 1) + 1; 0 for no samples.
std::int64_t Extent(std::int64_t increment, std::int64_t count)
{
    return count > 0 ? increment * (count - 1) + 1 : 0;
}

// The reading state of one stored form. Absent values take the current
// value's state only in partial mode (a partial stream and a current value).
class CReader
{
public:
    CReader(const IReadDataStream& stream, const DSP::IAudioData* current)
        : m_stream(stream), m_current(stream.GetFlag() ? current : nullptr)
    {
    }

    std::unique_ptr<CAudioData> Read()
    {
        int channels = CurrentChannelsCount();
        std::int64_t samples =
            m_current != nullptr ? static_cast<std::int64_t>(m_current->GetSamplesCount()) : 0;
        double rate = m_current != nullptr ? m_current->GetSampleRate() : 0.0;
        if (!ReadOrKeep(m_stream.ReadInt("channelsCount", channels)) ||
            !ReadOrKeep(m_stream.ReadInt64("samplesCount", samples)) ||
            !ReadOrKeep(m_stream.ReadDouble("sampleRate", rate)))
        {
            return nullptr;
        }
        if (channels < 0 || channels > kMaxAudioChannels || samples < 0 || samples > kMaxAudioFrames ||
            samples * channels > kMaxAudioFloats || !std::isfinite(rate) || rate < 0.0)
        {
            return nullptr;
        }
        auto data = std::make_unique<CAudioData>();
        data->SetSampleRate(rate);
        data->SetSamplesCount(static_cast<std::uint64_t>(samples));
        data->SetChannelsCount(channels);
        if (channels == 0 || samples == 0)
        {
            return data;
        }
        m_samples = samples;
        bool interleaved = m_current != nullptr && CurrentInterleavedBuffer() != nullptr;
        if (!ReadOrKeep(m_stream.ReadBool("interleaved", interleaved)))
        {
            return nullptr;
        }
        if (interleaved && !ReadSharedBuffer())
        {
            return nullptr;
        }
        for (int i = 0; i < channels; ++i)
        {
            if (!ReadChannel(i, data->GetChannel(i)))
            {
                return nullptr;
            }
        }
        if (m_silentShared)
        {
            // A silent block reads back as silent channels without buffers.
            for (int i = 0; i < channels; ++i)
            {
                DSP::CAudioStream& channel = data->GetChannel(i);
                channel.increment = 1;
                channel.silent = true;
            }
        }
        else if (m_shared)
        {
            // The channels must form the interleaved layout that the writer
            // and the copy recognise, within the buffer read.
            std::int64_t span = 0;
            const float* base = DSP::GetInterleavedBuffer(data->GetChannels(), &span);
            if (base == nullptr || (base - m_shared.get()) + span > m_span)
            {
                return nullptr;
            }
            data->GetChannel(0).ownsSamples = true;
            m_shared.release();
        }
        return data;
    }

private:
    // A value read, or kept from the current value in partial mode.
    bool ReadOrKeep(bool read) const { return read || m_current != nullptr; }

    int CurrentChannelsCount() const
    {
        return m_current != nullptr ? m_current->GetChannels().GetCount() : 0;
    }

    const IAudioStream* CurrentChannel(int index) const
    {
        return m_current != nullptr && index < CurrentChannelsCount() ? m_current->GetChannels().GetAt(index)
                                                                      : nullptr;
    }

    const float* CurrentInterleavedBuffer(std::int64_t* span = nullptr) const
    {
        return CurrentChannelsCount() > 0 ? DSP::GetInterleavedBuffer(m_current->GetChannels(), span)
                                          : nullptr;
    }

    // A zeroed buffer of count floats, or null when the floats of every
    // buffer of this read would exceed the limit.
    std::unique_ptr<float[]> NewBuffer(std::int64_t count)
    {
        if (count <= 0 || count > kMaxAudioFloats - m_allocated)
        {
            return nullptr;
        }
        m_allocated += count;
        return std::unique_ptr<float[]>(new float[static_cast<std::size_t>(count)]());
    }

    // Reads a bytes value into a new buffer of capacity floats (at least the
    // value's, the rest zero; 0 takes the value's); the whole floats read go
    // to count. Null when the value is absent, beyond the capacity or the
    // limit, or shorter than minimum floats.
    std::unique_ptr<float[]> ReadBlock(const char* name, std::int64_t minimum, std::int64_t capacity,
                                       std::int64_t& count)
    {
        std::int64_t bytes = 0;
        if (!m_stream.ReadData(name, nullptr, bytes) || bytes < 0 || bytes / 4 > kMaxAudioFloats ||
            bytes / 4 < minimum)
        {
            return nullptr;
        }
        const std::int64_t floats = (bytes + 3) / 4;
        capacity = capacity > 0 ? capacity : floats;
        if (floats > capacity)
        {
            return nullptr;
        }
        std::unique_ptr<float[]> buffer = NewBuffer(capacity);
        std::int64_t size = capacity * 4;
        if (buffer == nullptr || !m_stream.ReadData(name, static_cast<void*>(buffer.get()), size))
        {
            return nullptr;
        }
        count = bytes / 4;
        DSP::ZeroNonFiniteSamples(buffer.get(), count);
        return buffer;
    }

    bool ReadSharedBuffer()
    {
        bool silent = m_current != nullptr && DSP::AreAudioStreamsSilent(m_current->GetChannels());
        m_stream.ReadBool("silent", silent);
        if (silent)
        {
            std::int64_t length = 0;
            if (!m_stream.ReadInt64("interleavedDataLength", length))
            {
                if (CurrentInterleavedBuffer(&length) == nullptr)
                {
                    return false;
                }
            }
            // Checked as a buffer would be, but none is allocated.
            m_silentShared = length > 0 && length <= kMaxAudioFloats;
            m_span = length;
            return m_silentShared;
        }
        std::int64_t bytes = 0;
        if (m_stream.ReadData("samples", nullptr, bytes))
        {
            // A block shorter than one float leaves the channels separate.
            if (bytes < 4)
            {
                return true;
            }
            m_shared = ReadBlock("samples", 1, 0, m_span);
            return m_shared != nullptr;
        }
        std::int64_t span = 0;
        const float* buffer = CurrentInterleavedBuffer(&span);
        if (buffer == nullptr || span <= 0 || span > kMaxAudioFloats)
        {
            return false;
        }
        m_shared = NewBuffer(span);
        std::copy_n(buffer, span, m_shared.get());
        m_span = span;
        return true;
    }

    bool ReadChannel(int index, CAudioStream& channel)
    {
        const IAudioStream* current = CurrentChannel(index);
        bool silent = current != nullptr && current->IsSilent();
        int increment = current != nullptr ? current->GetIncrement() : 0;
        if ((!m_stream.ReadBool(ChannelKey(index, "Silent").c_str(), silent) && m_current != nullptr &&
             current == nullptr) ||
            (!m_stream.ReadInt(ChannelKey(index, "Increment").c_str(), increment) && current == nullptr))
        {
            return false;
        }
        channel.length = static_cast<int>(m_samples);
        channel.increment = increment;
        if (m_shared || m_silentShared)
        {
            if (!ReadInterleavedChannel(index, channel))
            {
                return false;
            }
        }
        else if (!ReadSeparateChannel(index, channel, current, silent))
        {
            return false;
        }
        channel.silent = false;
        channel.SetSilent(silent);
        return true;
    }

    bool ReadInterleavedChannel(int index, CAudioStream& channel) const
    {
        int offset =
            m_current != nullptr ? DSP::GetInterleavedChannelOffset(m_current->GetChannels(), index) : -1;
        if (!m_stream.ReadInt(ChannelKey(index, "Offset").c_str(), offset) && offset < 0)
        {
            return false;
        }
        if (channel.increment < 1 || offset < 0 || offset + Extent(channel.increment, m_samples) > m_span)
        {
            return false;
        }
        channel.samples = m_shared.get();
        channel.offset = m_shared ? offset : 0;
        return true;
    }

    bool ReadSeparateChannel(int index, CAudioStream& channel, const IAudioStream* current, bool silent)
    {
        if (channel.increment < 0)
        {
            return false;
        }
        const std::int64_t count = channel.increment * m_samples;
        if (count == 0)
        {
            return true;
        }
        if (silent)
        {
            // Reads as zeros without a buffer of its own.
            channel.increment = 1;
            return true;
        }
        std::unique_ptr<float[]> buffer;
        const std::string key = ChannelKey(index, "Samples");
        std::int64_t stored = 0;
        if (m_stream.ReadData(key.c_str(), nullptr, stored))
        {
            // The stored block covers at least the channel's extent and at
            // most its buffer.
            buffer = ReadBlock(key.c_str(), Extent(channel.increment, m_samples), count, stored);
        }
        else if (current != nullptr && current->GetConstSamples() != nullptr && current->GetIncrement() > 0 &&
                 current->GetLength() > 0)
        {
            // The current channel's samples are kept only when they cover the
            // channel: a stored form never grows them with zeros.
            const std::int64_t available = Extent(current->GetIncrement(), current->GetLength());
            if (Extent(channel.increment, m_samples) <= available)
            {
                buffer = NewBuffer(count);
            }
            if (buffer != nullptr)
            {
                std::copy_n(current->GetConstSamples(), std::min(count, available), buffer.get());
            }
        }
        if (buffer == nullptr)
        {
            return false;
        }
        // A separate channel keeps one float per frame, so that separate
        // buffers can never pass for one interleaved block.
        for (std::int64_t k = 1; k < m_samples && channel.increment > 1; ++k)
        {
            buffer[k] = buffer[k * channel.increment];
        }
        channel.increment = 1;
        channel.samples = buffer.release();
        channel.offset = 0;
        channel.ownsSamples = true;
        return true;
    }

    const IReadDataStream& m_stream;
    const DSP::IAudioData* m_current;
    std::int64_t m_samples = 0;
    std::unique_ptr<float[]> m_shared;
    // The stored interleaved block is silent: its channels get no buffer.
    bool m_silentShared = false;
    std::int64_t m_span = 0;
    std::int64_t m_allocated = 0;
};
} // namespace

bool CAudioData::Serialize(IWriteDataStream& stream, const DSP::IAudioData& data)
{
    const DSP::AudioStreamList& channels = data.GetChannels();
    const int count = channels.GetCount();
    const auto samples = static_cast<std::int64_t>(data.GetSamplesCount());
    bool result = stream.WriteInt("channelsCount", count);
    result = stream.WriteInt64("samplesCount", samples) && result;
    result = stream.WriteDouble("sampleRate", data.GetSampleRate()) && result;
    std::int64_t span = 0;
    const float* shared = count > 0 ? DSP::GetInterleavedBuffer(channels, &span) : nullptr;
    result = stream.WriteBool("interleaved", shared != nullptr) && result;
    if (shared != nullptr)
    {
        const bool silent = DSP::AreAudioStreamsSilent(channels);
        result = stream.WriteBool("silent", silent) && result;
        result = (silent ? stream.WriteInt64("interleavedDataLength", span)
                         : stream.WriteData("samples", shared, span * 4)) &&
                 result;
    }
    for (int i = 0; i < count; ++i)
    {
        const IAudioStream& channel = *channels.GetAt(i);
        result = stream.WriteBool(ChannelKey(i, "Silent").c_str(), channel.IsSilent()) && result;
        result = stream.WriteInt(ChannelKey(i, "Increment").c_str(), channel.GetIncrement()) && result;
        if (shared != nullptr)
        {
            result = stream.WriteInt(ChannelKey(i, "Offset").c_str(),
                                     DSP::GetInterleavedChannelOffset(channels, i)) &&
                     result;
        }
        else if (!channel.IsSilent())
        {
            const float* first = channel.GetConstSamples();
            const std::int64_t floats = first != nullptr ? channel.GetIncrement() * samples : 0;
            result = stream.WriteData(ChannelKey(i, "Samples").c_str(), first, floats * 4) && result;
        }
    }
    return result;
}

std::unique_ptr<CAudioData> CAudioData::DeSerialize(const IReadDataStream& stream,
                                                    const DSP::IAudioData* current)
{
    return CReader(stream, current).Read();
}
} // namespace Orvik::Audio
