/*
 * Builds, copies and resizes multichannel sample storage in which a channel record either owns its
 * buffer or views another's. Deep copies keep the interleaved layout when the source has one,
 * while copies from the general interface always get separate buffers. Each buffer must have a
 * single owning record, so records are moved by handing over ownership. The channel list refers to
 * the object's own vector, which is why every constructor binds it anew.
 */
#include "dsp/CAudioData.h"

#include "dsp/AudioStreamOperations.h"

#include <algorithm>
#include <cstddef>

namespace Orvik::Audio
{
namespace
{
// Moves a record's view and ownership into another record.
void TransferStream(DSP::CAudioStream& from, DSP::CAudioStream& to)
{
    to.samples = from.samples;
    to.offset = from.offset;
    to.length = from.length;
    to.increment = from.increment;
    to.ownsSamples = from.ownsSamples;
    to.silent = from.silent;
    // Giving up the pointer and the ownership leaves one owner for the buffer. The receiver's old
    // pointer is overwritten without being freed, so it must not own a buffer.
    from.samples = nullptr;
    from.ownsSamples = false;
}
} // namespace

CAudioData::CAudioData() : m_sampleRate(0.0), m_samplesCount(0), m_list(m_channels) {}

CAudioData::CAudioData(const CAudioData& other)
    : IAudioData(), m_sampleRate(other.m_sampleRate), m_samplesCount(other.m_samplesCount),
      m_channels(other.m_channels.size()), m_list(m_channels)
{
    std::int64_t span = 0;
    // A null base selects the per-channel copy below; otherwise span is the number of floats to
    // duplicate.
    const float* base = !other.m_channels.empty() ? DSP::GetInterleavedBuffer(other.m_list, &span) : nullptr;
    if (base == nullptr)
    {
        // Owned buffers are duplicated by the record copy; views of outside
        // buffers stay views, as in the source.
        for (std::size_t i = 0; i < m_channels.size(); ++i)
        {
            DSP::CAudioStream copy(other.m_channels[i]);
            TransferStream(copy, m_channels[i]);
        }
        return;
    }
    // One buffer for every channel, owned by the first, as in the source.
    auto* shared = new float[static_cast<std::size_t>(span)];
    std::copy_n(base, span, shared);
    for (std::size_t i = 0; i < m_channels.size(); ++i)
    {
        const DSP::CAudioStream& source = other.m_channels[i];
        DSP::CAudioStream& channel = m_channels[i];
        channel.samples = shared;
        // Offsets are measured again from the new buffer's start: in stereo, channel 1 begins one
        // float after base and gets offset 1, keeping its increment of 2.
        channel.offset = static_cast<int>(source.GetConstSamples() - base);
        channel.length = source.length;
        channel.increment = source.increment;
        // A second owner would free the same buffer twice.
        channel.ownsSamples = i == 0;
        channel.silent = source.silent;
    }
}

CAudioData::CAudioData(const DSP::IAudioData& source)
    : m_sampleRate(source.GetSampleRate()), m_samplesCount(0), m_list(m_channels)
{
    // Must run before the copy, since it creates the destination buffers and sets m_samplesCount,
    // which is still 0 until then.
    AllocateSeparateChannels(source.GetChannels().GetCount(), source.GetSamplesCount());
    DSP::CopyAudioStreams(source.GetChannels(), m_list, static_cast<int>(m_samplesCount));
}

CAudioData::~CAudioData() = default;

void CAudioData::SetChannelsCount(int count)
{
    // A negative count is treated as zero.
    std::vector<DSP::CAudioStream> channels(static_cast<std::size_t>(std::max(count, 0)));
    const std::size_t kept = std::min(channels.size(), m_channels.size());
    for (std::size_t i = 0; i < kept; ++i)
    {
        TransferStream(m_channels[i], channels[i]);
    }
    // The vector object stays the same, so m_list remains valid. Records beyond the new count are
    // left in the local vector and end with it: going from 3 channels to 2 drops the last.
    m_channels.swap(channels);
}

void CAudioData::AllocateSeparateChannels(int count, std::uint64_t samplesCount)
{
    // Dropping all records first makes the next call create fresh ones, with offset 0, increment 1
    // and no earlier buffer to overwrite.
    SetChannelsCount(0);
    SetChannelsCount(count);
    m_samplesCount = samplesCount;
    const auto length = static_cast<std::size_t>(samplesCount);
    for (DSP::CAudioStream& channel : m_channels)
    {
        // The trailing parentheses zero the floats; a length of 0 gets no buffer at all.
        channel.samples = length > 0 ? new float[length]() : nullptr;
        channel.length = static_cast<int>(length);
        channel.ownsSamples = true;
    }
}

bool AudioDataEquals(const DSP::IAudioData& a, const DSP::IAudioData& b)
{
    // Samples are compared only once rates and counts match. A NaN rate makes data unequal even to
    // itself.
    return a.GetSampleRate() == b.GetSampleRate() && a.GetSamplesCount() == b.GetSamplesCount() &&
           DSP::AudioStreamsEqual(a.GetChannels(), b.GetChannels(), -1);
}
} // namespace Orvik::Audio
