/*
 * Switches between a filter's output and its unfiltered input, delayed by the filter's latency,
 * over a gain ramp. The gain runs from 0 for dry to 1 for filtered, the sign of the step gives the
 * direction, and m_atRest tells that no ramp is running. SetBypass starts or reverses a ramp; a
 * block then refreshes the latency, builds the dry list, runs the filter and mixes, which moves
 * the gain on. Prepare has to come first, as it stores the filter and sizes the buffers. Filters
 * that handle bypass themselves get the caller's context directly.
 */
#include "dsp/CFilterBypassManagerBase.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/FlushDenormal.h"
#include "dsp/IFilter.h"
#include "dsp/IMIDITarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvik::Audio::DSP
{
namespace
{
// The block length that buffers are sized for when the owner does not know it.
constexpr int kUnknownBlockSize = 512;

// The event list a filter gets while its MIDI goes around it.
class CNoMIDIEvents : public virtual Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    int GetCount() const override { return 0; }
    const MIDI::IConstMIDIEvent* GetAt(int) const override { return nullptr; }
};

// A static instance, so the pointer that MakeFilterContext stores outlives that call.
const CNoMIDIEvents& NoMIDIEvents()
{
    static const CNoMIDIEvents events;
    return events;
}

// out = dry * (1 - r^2) + filtered * r per sample, r advancing by step within
// [0, 1]. The filter's input was faded by r, so an identity filter passes
// its input unchanged through the ramp. Every channel starts from ramp; the
// last channel's end value is written back.
void BypassCrossFade(const Containers::IConstVector<IAudioStream>& dry,
                     const Containers::IConstVector<IAudioStream>& filtered,
                     Containers::IVector<IAudioStream>& destination, int n, float& ramp, float step)
{
    float last = ramp;
    for (int c = 0; c < destination.GetCount(); ++c)
    {
        IAudioStream* output = destination.GetAt(c);
        if (output == nullptr)
        {
            continue;
        }
        const IAudioStream* a = c < dry.GetCount() ? dry.GetAt(c) : nullptr;
        const IAudioStream* b = c < filtered.GetCount() ? filtered.GetAt(c) : nullptr;
        const float* as = a != nullptr ? a->GetConstSamples() : nullptr;
        const float* bs = b != nullptr ? b->GetConstSamples() : nullptr;
        // An increment of 0 makes every k read the same sample, which is how constant streams work
        // here.
        const int ai = a != nullptr ? a->GetIncrement() : 0;
        const int bi = b != nullptr ? b->GetIncrement() : 0;
        float* out = output->GetSamples();
        const int oi = output->GetIncrement();
        float r = ramp;
        for (int k = 0; k < n; ++k)
        {
            const float x = as != nullptr ? as[static_cast<std::ptrdiff_t>(k) * ai] : 0.0f;
            const float y = bs != nullptr ? bs[static_cast<std::ptrdiff_t>(k) * bi] : 0.0f;
            if (out != nullptr)
            {
                // At r = 0.5 an identity filter returns y = 0.5x, and x * 0.75 + 0.5x * 0.5 gives
                // x again.
                out[static_cast<std::ptrdiff_t>(k) * oi] = FlushDenormal(x * (1.0f - r * r) + y * r);
            }
            // Clamped at both ends because step is negative on the way to bypass.
            r = std::max(std::min(r + step, 1.0f), 0.0f);
        }
        last = r;
    }
    ramp = last;
}

// Reads sample k of a stream, or 0 without one.
float ReadSample(const IAudioStream* stream, int k)
{
    if (stream == nullptr)
    {
        return 0.0f;
    }
    const float* samples = stream->GetConstSamples();
    return samples != nullptr ? samples[static_cast<std::ptrdiff_t>(k) * stream->GetIncrement()] : 0.0f;
}
} // namespace

// Needs a filter: Prepare and both process methods test m_filter before they get here.
int CFilterBypassManagerBase::FilterInputs() const
{
    return m_filter->GetCurrentIOConfiguration().GetInputs().GetCount();
}

int CFilterBypassManagerBase::FilterOutputs() const
{
    return m_filter->GetCurrentIOConfiguration().GetOutputs().GetCount();
}

void CFilterBypassManagerBase::Prepare(IFilter* filter, double sampleRate, int maxBlockSize, int maxLatency)
{
    m_filter = filter;
    if (m_filter == nullptr)
    {
        return;
    }
    m_filter->SetBypass(!m_active);
    m_sampleRate = sampleRate;
    m_latency = m_filter->GetLatency();
    const int in = FilterInputs();
    const int out = FilterOutputs();
    // During a ramp the filter runs in place on m_streams, which therefore has to hold its inputs
    // as well as its outputs.
    const int widest = std::max(in, out);
    m_streams->GetElements().SetSize(widest, false);
    m_dryDelay.GetElements().SetSize(in, false);
    m_dryMapper.GetEntries().SetCapacity(std::max(widest, m_dryMapper.GetEntries().GetCapacity()));
    const int block = maxBlockSize < 1 ? kUnknownBlockSize : maxBlockSize;
    for (int i = 0; i < widest; ++i)
    {
        m_streams->GetElements().GetData()[i].SetLength(block);
    }
    const int reserved = std::max(m_latency, maxLatency);
    for (int i = 0; i < in; ++i)
    {
        CDynamicAudioStream& line = m_dryDelay.GetElements().GetData()[i];
        // The first call reserves storage, the second sets the length in use. With a block of 512,
        // latency 100 and maxLatency 2048, room for 2560 samples stays behind a length of 612, so
        // the latency can rise later without an allocation.
        line.SetLength(block + reserved);
        line.SetLength(block + m_latency);
    }
    ClearAudioStreams(m_dryDelay);
    // Recomputes the step, which depends on the sample rate and latency stored above.
    SetRampTime(m_rampTime);
    ResetRamp();
}

void CFilterBypassManagerBase::SetRampTime(double milliseconds)
{
    m_rampTime = milliseconds;
    float s = 0.0f;
    if (m_sampleRate > 0.0 && milliseconds > 0.0)
    {
        // 1 / (rate * ms * 0.001) with 0.001 taken in single precision.
        s = static_cast<float>(999.999952502551 / (m_sampleRate * milliseconds));
        // Stretches the ramp to at least the latency: with 1000 samples of latency the step falls
        // to 0.001, and those 480 samples become 1000.
        if (m_latency > 0 && 1.0f / static_cast<float>(m_latency) < s)
        {
            s = 1.0f / static_cast<float>(m_latency);
        }
    }
    else
    {
        // Without a usable rate or time the step is 0: a running ramp ends, and SetBypass jumps
        // from then on.
        m_atRest = 1;
    }
    m_step = m_active ? s : -s;
}

void CFilterBypassManagerBase::SetBypass(bool bypassed)
{
    if (m_filter != nullptr)
    {
        // Passed on even when the state here does not change, so the filter's own flag cannot
        // drift from the caller's wish.
        m_filter->SetBypass(bypassed);
    }
    if (m_active == !bypassed)
    {
        return;
    }
    m_active = !bypassed;
    m_step = -m_step;
    if (m_atRest == 0)
    {
        // A running ramp continues from its gain in the new direction.
        return;
    }
    // Before the first block with samples there is nothing to fade from, so the switch jumps
    // straight to its final gain.
    if (m_step != 0.0f && m_started)
    {
        // A ramp starts at the end it is leaving: 0 when the filter comes in, 1 when it goes out.
        m_gain = m_active ? 0.0f : 1.0f;
        m_atRest = 0;
        m_step = m_active ? std::fabs(m_step) : -std::fabs(m_step);
    }
    else
    {
        m_gain = m_active ? 1.0f : 0.0f;
    }
}

bool CFilterBypassManagerBase::IsIdle() const
{
    // A filter that keeps its tail counts as idle only after ProcessSilence has reported that
    // nothing sounds any more.
    return !m_active && m_atRest != 0 && (!KeepsTail() || !m_tailSounding);
}

bool CFilterBypassManagerBase::KeepsTail() const
{
    return m_filter != nullptr && m_filter->KeepsTailWhenBypassed();
}

bool CFilterBypassManagerBase::RunsFilterStraight() const
{
    // Asks the filter for its latency as well, because m_latency is not refreshed until the next
    // processed block.
    return m_filter != nullptr && !m_filter->HandlesBypass() && m_atRest != 0 && m_active && m_latency == 0 &&
           m_filter->GetLatency() == 0;
}

// Sets the flags that ProcessBlock would have set. Without m_started, the next SetBypass would
// jump instead of ramping.
void CFilterBypassManagerBase::NoteStraightBlock(int samples)
{
    if (samples != 0)
    {
        m_started = true;
    }
    m_tailSounding = true;
}

void CFilterBypassManagerBase::ResetRamp()
{
    m_atRest = 1;
    m_started = false;
    m_tailSounding = false;
    m_gain = m_active ? 1.0f : 0.0f;
}

void CFilterBypassManagerBase::RefreshLatency()
{
    const int latency = m_filter->GetLatency();
    if (latency != m_latency)
    {
        m_latency = latency;
        // The longest allowed step depends on the latency; a running ramp keeps its gain and goes
        // on at the new speed.
        SetRampTime(m_rampTime);
    }
}

ProcessContext CFilterBypassManagerBase::MakeFilterContext(const ProcessContext& context)
{
    ProcessContext filterContext = context;
    // m_active is already false during the ramp into bypass, so events go around the filter from
    // its first block. The filter then gets an empty list and a separate target, or the output
    // would receive events twice. Since this sends events, it may run once per block.
    if (context.midiOutput != nullptr && !m_active && m_filter->PassesMIDIThrough())
    {
        if (context.midiInput != nullptr)
        {
            context.midiOutput->SendEvents(*context.midiInput);
        }
        filterContext.midiInput = &NoMIDIEvents();
        filterContext.midiOutput = &m_dropMIDI;
    }
    return filterContext;
}

// The result points at the caller's inputs or at member lists that the next call overwrites, so it
// is good for the current block only.
const Containers::IConstVector<IAudioStream>*
CFilterBypassManagerBase::BuildDry(const Containers::IConstVector<IAudioStream>* inputs, int n)
{
    const Containers::IConstVector<IAudioStream>* source = inputs != nullptr ? inputs : &m_silentInputs;
    if (m_bypassToSilence)
    {
        source = &m_silentInputs;
    }
    else if (m_latency > 0)
    {
        const int delay = m_latency;
        for (int i = 0; i < m_dryDelay.GetCount(); ++i)
        {
            CDynamicAudioStream& line = m_dryDelay.GetElements().GetData()[i];
            // Read before the resize, since it locates the newest history. A shorter block lowers
            // the length but not the storage, so that history can still be moved.
            const int kept = line.GetLength();
            line.SetLength(delay + n);
            float* samples = line.GetSamples();
            if (delay < kept)
            {
                // The last samples of the previous block become the head of this one. With delay 3
                // and blocks of 4, samples 4 to 6 move to 0 to 2 and new input goes to 3 to 6, so
                // reading from 0 lags by 3.
                std::memmove(samples, samples + (kept - delay), sizeof(float) * delay);
            }
            else if (kept < delay)
            {
                // The latency has grown past the stored length. With 612 samples kept and a delay
                // of 1000, they move to 388 and zeros fill the front; filling first would
                // overwrite them.
                std::memmove(samples + (delay - kept), samples, sizeof(float) * kept);
                std::fill_n(samples, delay - kept, 0.0f);
            }
            const IAudioStream* input =
                inputs != nullptr && i < inputs->GetCount() ? inputs->GetAt(i) : nullptr;
            for (int k = 0; k < n; ++k)
            {
                samples[delay + k] = ReadSample(input, k);
            }
        }
        source = &m_dryDelay;
    }

    const IIOConfiguration& configuration = m_filter->GetCurrentIOConfiguration();
    const bool declaresBuses = configuration.GetInputBuses().GetCount() > 0;
    const int b = declaresBuses ? configuration.GetInputBuses().GetAt(0)->GetChannelsCount()
                                : configuration.GetInputs().GetCount();
    const int c = configuration.GetOutputBuses().GetCount() > 0
                      ? configuration.GetOutputBuses().GetAt(0)->GetChannelsCount()
                      : configuration.GetOutputs().GetCount();
    const int count = source->GetCount();
    int k = count;
    if (declaresBuses)
    {
        // Limits the dry signal to the first bus: 4 input channels on buses of 2, with a 2-channel
        // output bus, map just channels 0 and 1.
        k = std::min({k, b, c});
    }
    auto& entries = m_dryMapper.GetEntries();
    // A mono input feeds every channel of the first output bus, so bypassing does not leave the
    // others silent.
    if (b == 1 && c > 1)
    {
        entries.SetCount(c);
        for (int i = 0; i < c; ++i)
        {
            entries[i] = {source, 0};
        }
        return &m_dryMapper;
    }
    if (k == count)
    {
        return source;
    }
    const int mapped = std::max(std::min(count, k), 0);
    entries.SetCount(mapped);
    for (int i = 0; i < mapped; ++i)
    {
        entries[i] = {source, i};
    }
    return &m_dryMapper;
}

void CFilterBypassManagerBase::SizeStreams(int count, int n)
{
    m_streams->GetElements().SetSize(count, false);
    for (int i = 0; i < count; ++i)
    {
        m_streams->GetElements().GetData()[i].SetLength(n);
    }
}

void CFilterBypassManagerBase::MixRamp(const Containers::IConstVector<IAudioStream>& dry,
                                       Containers::IVector<IAudioStream>* outputs, int n)
{
    if (outputs != nullptr)
    {
        // The filter's output is added at full level because its input has already been faded;
        // scaling it again would cut the tail.
        if (KeepsTail())
        {
            CrossFadeAudioStreams(dry, m_silentInputs, *outputs, n, m_gain, m_step);
            AddAudioStreams(*m_streams, *outputs, n);
        }
        else
        {
            BypassCrossFade(dry, *m_streams, *outputs, n, m_gain, m_step);
        }
    }
    else
    {
        // Without outputs the ramp still moves on: gain 0.2 and step 0.001 over 512 samples give
        // 0.712.
        m_gain = std::max(std::min(m_gain + m_step * static_cast<float>(n), 1.0f), 0.0f);
    }
    // Tested after the gain has moved, since a ramp starts exactly on 0 or 1.
    if (m_gain <= 0.0f || m_gain >= 1.0f)
    {
        m_atRest = 1;
    }
}

void CFilterBypassManagerBase::MixBypassed(const Containers::IConstVector<IAudioStream>& dry,
                                           Containers::IVector<IAudioStream>* outputs, int n)
{
    if (outputs == nullptr)
    {
        return;
    }
    CopyAudioStreamsOrSilence(dry, *outputs, n);
    if (KeepsTail())
    {
        // For other filters the output in m_streams is discarded and the dry signal stands alone.
        AddAudioStreams(*m_streams, *outputs, n);
    }
}

void CFilterBypassManagerBase::ProcessBlock(const ProcessContext& context)
{
    if (context.samples != 0)
    {
        m_started = true;
    }
    if (m_filter == nullptr)
    {
        return;
    }
    m_tailSounding = true;
    if (m_filter->HandlesBypass())
    {
        m_filter->Process(context);
        return;
    }
    RefreshLatency();
    ProcessContext filterContext = MakeFilterContext(context);
    // Settled on the filter without a dry delay line to feed: the dry path is
    // not needed.
    if (m_atRest != 0 && m_active && m_latency == 0)
    {
        m_filter->Process(filterContext);
        return;
    }
    const int n = std::max(context.samples, 0);
    m_silentInputs.SetCount(FilterInputs());
    m_silentInputs.GetStream().length = n;
    // Called even if the filter alone is heard, because with latency the delay line must keep
    // receiving input; otherwise the next ramp would start on old history.
    const Containers::IConstVector<IAudioStream>* dry = BuildDry(context.inputs, n);

    if (m_atRest != 0 && m_active)
    {
        m_filter->Process(filterContext);
        return;
    }
    if (m_atRest != 0)
    {
        SizeStreams(FilterOutputs(), n);
        filterContext.inputs = nullptr;
        filterContext.outputs = m_streams;
        // Replaces the true set above with the filter's own answer, which lets IsIdle become true.
        m_tailSounding = m_filter->ProcessSilence(filterContext);
        MixBypassed(*dry, context.outputs, n);
        return;
    }
    SizeStreams(std::max(FilterOutputs(), FilterInputs()), n);
    // Resizing leaves grown samples undefined, and the set may be wider than the inputs.
    ClearAudioStreams(*m_streams);
    // A copy, because the cross-fade advances the gain it is given. MixRamp has to start from the
    // same m_gain to weight the same samples with the same ramp.
    float fade = m_gain;
    const Containers::IConstVector<IAudioStream>& inputs =
        context.inputs != nullptr ? *context.inputs : m_silentInputs;
    CrossFadeAudioStreams(m_silentInputs, inputs, *m_streams, n, fade, m_step);
    filterContext.inputs = m_streams;
    filterContext.outputs = m_streams;
    m_filter->Process(filterContext);
    MixRamp(*dry, context.outputs, n);
}

// Leaves m_started alone, so a switch after nothing but silent blocks still jumps.
bool CFilterBypassManagerBase::ProcessSilentBlock(const ProcessContext& context)
{
    if (m_filter == nullptr)
    {
        return m_tailSounding;
    }
    if (m_filter->HandlesBypass())
    {
        m_tailSounding = m_filter->ProcessSilence(context);
        return m_tailSounding;
    }
    RefreshLatency();
    ProcessContext filterContext = MakeFilterContext(context);
    const int n = std::max(context.samples, 0);
    m_silentInputs.SetCount(FilterInputs());
    m_silentInputs.GetStream().length = n;
    // Feeding silence pushes the remaining history out of the delay line, so delayed input is
    // still heard in the dry signal.
    const Containers::IConstVector<IAudioStream>* dry = BuildDry(&m_silentInputs, n);

    if (m_atRest != 0 && m_active)
    {
        m_tailSounding = m_filter->ProcessSilence(filterContext);
        return m_tailSounding;
    }
    SizeStreams(FilterOutputs(), n);
    filterContext.outputs = m_streams;
    m_tailSounding = m_filter->ProcessSilence(filterContext);
    if (m_atRest != 0)
    {
        MixBypassed(*dry, context.outputs, n);
    }
    else
    {
        // A ramp goes on through silence, without the input fade that ProcessBlock needs, as there
        // is no input to fade.
        MixRamp(*dry, context.outputs, n);
    }
    return m_tailSounding;
}
} // namespace Orvik::Audio::DSP
