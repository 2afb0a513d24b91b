/*
 * Delays each channel through its own power-of-two ring, whose position marks the newest stored
 * sample. Process and ProcessSilent share DelayChannel for channels with a delay of at least 1; a
 * channel without delay is copied or silenced directly and its ring emptied. The cleared flag
 * spares rings already holding zeros from being zeroed again, so any code that stores samples must
 * drop it. A counter of silent samples, restarted by Process with inputs and by Write, tells
 * ProcessSilent when the tail has run out.
 */
#include "dsp/CDelayLines.h"

#include "dsp/AudioStreamOperations.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Orvik::Audio::DSP
{
// Clamped before the cast, because a negative count would become a huge unsigned size.
CDelayLines::CDelayLines(int channels) : m_channels(static_cast<std::size_t>(std::max(channels, 0))) {}

void CDelayLines::SetChannelCount(int n)
{
    m_channels.resize(static_cast<std::size_t>(std::max(n, 0)));
}

void CDelayLines::ClearChannel(CChannel& channel)
{
    channel.ring.Clear();
    channel.cleared = true;
}

void CDelayLines::Reset()
{
    for (CChannel& channel : m_channels)
    {
        if (!channel.cleared)
        {
            ClearChannel(channel);
        }
    }
}

void CDelayLines::Prepare(int maxDelay, int channels)
{
    if (channels >= 0)
    {
        SetChannelCount(channels);
    }
    m_maxDelay = std::max(maxDelay, 0);
    // Rings larger than the new maximum delay needs are remade first: the
    // lines as allocated stay within what their owner bounded them to,
    // whatever it prepared before.
    const std::uint64_t size = Core::TCircularBuffer<float>::AllocatedCount(m_maxDelay);
    for (CChannel& channel : m_channels)
    {
        if (static_cast<std::uint64_t>(channel.ring.size) > size)
        {
            channel.ring.SetCount(m_maxDelay);
            channel.cleared = true;
        }
    }
    EnsureCapacity(m_maxDelay);
    // Comes last so that history in rings that kept their size is wiped too; the ones just remade
    // are flagged cleared and skipped.
    Reset();
}

void CDelayLines::EnsureCapacity(int delay)
{
    for (CChannel& channel : m_channels)
    {
        // A size equal to the delay is enough, since DelayChannel reads the oldest slot just
        // before overwriting it.
        if (channel.ring.size < delay)
        {
            // The new ring holds zeros already.
            channel.ring.SetCount(delay);
            channel.cleared = true;
        }
    }
}

void CDelayLines::SetDelay(int delay)
{
    delay = std::max(delay, 0);
    for (CChannel& channel : m_channels)
    {
        channel.delay = delay;
    }
    EnsureCapacity(delay);
}

void CDelayLines::SetChannelDelay(int channel, int delay)
{
    if (channel >= 0 && channel < GetChannelCount())
    {
        // The caller must keep the delay within the ring size, for instance by an earlier Prepare.
        // Beyond it the mask wraps the read: in a ring of 8, a delay of 10 would act as a delay of
        // 2.
        m_channels[channel].delay = std::max(delay, 0);
    }
}

void CDelayLines::DelayChannel(CChannel& channel, const IAudioStream* input, IAudioStream* output, int n)
{
    channel.cleared = false;
    const float* in = input != nullptr ? input->GetConstSamples() : nullptr;
    const std::ptrdiff_t inIncrement = in != nullptr ? input->GetIncrement() : 0;
    float* out = output != nullptr ? output->GetSamples() : nullptr;
    const std::ptrdiff_t outIncrement = out != nullptr ? output->GetIncrement() : 0;
    Core::TCircularBuffer<float>& ring = channel.ring;
    float* data = ring.data;
    const int mask = ring.mask;
    const int back = channel.delay - 1;
    int position = ring.position;
    for (int k = 0; k < n; ++k)
    {
        // The output is read before the input is stored: in-place works.
        const float x = in != nullptr ? in[k * inIncrement] : 0.0f;
        // The position still marks the previous sample here, hence the delay less one. With delay
        // 3 and position 5 this reads slot 3, and the new input goes to slot 6, three further on.
        // The mask also wraps negative indices: position 1 with mask 7 gives -1 & 7 = 7.
        const float y = data[(position - back) & mask];
        position = (position + 1) & mask;
        data[position] = x;
        if (out != nullptr)
        {
            out[k * outIncrement] = y;
        }
    }
    ring.position = position;
}

void CDelayLines::Process(const Containers::IConstVector<IAudioStream>* inputs,
                          Containers::IVector<IAudioStream>* outputs, int n)
{
    if (inputs == nullptr)
    {
        ProcessSilent(outputs, n);
        return;
    }
    if (outputs == nullptr)
    {
        return;
    }
    m_silentSamples = 0;
    const int outputChannels = std::min(GetChannelCount(), outputs->GetCount());
    const int channels = std::min(outputChannels, inputs->GetCount());
    for (int c = 0; c < channels; ++c)
    {
        CChannel& channel = m_channels[c];
        const IAudioStream* input = inputs->GetAt(c);
        IAudioStream* output = outputs->GetAt(c);
        if (channel.delay < 1)
        {
            if (!channel.cleared)
            {
                // Drops the old history, so that a delay set later starts from silence instead of
                // replaying stale samples.
                ClearChannel(channel);
            }
            if (input != nullptr && output != nullptr)
            {
                CopyAudioStream(*input, *output, n);
            }
        }
        else
        {
            DelayChannel(channel, input, output, n);
        }
    }
    for (int c = channels; c < outputChannels; ++c)
    {
        if (IAudioStream* output = outputs->GetAt(c))
        {
            output->SetSilent(true);
        }
    }
}

bool CDelayLines::ProcessSilent(Containers::IVector<IAudioStream>* outputs, int n)
{
    if (outputs == nullptr)
    {
        return false;
    }
    const int channels = std::min(GetChannelCount(), outputs->GetCount());
    bool sounding = false;
    for (int c = 0; c < channels; ++c)
    {
        CChannel& channel = m_channels[c];
        IAudioStream* output = outputs->GetAt(c);
        if (channel.delay < 1)
        {
            if (!channel.cleared)
            {
                ClearChannel(channel);
            }
            if (output != nullptr)
            {
                SilenceAudioStream(*output, n);
            }
        }
        else
        {
            DelayChannel(channel, nullptr, output, n);
        }
        // Tested before this block is counted. With a delay of 100 and blocks of 64, the counter
        // reads 0, 64 and 128, giving true, true, false.
        sounding = sounding || m_silentSamples < channel.delay;
    }
    if (sounding)
    {
        // Counting stops once the tail is over, so long silence cannot overflow the counter.
        m_silentSamples += n;
    }
    return sounding;
}

void CDelayLines::Write(const Containers::IConstVector<IAudioStream>* inputs, int n)
{
    if (inputs == nullptr)
    {
        return;
    }
    m_silentSamples = 0;
    const int channels = std::min(GetChannelCount(), inputs->GetCount());
    for (int c = 0; c < channels; ++c)
    {
        CChannel& channel = m_channels[c];
        const IAudioStream* input = inputs->GetAt(c);
        const float* in = input != nullptr ? input->GetConstSamples() : nullptr;
        const std::ptrdiff_t increment = in != nullptr ? input->GetIncrement() : 0;
        Core::TCircularBuffer<float>& ring = channel.ring;
        for (int k = 0; k < n; ++k)
        {
            ring.position = (ring.position + 1) & ring.mask;
            // Advances, then stores, in the same order as DelayChannel, so both calls can be mixed
            // on one ring. A null stream stores zeros, which keeps its channel in step with the
            // others.
            ring.data[ring.position] = in != nullptr ? in[k * increment] : 0.0f;
        }
        channel.cleared = false;
    }
}
} // namespace Orvik::Audio::DSP
