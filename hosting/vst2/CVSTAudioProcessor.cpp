/*
 * Drives one VST2 effect through CVSTEffectCaller, turning the host's blocks into the pointer
 * arrays and event lists that the effect expects. The constructor reads the channels and
 * abilities, Prepare sets rate, block size and buffers and switches the effect on, and Process
 * then handles each block. Within a block, MIDI goes in first, the inputs and outputs are pointed
 * at streams or at internal buffers, the effect runs, and the results are cleaned and copied back.
 * Parameter, MIDI and time requests can arrive on other threads, so shared values are atomics and
 * the MIDI output target has a lock.
 */
#include "hosting/vst2/CVSTAudioProcessor.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CMIDIEvent.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/IMessageLog.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/CVSTSpeakerArrangement.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTHostCallback.h"
#include "hosting/vst2/VSTStoredValues.h"
#include "hosting/vst2/VSTTimeInfoFill.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "plugin/vst2/abi/VstPinProperties.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
// Turns the effect's own count into one that is fit for sizing: -1 becomes 0, and a count above
// kMaxVSTChannels becomes that bound, which is also the length of the pointer arrays.
int ClampedChannels(std::int32_t count)
{
    return std::clamp(count, 0, kMaxVSTChannels);
}

// Samples of the stream into the buffer: zeros for a silent stream, a
// strided stream gathered.
void FillFrom(const DSP::IAudioStream& stream, float* buffer, int n)
{
    const float* samples = stream.GetConstSamples();
    int increment = stream.GetIncrement();
    // A stream shorter than the block counts as silent as a whole, so no read goes past its end.
    if (stream.IsSilent() || !samples || stream.GetLength() < n)
    {
        std::fill(buffer, buffer + n, 0.0f);
        return;
    }
    // With an increment of 2, buffer[3] comes from samples[6]. The index is widened first so that
    // the product cannot overflow an int.
    for (int k = 0; k < n; ++k)
        buffer[k] = samples[std::ptrdiff_t(k) * increment];
}

// Silences the output streams from index `from` on; 0 silences the whole block, as Process does
// when the effect cannot run or fails.
void SilenceOutputs(const DSP::ProcessContext& block, int from)
{
    if (!block.outputs)
        return;
    for (int k = from; k < block.outputs->GetCount(); ++k)
    {
        if (DSP::IAudioStream* stream = block.outputs->GetAt(k))
            DSP::SilenceAudioStream(*stream, block.samples);
    }
}

void ChannelNames(CVSTEffectCaller& effect, std::int32_t opcode, int count, auto& infos)
{
    for (int index = 0; index < count; ++index)
    {
        VstPinProperties properties{};
        // An answer of 0 means that the effect gave no properties, so the channel keeps the name
        // it already has.
        if (effect.Dispatch(opcode, index, 0, &properties) == 0)
            continue;
        // The effect fills the label itself and may use every byte, so the end is forced before it
        // is read as a string.
        properties.label[sizeof properties.label - 1] = '\0';
        infos.GetElements().GetData()[index].SetName(properties.label);
    }
}
} // namespace

CVSTAudioProcessor::CVSTAudioProcessor(CVSTEffectCaller& effect)
    : m_effect(effect), m_inputs(kMaxVSTChannels), m_outputs(kMaxVSTChannels),
      m_inputCursors(kMaxVSTChannels), m_outputCursors(kMaxVSTChannels),
      m_midiInput(std::make_unique<TVstEventsBlock<kMaxMIDIEvents>>()), m_midiInputEvents(kMaxMIDIEvents)
{
    const CVSTEffectCounts counts = ReadVSTEffectCounts(*effect.GetEffect());
    int inputs = ClampedChannels(counts.inputs);
    int outputs = ClampedChannels(counts.outputs);
    m_processInfo = DSP::CProcessInfo(inputs, outputs);
    ChannelNames(effect, effGetInputProperties, inputs, m_processInfo.inputs);
    ChannelNames(effect, effGetOutputProperties, outputs, m_processInfo.outputs);
    m_currentConfiguration = m_processInfo;
    *m_midiInput = {};
    // The pointers are set once and stay valid because m_midiInputEvents keeps its size;
    // PassMIDIInput then only rewrites the records and the count.
    for (int k = 0; k < kMaxMIDIEvents; ++k)
        m_midiInput->events[k] = reinterpret_cast<VstEvent*>(&m_midiInputEvents[std::size_t(k)]);
    // RequestTimeInfo can hand this record out before a block has filled it, so it starts with a
    // usable rate.
    m_timeInfo.sampleRate = 44100.0;
    // No delay lines yet: they depend on the latency, which Prepare reads once the sample rate is
    // set and the effect is switched on.
    AllocateBuffers(inputs, outputs, false);
    m_bypassesItself = effect.Dispatch(effCanDo, 0, 0, const_cast<char*>("bypass")) == 1;
    // The flag is only raised, never cleared, since RequestTimeInfo raises it too and a plain
    // assignment could undo that.
    if (effect.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveTimeInfo")) == 1)
        m_receivesTimeInfo = true;
    m_displayExtension = effect.Dispatch(effCanDo, 0, 0, const_cast<char*>("hasCockosExtensions")) != 0;
    m_params = std::make_unique<CVSTHostParamsAdapter>(effect, &VSTHostCallback, counts.params);
    for (int index = 0; m_displayExtension && index < m_params->GetCount(); ++index)
        m_params->Find(index)->SetUsePluginDisplay(true);
}

// VST2 answers 0 when the effect does not state a tail and 1 when it has none, so these become -1
// (unknown) and 0. Other answers are sample counts and pass through, so 48000 stays 48000, clamped
// to what an int holds.
int CVSTAudioProcessor::GetTailSize() const
{
    std::intptr_t answer = m_effect.Dispatch(effGetTailSize);
    if (answer == 0)
        return -1;
    if (answer == 1)
        return 0;
    return int(std::clamp<std::intptr_t>(answer, INT_MIN, INT_MAX));
}

int CVSTAudioProcessor::GetLatency() const
{
    const AEffect* record = m_effect.GetEffect();
    return m_latency.Bound(record ? ReadVSTEffectField(record->initialDelay) : 0, GetSampleRate(),
                           m_bypassChannels.load(std::memory_order_relaxed));
}

// Reads the prepared counts as the old ones, so it has to run before AllocateBuffers overwrites
// them.
void CVSTAudioProcessor::LogChangedChannels(int inputs, int outputs) const
{
    if (!m_log)
        return;
    const std::string line = "The plug-in \"" + m_pluginName + "\" changed its channels from " +
                             std::to_string(m_preparedInputs.load()) + " inputs and " +
                             std::to_string(m_preparedOutputs.load()) + " outputs to " + std::to_string(inputs) +
                             " and " + std::to_string(outputs) + "; they are prepared now.";
    m_log->Log(Core::IMessageLog::InfoLevel, line.c_str(), 0);
}

void CVSTAudioProcessor::AllocateBuffers(int inputs, int outputs, bool withDelayLines)
{
    if (inputs != m_preparedInputs || outputs != m_preparedOutputs)
        LogChangedChannels(inputs, outputs);
    m_preparedInputs = inputs;
    m_preparedOutputs = outputs;
    m_bypassChannels.store(std::min(inputs, outputs), std::memory_order_relaxed);
    int length = m_blockSize > 0 ? m_blockSize.load() : kDefaultBlockSize;
    // One buffer per index serves both the input and the output of that index, so the larger count
    // is enough: 2 inputs and 6 outputs need 6 buffers.
    m_internal.resize(std::size_t(std::max(inputs, outputs)));
    for (DSP::CDynamicAudioStream& stream : m_internal)
    {
        // Buffers only grow here; one that is already long enough keeps its memory.
        if (stream.GetLength() < length)
            stream.SetLength(length);
    }
    for (DSP::CDynamicAudioStream* stream : {&m_silentInput, &m_discardedOutput})
    {
        if (stream->GetLength() < length)
            stream->SetLength(length);
    }
    if (withDelayLines)
    {
        // Prepare and SetDelay get the same reading, so the delay matches the size of the lines
        // even if the effect changes its latency in between.
        const int latency = GetLatency();
        m_bypassLines.Prepare(latency, m_bypassChannels.load(std::memory_order_relaxed));
        m_bypassLines.SetDelay(latency);
    }
}

void CVSTAudioProcessor::Prepare(double sampleRate, const DSP::ProcessingSetup& setup)
{
    // Counts beyond the bounds are not prepared: such an effect is not run.
    // Counts the effect changes from here on are taken up by the next Prepare.
    const CVSTEffectCounts counts = ReadVSTEffectCounts(*m_effect.GetEffect());
    const int effectInputs = ClampedChannels(counts.inputs);
    const int effectOutputs = ClampedChannels(counts.outputs);
    // The effect is switched off while rate, block size and speaker arrangement change, and Start
    // switches it on again below.
    Stop();
    m_sampleRate = sampleRate;
    m_processLevel = setup.offline ? kVstProcessLevelOffline : 0;
    m_effect.Dispatch(effSetSampleRate, 0, 0, nullptr, float(sampleRate));
    // Zero records that the host gave no block size. The effect is still told kDefaultBlockSize,
    // and RunEffect uses the zero to cut longer blocks down to that size.
    m_blockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
    int blockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultBlockSize;
    m_effect.Dispatch(effSetBlockSize, 0, blockSize);
    for (DSP::CDynamicAudioStream& stream : m_internal)
        stream.SetLength(blockSize);

    int inputs = effectInputs;
    int outputs = effectOutputs;
    // A negative channel count in the setup sets no limit. For an effect with 6 outputs, a setup
    // of 2 gives 2, and -1 leaves 6.
    if (setup.inputChannels >= 0)
        inputs = std::min(inputs, setup.inputChannels);
    if (setup.outputChannels >= 0)
        outputs = std::min(outputs, setup.outputChannels);
    CVSTSpeakerArrangement inputArrangement(inputs);
    CVSTSpeakerArrangement outputArrangement(outputs);
    auto inputValue = reinterpret_cast<std::intptr_t>(inputArrangement.Get());
    // If the effect refuses the arrangement, the full layout read in the constructor applies.
    // CopyBack uses the outputs of this configuration to decide which streams carry sound.
    if (m_effect.Dispatch(effSetSpeakerArrangement, 0, inputValue, outputArrangement.Get()) != 0)
        m_currentConfiguration = DSP::CIOConfiguration(inputs, outputs);
    else
        m_currentConfiguration = m_processInfo;
    Start();
    // The buffers follow the effect's own counts, not the limited ones, because the effect is
    // handed a pointer for every channel it declares. This comes after Start so that the latency
    // is read from the running effect.
    AllocateBuffers(effectInputs, effectOutputs, true);
}

void CVSTAudioProcessor::Start()
{
    // Repeated calls do nothing, so the effect sees effMainsChanged only on a real change of
    // state.
    if (m_started)
        return;
    m_started = true;
    m_effect.Dispatch(effMainsChanged, 0, 1);
}

void CVSTAudioProcessor::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_effect.Dispatch(effMainsChanged, 0, 0);
}

void CVSTAudioProcessor::SetBypass(bool bypassed)
{
    if (m_bypassesItself)
        m_effect.Dispatch(effSetBypass, 0, bypassed ? 1 : 0);
    // The exchange stores the new state and yields the old one in one step, so setting the same
    // state twice notifies once.
    bool changed = m_bypassed.exchange(bypassed) != bypassed;
    if (changed)
        m_bypassChanged.Notify();
}

Core::IEventProvider* CVSTAudioProcessor::GetBypassChangedEvent()
{
    // An effect that bypasses itself offers no event; for others, Process does the bypass through
    // the delay lines.
    return m_bypassesItself ? nullptr : &m_bypassChanged;
}

void CVSTAudioProcessor::SetParameterValue(int index, double value)
{
    const AEffect* record = m_effect.GetEffect();
    // The count is read afresh from the effect at each call, so an index that it no longer has is
    // ignored.
    if (!record || index < 0 || index >= ReadVSTEffectCounts(*record).params)
        return;
    float clamped;
    // `clamped` holds a value only when the conversion succeeds; otherwise the effect is not
    // called.
    if (ToVSTParameterValue(value, clamped))
        m_effect.SetParameter(index, clamped);
}

int CVSTAudioProcessor::GetHostBlockSize() const
{
    int size = m_blockSize.load(std::memory_order_relaxed);
    return size > 0 ? size : kDefaultBlockSize;
}

// Returns the processor's own record, so the pointer is good only as long as the processor.
// Raising the flag makes Process refresh the record from the next block on; until then it holds
// its earlier contents.
VstTimeInfo* CVSTAudioProcessor::RequestTimeInfo()
{
    m_receivesTimeInfo.store(true, std::memory_order_relaxed);
    return &m_timeInfo;
}

std::intptr_t CVSTAudioProcessor::OnPluginMIDIEvents(const VstEvents* events)
{
    if (!events || events->numEvents < 1)
        return 0;
    // Held over the whole list, so SetMIDIOutputTarget cannot withdraw the target while events are
    // being sent to it.
    Core::CScopedLock guard(m_midiLock);
    // Between blocks there is no target, so events wait in m_midiBuffer until SetMIDIOutputTarget
    // passes them on with the next one.
    MIDI::IMIDITarget* destination = m_midiTarget ? m_midiTarget : &m_midiBuffer;
    // The list runs past its declared two entries.
    VstEvent* const* list = events->events;
    bool taken = true;
    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = list[i];
        // Entries that are null or not MIDI are skipped without counting as refused, so a list of
        // nothing else still answers 1.
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        MIDI::CMIDIEvent copy;
        std::memcpy(copy.data, midi->midiData, 4);
        copy.size = 3;
        copy.time = midi->deltaFrames;
        // SendEvent stands on the left so that it runs for each event even after one was refused.
        taken = destination->SendEvent(copy) && taken;
    }
    return taken ? 1 : 0;
}

void CVSTAudioProcessor::SetMIDIOutputTarget(MIDI::IMIDITarget* target)
{
    Core::CScopedLock guard(m_midiLock);
    m_midiTarget = target;
    if (target && m_midiBuffer.GetCount() > 0)
    {
        // Events that waited go out before new ones, since the lock keeps OnPluginMIDIEvents away;
        // clearing them prevents a second delivery.
        target->SendEvents(m_midiBuffer.GetEvents());
        m_midiBuffer.Clear();
    }
}

void CVSTAudioProcessor::PassMIDIInput(const DSP::ProcessContext& block)
{
    if (!block.midiInput)
        return;
    // Events past kMaxMIDIEvents in one block are dropped, as the records are allocated once for
    // that number.
    int count = std::min(block.midiInput->GetCount(), kMaxMIDIEvents);
    int filled = 0;
    for (int i = 0; i < count; ++i)
    {
        const MIDI::IConstMIDIEvent* event = block.midiInput->GetAt(i);
        if (!event)
            continue;
        // `filled` moves only for events that exist, so null entries leave no gaps: with entries
        // A, null, B the records are 0 and 1 and the count is 2.
        VstMidiEvent& record = m_midiInputEvents[std::size_t(filled++)];
        record = VstMidiEvent{};
        record.type = kVstMidiType;
        record.byteSize = sizeof(VstMidiEvent);
        double time = event->GetTime();
        // Negative, NaN and too large times become 0, because converting a double that does not
        // fit an integer is undefined.
        record.deltaFrames = time > 0.0 && time < double(INT_MAX) ? std::int32_t(time) : 0;
        int size = std::clamp(event->GetSize(), 0, 4);
        if (const unsigned char* data = event->GetData())
            std::memcpy(record.midiData, data, std::size_t(size));
    }
    m_midiInput->numEvents = filled;
    if (filled > 0)
        m_effect.Dispatch(effProcessEvents, 0, 0, m_midiInput->AsEvents());
}

void CVSTAudioProcessor::PointInputs(const DSP::ProcessContext& block, int prepared, int inputs, int n)
{
    // The effect has raised its inputs since Prepare. With 2 prepared and 4 now, entries 2 and 3
    // share one silent buffer, which is zeroed again for each block because the effect gets a
    // writable pointer to it.
    if (inputs > prepared)
    {
        if (m_silentInput.GetLength() < n)
            m_silentInput.SetLength(n);
        std::fill_n(m_silentInput.GetSamples(), n, 0.0f);
        std::fill(m_inputs.begin() + prepared, m_inputs.begin() + inputs, m_silentInput.GetSamples());
    }
    int streams = block.inputs ? block.inputs->GetCount() : 0;
    for (int j = 0; j < std::min(inputs, prepared); ++j)
    {
        const DSP::IAudioStream* stream = j < streams ? block.inputs->GetAt(j) : nullptr;
        // A single input stream feeds every prepared input. The further inputs get copies in
        // buffers of their own, since `direct` requires a stream at the same index.
        if (!stream && streams == 1)
            stream = block.inputs->GetAt(0);
        // The effect reads a stream's own memory only if it is contiguous, long enough and not
        // marked silent; everything else goes through an internal buffer.
        bool direct = stream && j < streams && stream->GetIncrement() == 1 && !stream->IsSilent() &&
                      stream->GetConstSamples() && stream->GetLength() >= n;
        if (direct)
        {
            m_inputs[std::size_t(j)] = const_cast<float*>(stream->GetConstSamples());
            continue;
        }
        DSP::CDynamicAudioStream& internal = m_internal[std::size_t(j)];
        if (internal.GetLength() < n)
            internal.SetLength(n);
        float* buffer = internal.GetSamples();
        if (stream)
            FillFrom(*stream, buffer, n);
        else
            std::fill(buffer, buffer + n, 0.0f);
        m_inputs[std::size_t(j)] = buffer;
    }
}

void CVSTAudioProcessor::PointOutputs(const DSP::ProcessContext& block, int prepared, int outputs, int n)
{
    // Outputs added since Prepare all write to one buffer whose contents are never read.
    if (outputs > prepared)
    {
        if (m_discardedOutput.GetLength() < n)
            m_discardedOutput.SetLength(n);
        std::fill(m_outputs.begin() + prepared, m_outputs.begin() + outputs, m_discardedOutput.GetSamples());
    }
    int streams = block.outputs ? block.outputs->GetCount() : 0;
    for (int k = 0; k < std::min(outputs, prepared); ++k)
    {
        DSP::IAudioStream* stream = k < streams ? block.outputs->GetAt(k) : nullptr;
        if (stream && stream->GetIncrement() == 1 && stream->GetLength() >= n)
        {
            m_outputs[std::size_t(k)] = stream->GetSamples();
            continue;
        }
        DSP::CDynamicAudioStream& internal = m_internal[std::size_t(k)];
        if (internal.GetLength() < n)
            internal.SetLength(n);
        // This may be the same buffer that PointInputs filled for this index, in which case the
        // effect works in place.
        m_outputs[std::size_t(k)] = internal.GetSamples();
    }
}

bool CVSTAudioProcessor::RunEffect(int inputs, int outputs, int n)
{
    // With a block size given by the host, or a block within the default, one call is enough.
    // Otherwise the effect was told kDefaultBlockSize and must not get more at once.
    if (m_blockSize != 0 || n <= kDefaultBlockSize)
        return m_effect.ProcessReplacing(m_inputs.data(), m_outputs.data(), n);
    // The cursors move and the original arrays stay at the start of the block. With a default of
    // D, a block of 2D + 10 samples runs as D, D and 10.
    std::copy_n(m_inputs.begin(), inputs, m_inputCursors.begin());
    std::copy_n(m_outputs.begin(), outputs, m_outputCursors.begin());
    for (int done = 0; done < n;)
    {
        int slice = std::min(kDefaultBlockSize, n - done);
        if (!m_effect.ProcessReplacing(m_inputCursors.data(), m_outputCursors.data(), slice))
            return false;
        for (int j = 0; j < inputs; ++j)
            m_inputCursors[std::size_t(j)] += slice;
        for (int k = 0; k < outputs; ++k)
            m_outputCursors[std::size_t(k)] += slice;
        done += slice;
    }
    return true;
}

void CVSTAudioProcessor::CopyBack(const DSP::ProcessContext& block, int outputs, int n)
{
    if (!block.outputs)
        return;
    int configured = m_currentConfiguration.GetOutputs().GetCount();
    int streams = block.outputs->GetCount();
    for (int k = 0; k < std::min({streams, outputs, configured}); ++k)
    {
        DSP::IAudioStream* stream = block.outputs->GetAt(k);
        // A matching pointer means that the effect wrote to the internal buffer; other streams
        // were written directly and need no copy.
        if (stream && m_outputs[std::size_t(k)] == m_internal[std::size_t(k)].GetSamples())
            DSP::CopyAudioStream(m_internal[std::size_t(k)], *stream, n);
    }
    // Streams the effect has no output for carry no stale samples.
    SilenceOutputs(block, std::min(outputs, configured));
}

void CVSTAudioProcessor::Process(const DSP::ProcessContext& block)
{
    int n = block.samples;
    if (n <= 0)
        return;
    m_processLevel.store(block.offline ? kVstProcessLevelOffline : 0, std::memory_order_relaxed);
    const AEffect* record = m_effect.GetEffect();
    // The counts are read once: the effect may change them on another thread
    // while the block runs.
    const CVSTEffectCounts counts = record ? ReadVSTEffectCounts(*record) : CVSTEffectCounts();
    if (!record || m_effect.IsFailed() || !AreVSTEffectCountsValid(counts))
    {
        SilenceOutputs(block, 0);
        return;
    }
    // Counts the effect changed since Prepare are taken up by the next one:
    // the audio thread allocates nothing for them.
    const int inputs = counts.inputs;
    const int outputs = counts.outputs;
    const int preparedInputs = m_preparedInputs.load(std::memory_order_relaxed);
    const int preparedOutputs = m_preparedOutputs.load(std::memory_order_relaxed);
    // Only outputs that have their own memory are checked and copied back; the shared discard
    // buffer is left out.
    const int realOutputs = std::min(outputs, preparedOutputs);
    if (m_receivesTimeInfo.load(std::memory_order_relaxed))
        FillVSTTimeInfo(m_timeInfo, block.transport, GetSampleRate());
    // The target holds for this block only. Each way out from here on must set it back to null, or
    // the effect could send to a target whose block is over.
    SetMIDIOutputTarget(block.midiOutput);

    bool ran = true;
    if (!m_bypassesItself)
    {
        // The delay follows the effect's present latency but stays within what Prepare allocated,
        // so the lines need not grow here.
        m_bypassLines.SetDelay(std::min(GetLatency(), m_bypassLines.GetMaxDelay()));
        if (m_bypassed)
        {
            m_bypassLines.Process(block.inputs, block.outputs, n);
            if (block.midiInput && block.midiOutput && block.midiInput->GetCount() > 0)
            {
                // The effect may send to the same target from another thread.
                Core::CScopedLock guard(m_midiLock);
                block.midiOutput->SendEvents(*block.midiInput);
            }
            SetMIDIOutputTarget(nullptr);
            return;
        }
        // The lines are fed while the effect runs too, so a switch to bypass continues with the
        // delayed input instead of a gap.
        m_bypassLines.Write(block.inputs, n);
    }
    // Events go in before the audio, since VST2 effects apply them to the processing call that
    // follows.
    PassMIDIInput(block);
    PointInputs(block, preparedInputs, inputs, n);
    PointOutputs(block, preparedOutputs, outputs, n);
    ran = RunEffect(inputs, outputs, n);
    if (ran)
    {
        // The effect was handed the pointer arrays it may have changed.
        PointOutputs(block, preparedOutputs, outputs, n);
        std::int64_t zeroed = 0;
        // NaN and infinite samples are zeroed before CopyBack, so they reach neither the streams
        // nor what comes after them; the total is kept in m_zeroedSamples.
        for (int k = 0; k < realOutputs; ++k)
            zeroed += DSP::ZeroNonFiniteSamples(m_outputs[std::size_t(k)], n);
        if (zeroed > 0)
            m_zeroedSamples.fetch_add(zeroed, std::memory_order_relaxed);
        CopyBack(block, realOutputs, n);
    }
    else
        SilenceOutputs(block, 0);
    SetMIDIOutputTarget(nullptr);
}
} // namespace Orvik::Audio::VSTHost
