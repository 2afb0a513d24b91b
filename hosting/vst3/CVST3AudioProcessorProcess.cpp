// One block through a hosted VST 3 plug-in.
#include "hosting/vst3/CVST3AudioProcessor.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CMIDIEvent.h"
#include "dsp/IMIDITarget.h"
#include "foundation/core/CScopedLock.h"
#include "hosting/vst3/VST3MIDIConversion.h"
#include "hosting/vst3/VST3ProcessContextFill.h"

#include <algorithm>
#include <cmath>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// Limits the messages AddMIDI looks at, whatever they turn into, not just the events it adds.
constexpr int kMaxInputEvents = CVST3EventList::kCapacity;

void SilenceOutputs(const DSP::ProcessContext& block, int from)
{
    if (!block.outputs || block.samples <= 0)
        return;
    for (int k = from; k < block.outputs->GetCount(); ++k)
    {
        if (DSP::IAudioStream* stream = block.outputs->GetAt(k))
            DSP::SilenceAudioStream(*stream, block.samples);
    }
}

// The samples of the stream into the buffer, zeros for a silent one.
void Gather(const DSP::IAudioStream& stream, float* buffer, int n)
{
    const float* samples = stream.GetConstSamples();
    // A stream shorter than n gives zeros for the whole buffer, not a partial copy.
    if (stream.IsSilent() || !samples || stream.GetLength() < n)
    {
        std::fill(buffer, buffer + n, 0.0f);
        return;
    }
    const int increment = stream.GetIncrement();
    // The increment is the distance between samples: with 2, samples 0, 2, 4 and so on are taken.
    // The index is widened first so the product does not overflow an int.
    for (int k = 0; k < n; ++k)
        buffer[k] = samples[std::ptrdiff_t(k) * increment];
}

// The plug-in gets a plain float pointer per channel, so a stream's own memory serves only if its
// samples are adjacent and cover the block.
bool Direct(const DSP::IAudioStream& stream, int n)
{
    return stream.GetIncrement() == 1 && stream.GetLength() >= n && stream.GetConstSamples() != nullptr;
}
} // namespace

// Fills the pointer array for the whole block, inputs first. Input c and output c can share work
// buffer c, in which case the plug-in writes over its input. Inputs come first for another reason
// too: should the host pass one stream for both sides, marking the output not silent earlier would
// make a silent input look like real samples.
void CVST3AudioProcessor::PointChannels(const DSP::ProcessContext& block, int n)
{
    const int hostInputs = block.inputs ? block.inputs->GetCount() : 0;
    const int hostOutputs = block.outputs ? block.outputs->GetCount() : 0;
    float** pointers = m_channelPointers.data();
    for (int c = 0; c < m_inputChannels; ++c)
    {
        const DSP::IAudioStream* stream = c < hostInputs ? block.inputs->GetAt(c) : nullptr;
        if (stream && Direct(*stream, n) && !stream->IsSilent())
        {
            pointers[c] = const_cast<float*>(stream->GetConstSamples());
            continue;
        }
        float* work = m_work[std::size_t(c)].GetSamples();
        // A single host input feeds every further plug-in input, so mono reaches both sides of a
        // stereo plug-in. With two or more host inputs, the channels beyond them get zeros.
        if (!stream && c >= hostInputs && hostInputs == 1)
            stream = block.inputs->GetAt(0);
        if (stream)
            Gather(*stream, work, n);
        else
            std::fill(work, work + n, 0.0f);
        pointers[c] = work;
    }
    for (int c = 0; c < m_outputChannels; ++c)
    {
        DSP::IAudioStream* stream = c < hostOutputs ? block.outputs->GetAt(c) : nullptr;
        const bool direct = stream && Direct(*stream, n) && stream->GetSamples();
        if (direct)
            stream->SetSilent(false);
        pointers[m_inputChannels + c] = direct ? stream->GetSamples() : m_work[std::size_t(c)].GetSamples();
        // ZeroNonFiniteOutputs and CopyBack use this flag to find where the channel was written.
        // False also guarantees that the host stream exists.
        m_outputUsesWork[std::size_t(c)] = !direct;
    }
}

void CVST3AudioProcessor::ZeroNonFiniteOutputs(const DSP::ProcessContext& block, int n)
{
    // From the streams themselves: the plug-in was handed the pointer arrays.
    std::int64_t zeroed = 0;
    for (int c = 0; c < m_outputChannels; ++c)
    {
        float* samples = m_outputUsesWork[std::size_t(c)] ? m_work[std::size_t(c)].GetSamples()
                                                          : block.outputs->GetAt(c)->GetSamples();
        zeroed += DSP::ZeroNonFiniteSamples(samples, n);
    }
    if (zeroed > 0)
        m_zeroedSamples.fetch_add(zeroed, std::memory_order_relaxed);
}

// Takes the messages that fall within samples start to start + n of the block, so Process can call
// it once per slice. mappedChange is set when a message became a parameter point, and is otherwise
// left alone.
void CVST3AudioProcessor::AddMIDI(const DSP::ProcessContext& block, int start, int n, bool& mappedChange)
{
    if (!block.midiInput)
        return;
    const int count = std::min(block.midiInput->GetCount(), kMaxInputEvents);
    for (int i = 0; i < count; ++i)
    {
        const MIDI::IConstMIDIEvent* message = block.midiInput->GetAt(i);
        if (!message)
            continue;
        const double time = std::floor(message->GetTime());
        // Written as a negated range so that a NaN time is skipped too. The test comes before the
        // conversion to int, which a huge time would overflow. For start = 1024, time 1500.7 gives
        // offset 476.
        if (!(time >= start && time < start + n))
            continue;
        const int offset = int(time) - start;
        CVST3InputEvent converted = ConvertMIDIToVST3(*message);
        if (converted.kind == CVST3InputEvent::kEvent)
        {
            converted.event.sampleOffset = offset;
            m_inputEvents->addEvent(converted.event);
        }
        else if (converted.kind == CVST3InputEvent::kController)
        {
            // The assignment is asked for event bus 0, so the plug-in needs at least one event
            // input.
            if (!m_midiMapping || m_eventInputs < 1 || converted.controller >= 130)
                continue;
            ParamID id = kNoParamId;
            tresult result = m_guard.Call(
                [&] {
                    return m_midiMapping->getMidiControllerAssignment(0, int16(converted.channel),
                                                                      converted.controller, id);
                },
                kInternalError);
            if (result == kResultOk && m_inputChanges->AddPoint(id, offset, converted.value))
                mappedChange = true;
        }
        else if (converted.kind == CVST3InputEvent::kProgramChange && m_unitInfo)
        {
            UnitID unit = kRootUnitId;
            tresult result = m_guard.Call(
                [&] { return m_unitInfo->getUnitByBus(kEvent, kInput, 0, converted.channel, unit); },
                kInternalError);
            if (result != kResultOk)
                continue;
            for (const CParameter& parameter : m_parameters)
            {
                // A continuous parameter (no steps) has no program to select.
                if (parameter.unitId != unit || !(parameter.flags & ParameterInfo::kIsProgramChange) ||
                    parameter.stepCount <= 0 || parameter.stepCount < converted.value)
                    continue;
                // The program becomes a normalized value: program 5 with stepCount 10 gives 0.5.
                // The check above keeps the divisor positive and the result at 1 or less. Every
                // matching parameter of the unit gets the point.
                if (m_inputChanges->AddPoint(parameter.id, offset, converted.value / parameter.stepCount))
                    mappedChange = true;
            }
        }
    }
}

void CVST3AudioProcessor::DeliverOutputEvents(const DSP::ProcessContext& block, int start)
{
    const int count = m_outputEvents->getEventCount();
    if (!block.midiOutput)
        return;
    for (int i = 0; i < count; ++i)
    {
        MIDI::CMIDIEvent message;
        if (!ConvertVST3ToMIDI(m_outputEvents->GetAt(i), message))
            continue;
        // Event times count from the slice, the host's from the block: 10 in the slice at 1024
        // becomes 1034.
        message.time += start;
        block.midiOutput->SendEvent(message);
    }
}

// Outputs the plug-in wrote directly need nothing here. Plug-in channels beyond the host's outputs
// are dropped.
void CVST3AudioProcessor::CopyBack(const DSP::ProcessContext& block, int n)
{
    const int hostOutputs = block.outputs ? block.outputs->GetCount() : 0;
    for (int m = 0; m < hostOutputs; ++m)
    {
        DSP::IAudioStream* stream = block.outputs->GetAt(m);
        if (!stream)
            continue;
        if (m >= m_outputChannels)
        {
            const DSP::IAudioStream* first = block.outputs->GetAt(0);
            // A mono plug-in is repeated on every further host output. Stream 0 is already
            // complete by then, because the loop handles it first.
            if (m_outputChannels == 1 && first && m > 0)
                DSP::CopyAudioStream(*first, *stream, n);
            else
                DSP::SilenceAudioStream(*stream, n);
        }
        else if (m_outputUsesWork[std::size_t(m)])
            DSP::CopyAudioStream(m_work[std::size_t(m)], *stream, n);
    }
}

// Holds m_lock for the whole block. The flag is raised before waiting for the lock, so it already
// shows that blocks are arriving.
void CVST3AudioProcessor::Process(const DSP::ProcessContext& block)
{
    m_processedSinceIdle = true;
    Core::CScopedLock guard(m_lock);
    m_lock.SetValue(true);
    m_processMode = block.offline ? kOffline : kRealtime;
    const int n = block.samples;
    if (!m_processor || !m_active || m_guard.IsFailed() || n <= 0)
    {
        SilenceOutputs(block, 0);
        return;
    }
    // Only a block longer than any before allocates.
    for (DSP::CDynamicAudioStream& stream : m_work)
    {
        if (stream.GetLength() < n)
            stream.SetLength(n);
    }
    // Collected ahead of the bypass branch, since a bypassed plug-in must still receive its
    // changes.
    const bool changes = CollectParameterChanges();
    // Only a plug-in without a bypass parameter is bypassed here. One that has it is always run.
    if (m_bypassIndex < 0)
    {
        m_bypassLines.SetDelay(std::min(GetLatency(), m_bypassLines.GetMaxDelay()));
        if (m_bypassed.load())
        {
            // The dry signal is delayed by the latency, so switching bypass does not shift it in
            // time.
            m_bypassLines.Process(block.inputs, block.outputs, n);
            if (block.midiInput && block.midiOutput && block.midiInput->GetCount() > 0)
                block.midiOutput->SendEvents(*block.midiInput);
            if (changes)
                ParameterOnlyCall(block.transport);
            m_processedSinceIdle = true;
            return;
        }
        // The lines are fed while not bypassed too, so that bypass starts with real history. This
        // must come before the process call, which may overwrite the inputs in place.
        m_bypassLines.Write(block.inputs, n);
    }
    PointChannels(block, n);
    // With m_maxBlockSize at 0, a block of 2500 samples runs as 1024, 1024 and 452; otherwise it
    // goes in one call.
    const int slice = m_maxBlockSize == 0 ? kDefaultBlockSize : n;
    FillVST3ProcessContext(m_context, block.transport, m_sampleRate);
    bool ran = true;
    for (int start = 0; start < n && ran; start += slice)
    {
        const int length = std::min(slice, n - start);
        // Advancing by a full slice is exact, as only the last slice can be shorter.
        if (start > 0)
            AdvanceVST3ProcessContext(m_context, slice);
        m_inputEvents->Clear();
        bool mappedChange = false;
        AddMIDI(block, start, length, mappedChange);
        ProcessData data{};
        data.processMode = m_processMode;
        data.symbolicSampleSize = kSample32;
        data.numSamples = length;
        data.numInputs = m_audioInputs;
        data.numOutputs = m_audioOutputs;
        data.inputs = m_inputBuffers.data();
        data.outputs = m_outputBuffers.data();
        // The block's own changes go with the first slice. The list is cleared after each call, so
        // later slices pass it only when their MIDI added points.
        data.inputParameterChanges = start == 0 || mappedChange ? m_inputChanges.Get() : nullptr;
        data.outputParameterChanges = m_outputChanges.Get();
        data.inputEvents = m_inputEvents.Get();
        data.outputEvents = m_outputEvents.Get();
        data.processContext = &m_context;
        ran = m_guard.Run([&] { m_processor->process(data); });
        m_inputEvents->Clear();
        m_inputChanges->Clear();
        if (ran)
            DeliverOutputEvents(block, start);
        m_outputEvents->Clear();
        m_outputChanges->Clear();
        // Moves every channel on to the next slice. After the loop the pointers no longer mark the
        // start of the block; PointChannels sets them anew for the next one.
        for (float*& pointer : m_channelPointers)
            pointer += length;
    }
    // If any slice fails, the whole block is silenced, including slices that had already run.
    if (ran)
    {
        ZeroNonFiniteOutputs(block, n);
        CopyBack(block, n);
    }
    else
        SilenceOutputs(block, 0);
    m_processedSinceIdle = true;
}
} // namespace Orvik::Audio::VST3Host
