/*
 * Runs a plug-in's processor at a multiple of the host's sample rate while the host sees its own
 * rate. Prepare comes first: it sets up the inner processor, builds the converters and measures
 * their delay. Process then raises the input, shifts MIDI and transport to the inner time scale,
 * runs the inner processor, returns its MIDI and lowers its output into queues from which the host
 * block is filled. The queues carry leftover frames between blocks and share one fill count, so
 * all channels must advance together. Converter latencies are kept in host frames throughout.
 */
#include "hosting/CAudioPluginWrapper.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CMIDIEvent.h"
#include "dsp/IOConfigurationChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Orvik::Audio::PluginHost
{
namespace
{
// The MIDI events a buffer holds without growing.
constexpr int kMinMIDIEvents = 2048;
// The host block assumed when the host gives no maximum.
constexpr int kDefaultHostBlock = 512;

DSP::CDynamicAudioStream& StreamAt(DSP::CDynamicAudioStreams& streams, int index)
{
    return streams.GetElements().GetData()[index];
}

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}
} // namespace

// The processor wrapper keeps a reference to the inner plug-in's processor, so the inner pointer
// must not be null.
CAudioPluginWrapper::CAudioPluginWrapper(Plugin::IAudioPlugin* inner, double ratio, int quality)
    : m_inner(inner), m_processor(inner->GetProcessor(), ratio, quality)
{
}

CAudioPluginWrapper::~CAudioPluginWrapper() = default;

CAudioPluginWrapper::CAudioProcessorWrapper::CAudioProcessorWrapper(Plugin::IAudioProcessor& inner,
                                                                    double ratio, int quality)
    : m_inner(inner), m_ratio(ratio), m_quality(quality)
{
    m_midiIn.growable = true;
    m_midiOut.growable = true;
}

int CAudioPluginWrapper::CAudioProcessorWrapper::GetTailSize() const
{
    const int tail = m_inner.GetTailSize();
    // Scales inner samples to host samples: 96000 at ratio 2 gives 48000. A negative tail is
    // passed on as it is, since scaling could round it to zero.
    return tail < 0 ? tail : RoundHalfAway(tail / m_ratio);
}

int CAudioPluginWrapper::CAudioProcessorWrapper::GetLatency() const
{
    // The queue delay is already in host frames and is not divided: 64 inner samples at ratio 2
    // with a delay of 10 report 42.
    return RoundHalfAway(m_inner.GetLatency() / m_ratio + m_queueDelay);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Prepare(double sampleRate,
                                                          const DSP::ProcessingSetup& setup)
{
    m_sampleRate = sampleRate;
    DSP::ProcessingSetup inner = setup;
    if (setup.maxBlockSize >= 0)
    {
        inner.maxBlockSize = static_cast<int>(std::ceil(setup.maxBlockSize * m_ratio));
    }
    // The inner processor must be prepared before its channel counts are read, because they come
    // from the configuration this call selects.
    m_inner.Prepare(sampleRate * m_ratio, inner);

    int inputs = 0;
    int outputs = 0;
    DSP::GetConfigurationChannelCounts(m_inner.GetCurrentIOConfiguration(), inputs, outputs);
    m_up = std::make_unique<CResamplerBank>(inputs, m_quality);
    m_down = std::make_unique<CResamplerBank>(outputs, m_quality);
    // The upsampler's latency is measured in inner frames and divided back to host frames. The
    // downsampler's output is already at the host rate, so its figure needs no division.
    m_upLatency = inputs > 0 ? std::max(0.0, m_up->MeasureLatency(m_ratio) / m_ratio) : 0.0;
    m_downLatency = outputs > 0 ? std::max(0.0, m_down->MeasureLatency(1.0 / m_ratio)) : 0.0;
    // Rounded up to whole frames, as the queue can only be delayed by whole frames: 15.5 plus
    // 15.75 gives 32.
    m_queueDelay = outputs > 0 ? static_cast<int>(std::ceil(m_upLatency + m_downLatency)) : 0;

    m_innerInputs.GetElements().SetSize(inputs, true);
    m_innerOutputs.GetElements().SetSize(outputs, true);
    m_scratch.GetElements().SetSize(std::max(inputs, outputs), true);
    m_inputPointers.assign(inputs, nullptr);
    m_innerInputPointers.assign(inputs, nullptr);
    m_innerOutputPointers.assign(outputs, nullptr);
    m_queues.assign(outputs, {});
    m_queueWritePointers.assign(outputs, nullptr);
    // The buffers above were just replaced, so the remembered size is cleared; otherwise
    // SizeForBlock could return early and leave the new queues empty.
    m_preparedHostFrames = 0;
    SizeForBlock(setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultHostBlock);
    for (auto& queue : m_queues)
    {
        std::fill(queue.begin(), queue.end(), 0.0f);
    }
    // Each queue starts with this many frames of silence. They cover blocks for which the
    // converters return too few frames, and they are the delay that GetLatency reports.
    m_queueFill = m_queueDelay;

    // A maximum block of 1024 gives room for 4096 events; 256 stays at the minimum of 2048.
    const int events = std::max(kMinMIDIEvents, 4 * std::max(setup.maxBlockSize, 0));
    for (MIDI::CBufferMIDITarget* buffer : {&m_midiIn, &m_midiOut})
    {
        buffer->Clear();
        buffer->SelectEventsBefore(-1.0);
        buffer->SetCapacity(events);
    }
}

// Sizes only grow, so smaller blocks return at once. Prepare calls this with the expected maximum,
// and Process calls it again in case the host sends more, which then allocates during processing.
// The queue delay must be known beforehand.
void CAudioPluginWrapper::CAudioProcessorWrapper::SizeForBlock(int hostFrames)
{
    if (hostFrames <= m_preparedHostFrames)
    {
        return;
    }
    m_preparedHostFrames = hostFrames;
    // A converter may give one frame more than the block's share.
    const int innerFrames = static_cast<int>(std::ceil(hostFrames * m_ratio)) + 1;
    m_innerRoom = innerFrames;
    for (int i = 0; i < m_innerInputs.GetCount(); ++i)
    {
        StreamAt(m_innerInputs, i).SetLength(innerFrames);
    }
    for (int i = 0; i < m_innerOutputs.GetCount(); ++i)
    {
        StreamAt(m_innerOutputs, i).SetLength(innerFrames);
    }
    for (int i = 0; i < m_scratch.GetCount(); ++i)
    {
        StreamAt(m_scratch, i).SetLength(hostFrames);
    }
    m_zeros.assign(static_cast<std::size_t>(hostFrames), 0.0f);
    // With a delay of 32 and 512 host frames this is 1058, enough for the frames left over plus a
    // new block.
    const std::size_t queueRoom = static_cast<std::size_t>(m_queueDelay) + 2 * hostFrames + 2;
    for (auto& queue : m_queues)
    {
        if (queue.size() < queueRoom)
        {
            // Resizing keeps the frames already waiting, which matters when a larger block arrives
            // in the middle of playback.
            queue.resize(queueRoom, 0.0f);
        }
    }
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Process(const DSP::ProcessContext& block)
{
    // Until Prepare has built the converters, blocks go to the inner processor unchanged.
    if (m_up == nullptr || m_down == nullptr)
    {
        m_inner.Process(block);
        return;
    }
    const int frames = std::max(block.samples, 0);
    SizeForBlock(frames);

    // The adapter lives only for this call, and the inner context merely points at it.
    std::optional<CLocalTransportInfoWrapper> transport;
    if (block.transport != nullptr)
    {
        transport.emplace(*block.transport, m_ratio, m_upLatency, m_sampleRate);
    }
    DSP::ProcessContext inner = block;
    inner.transport = transport ? &*transport : nullptr;

    // This comes before the MIDI work because the number of frames actually produced, not frames
    // times the ratio, decides which events belong to this block.
    const int innerFrames = Upsample(block);
    inner.samples = innerFrames;

    if (block.midiInput != nullptr)
    {
        for (int i = 0; i < block.midiInput->GetCount(); ++i)
        {
            MIDI::CMIDIEvent event(*block.midiInput->GetAt(i));
            // The raised audio runs m_upLatency host frames late, so events are delayed equally
            // before scaling. With a latency of 16 and ratio 2, an event at 10 moves to 52.
            event.SetTime((event.GetTime() + m_upLatency) * m_ratio);
            m_midiIn.SendEvent(event);
        }
        // An event that lands at or beyond innerFrames is not selected and waits in the buffer.
        m_midiIn.SelectEventsBefore(innerFrames);
        inner.midiInput = &m_midiIn.GetEvents();
    }
    else
    {
        inner.midiInput = nullptr;
    }
    inner.midiOutput = block.midiOutput != nullptr ? &m_midiOut : nullptr;
    inner.inputs = &m_innerInputs;
    inner.outputs = &m_innerOutputs;
    // A processor that writes nothing gives silence, never the last block.
    for (int i = 0; i < m_innerOutputs.GetCount(); ++i)
    {
        DSP::CDynamicAudioStream& stream = StreamAt(m_innerOutputs, i);
        stream.SetLength(innerFrames);
        stream.SetSilent(true);
    }
    m_inner.Process(inner);

    DeliverMIDIOutput(block, innerFrames);
    // The inner processor reads its events straight from this buffer, so they may be consumed only
    // after it has run.
    m_midiIn.ConsumeEventsBefore(innerFrames);
    Downsample(block, innerFrames);
}

int CAudioPluginWrapper::CAudioProcessorWrapper::Upsample(const DSP::ProcessContext& block)
{
    const int frames = std::max(block.samples, 0);
    const int channels = m_innerInputs.GetCount();
    if (channels == 0)
    {
        // Without inputs no converter decides the length, so it is simply scaled: 512 at ratio 2
        // gives 1024.
        return RoundHalfAway(frames * m_ratio);
    }
    const int hostChannels = block.inputs != nullptr ? block.inputs->GetCount() : 0;
    for (int i = 0; i < channels; ++i)
    {
        // Missing host channels feed silence, so every converter keeps time.
        const DSP::IAudioStream* source = i < hostChannels ? block.inputs->GetAt(i) : nullptr;
        if (source == nullptr)
        {
            m_inputPointers[i] = m_zeros.data();
        }
        else if (source->GetIncrement() == 1 && source->GetConstSamples() != nullptr && !source->IsSilent())
        {
            // Contiguous host samples are read in place; only strided ones need the copy below.
            m_inputPointers[i] = source->GetConstSamples();
        }
        else if (source->IsSilent())
        {
            m_inputPointers[i] = m_zeros.data();
        }
        else
        {
            DSP::CDynamicAudioStream& scratch = StreamAt(m_scratch, i);
            scratch.SetLength(frames);
            DSP::CopyAudioStream(*source, scratch, frames);
            m_inputPointers[i] = scratch.GetConstSamples();
        }
        DSP::CDynamicAudioStream& target = StreamAt(m_innerInputs, i);
        // The stream is opened to its full room before its pointer is taken, since the converter
        // may deliver a frame more than expected. It is cut to the produced length afterwards.
        target.SetLength(m_innerRoom);
        m_innerInputPointers[i] = target.GetSamples();
    }
    const int room = m_innerRoom;
    const int produced =
        m_up->Process(m_inputPointers.data(), m_innerInputPointers.data(), channels, frames, room, m_ratio);
    for (int i = 0; i < channels; ++i)
    {
        DSP::CDynamicAudioStream& target = StreamAt(m_innerInputs, i);
        target.SetLength(produced);
        // Only channels without a host stream are marked silent. One whose host stream is silent
        // may still carry the end of earlier sound out of the converter.
        const bool silent = i >= hostChannels || block.inputs->GetAt(i) == nullptr;
        if (silent)
        {
            target.SetSilent(true);
        }
    }
    return produced;
}

void CAudioPluginWrapper::CAudioProcessorWrapper::DeliverMIDIOutput(const DSP::ProcessContext& block,
                                                                    int innerFrames)
{
    // Delivers only what falls inside this host block once the downsampler's latency is added.
    // With 1024 inner frames, ratio 2 and a latency of 16, due is 992: an event at 990 goes out at
    // 511, while one at 992 would land at 512 and waits.
    const double due = innerFrames - m_ratio * m_downLatency;
    if (block.midiOutput != nullptr)
    {
        m_midiOut.SelectEventsBefore(due);
        const auto& events = m_midiOut.GetEvents();
        for (int i = 0; i < events.GetCount(); ++i)
        {
            MIDI::CMIDIEvent event(*events.GetAt(i));
            event.SetTime(event.GetTime() / m_ratio + m_downLatency);
            block.midiOutput->SendEvent(event);
        }
    }
    m_midiOut.ConsumeEventsBefore(due);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Downsample(const DSP::ProcessContext& block,
                                                             int innerFrames)
{
    const int frames = std::max(block.samples, 0);
    const int channels = m_innerOutputs.GetCount();
    if (channels > 0)
    {
        // All queues have equal size and fill, so the first one answers for the rest.
        const int room = static_cast<int>(m_queues[0].size()) - m_queueFill;
        for (int i = 0; i < channels; ++i)
        {
            m_innerOutputPointers[i] = StreamAt(m_innerOutputs, i).GetConstSamples();
            m_queueWritePointers[i] = m_queues[i].data() + m_queueFill;
        }
        m_queueFill += m_down->Process(m_innerOutputPointers.data(), m_queueWritePointers.data(), channels,
                                       innerFrames, room, 1.0 / m_ratio);
    }
    // May be less than the block; the remainder is then filled with zeros below.
    const int ready = std::min(m_queueFill, frames);
    const int hostChannels = block.outputs != nullptr ? block.outputs->GetCount() : 0;
    for (int i = 0; i < hostChannels; ++i)
    {
        DSP::IAudioStream* target = block.outputs->GetAt(i);
        if (target == nullptr)
        {
            continue;
        }
        if (i >= channels)
        {
            DSP::SilenceAudioStream(*target, frames);
            continue;
        }
        const float* queued = m_queues[i].data();
        DSP::IAudioStream* written = target;
        DSP::CDynamicAudioStream* scratch = nullptr;
        if (target->GetIncrement() != 1)
        {
            // The scratch list has as many streams as the larger of inputs and outputs, so this
            // index is in range. Upsample is finished with it by now.
            scratch = &StreamAt(m_scratch, i);
            scratch->SetLength(frames);
            written = scratch;
        }
        float* samples = written->GetSamples();
        std::copy_n(queued, ready, samples);
        std::fill(samples + ready, samples + frames, 0.0f);
        if (scratch != nullptr)
        {
            DSP::CopyAudioStream(*scratch, *target, frames);
        }
    }
    for (int i = 0; i < channels; ++i)
    {
        float* queue = m_queues[i].data();
        // Moves the unread frames to the front: with 600 queued and 512 delivered, 88 remain. The
        // ranges can overlap, hence memmove. Channels the host did not take are shifted too, to
        // stay in step.
        std::memmove(queue, queue + ready, sizeof(float) * static_cast<std::size_t>(m_queueFill - ready));
    }
    // Reduced once, after the loop, because each channel's move needs the old count.
    m_queueFill -= ready;
}

std::int64_t CAudioPluginWrapper::CLocalTransportInfoWrapper::GetSamplePosition() const
{
    // The inner block begins m_latency host frames behind the host's: position 1000 with latency
    // 16 and ratio 2 gives 1968. Near the start the result can be negative.
    return std::llround((static_cast<double>(m_host.GetSamplePosition()) - m_latency) * m_ratio);
}

double CAudioPluginWrapper::CLocalTransportInfoWrapper::GetTimeInSeconds() const
{
    // Seconds are the same at both rates, so only the latency is subtracted, divided by the host
    // rate it is counted in.
    return m_host.GetTimeInSeconds() - m_latency / m_sampleRate;
}

double CAudioPluginWrapper::CLocalTransportInfoWrapper::GetPPQPosition() const
{
    double beatsPerSecond = m_host.GetTempo() / 60.0;
    const int denominator = m_host.GetTimeSigDenominator();
    if (denominator > 0)
    {
        // The tempo is taken as beats of the signature's denominator and converted to quarters:
        // 120 with denominator 8 gives 1 quarter per second, so a latency of 480 at 48000 moves
        // the position back by 0.01.
        beatsPerSecond *= 4.0 / denominator;
    }
    if (beatsPerSecond == 0.0)
    {
        return m_host.GetPPQPosition();
    }
    return m_host.GetPPQPosition() - m_latency / m_sampleRate * beatsPerSecond;
}
} // namespace Orvik::Audio::PluginHost
