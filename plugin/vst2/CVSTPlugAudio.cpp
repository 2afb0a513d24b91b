/*
 * Runs the host's audio and MIDI blocks through the filter graph and hands the results back.
 * processEvents gathers incoming events in m_midiIn and offers each to the MIDI controller; the
 * next processReplacing passes the gathered list to the graph and empties it once the block is
 * done. For each block the stream members are pointed at the host's own buffers, and the bypass
 * manager then runs the graph over them. Outgoing MIDI shares one list, m_midiOut, which is sent
 * and reset in stages: first the graph's events, then control changes for parameters.
 */
#include "plugin/vst2/CVSTPlug.h"

#include "plugin/vst2/CVSTMIDITarget.h"
#include "plugin/vst2/CVSTTransportInfo.h"
#include "plugin/vst2/abi/VstEvents.h"

#include "dsp/CAudioStreams.h"
#include "dsp/IFilter.h"
#include "dsp/ProcessContext.h"
#include "plugin/IMIDICCSetting.h"
#include "system/CWorkerThreadsPool.h"

#include <cmath>
#include <cstring>

namespace OrvikExt::VSTPlugin
{
using Orvik::Audio::DSP::CAudioStream;
using Orvik::Audio::MIDI::CMIDIEvent;
using Orvik::Audio::MIDI::IConstMIDIEvent;

namespace
{
// A block whose input samples all lie within this magnitude is silent.
constexpr float kSilenceThreshold = 1e-10f;

// The block's MIDI input as the graph reads it.
class CMIDIEventsView : public Orvik::Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CMIDIEventsView(const std::vector<CMIDIEvent>& events) : m_events(events) {}
    int GetCount() const override { return static_cast<int>(m_events.size()); }
    const IConstMIDIEvent* GetAt(int index) const override
    {
        return &m_events[static_cast<std::size_t>(index)];
    }

private:
    // Held by reference, so the list must outlive the view and stay unchanged while the graph
    // reads it.
    const std::vector<CMIDIEvent>& m_events;
};

// Points the stream at samples it does not own. The increment is the step from one sample to the
// next, so 0 makes a single value serve for the whole length.
void Wrap(CAudioStream& stream, float* samples, int length, int increment)
{
    stream.samples = samples;
    stream.offset = 0;
    stream.length = length;
    stream.increment = increment;
    stream.ownsSamples = false;
    stream.silent = false;
}

// Stops at the first sample above the threshold, so only a quiet buffer is read to its end. A
// block of 0 samples counts as silent.
bool IsSilent(const float* samples, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (std::fabs(samples[i]) > kSilenceThreshold)
            return false;
    }
    return true;
}
} // namespace

// May run several times before a block: the events add up in m_midiIn until processReplacing
// clears it.
std::int32_t CVSTPlug::processEvents(VstEvents* events)
{
    if (events->numEvents <= 0)
        return 1;
    auto& controller = m_internals.GetMIDIController();
    bool controlChange = false;
    Orvik::Audio::Plugin::CMIDICCRecord lastControlChange;
    VstEvent* const* slots = events->events;
    for (std::int32_t i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = slots[i];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        std::memcpy(m_midiInScratch.data, midi->midiData, 4);
        m_midiInScratch.time = midi->deltaFrames;
        m_midiInScratch.size = 3;
        // Events past the limit are left out of the graph's list but still reach the controller
        // below, so their parameter changes are not lost.
        if (m_midiIn.size() < static_cast<std::size_t>(kMaxMidiEvents))
            m_midiIn.push_back(m_midiInScratch);
        Orvik::Audio::Plugin::CMIDICCRecord record;
        if (controller.HandleMIDIEvent(m_midiInScratch, record, m_internals))
        {
            controlChange = true;
            lastControlChange = record;
        }
    }
    // Only the last handled control change of the call is reported: when events 0, 3 and 5 are
    // handled, the record of event 5 is the one kept.
    if (controlChange)
        controller.SetLastMessage(lastControlChange);
    return 1;
}

void CVSTPlug::processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    int n = sampleFrames;
    Orvik::System::CWorkerThreadsPool::GetInstance().SyncWithAudioBlock();
    bool offline = getCurrentProcessLevel() == kVstProcessLevelOffline;
    m_internals.UpdateEditCountdowns(n);
    // Opens the section that EndProcessing closes at the end of the block; the code between them
    // must not return early.
    m_internals.BeginProcessing();

    auto& bypass = m_internals.GetBypassManager();
    bypass.SetBypass(m_bypassOn);

    Orvik::Audio::DSP::IFilter* filter = m_internals.GetFilter();
    const auto& configuration = filter->GetCurrentIOConfiguration();
    int ci = std::min(configuration.GetInputs().GetCount(), static_cast<int>(m_inputStreams.size()));
    int co = std::min(configuration.GetOutputs().GetCount(), getAeffect()->numOutputs);
    // With 4 graph inputs, 4 streams and 2 host inputs, ci is 4 and connected is 2: streams 0 and
    // 1 read the host's buffers, streams 2 and 3 read zeros.
    int connected = std::min(m_numInputs, ci);
    bool silent = true;
    for (int k = 0; k < connected; ++k)
    {
        // Once one channel carries signal the other scans are skipped, but each channel still has
        // to be wrapped.
        if (silent)
            silent = IsSilent(inputs[k], n);
        Wrap(m_inputStreams[static_cast<std::size_t>(k)], inputs[k], n, 1);
    }
    for (int k = connected; k < ci; ++k)
        Wrap(m_inputStreams[static_cast<std::size_t>(k)], &m_zero, n, 0);
    for (int k = 0; k < co; ++k)
        Wrap(m_outputStreams[static_cast<std::size_t>(k)], outputs[k], n, 1);
    Orvik::Audio::DSP::CAudioStreams inputStreams(ci, m_inputStreams.data());
    Orvik::Audio::DSP::CAudioStreams outputStreams(co, m_outputStreams.data());

    // The context uses these changes while the graph runs, so ReleaseBlockParamChanges may come
    // only after the bypass manager has returned.
    const auto* variations = m_internals.BeginBlockParamChanges(n);

    CMIDIEventsView midiInput(m_midiIn);
    CVSTMIDITarget midiOutput(m_midiOut);
    CVSTTransportInfo transport(*this);
    Orvik::Audio::DSP::ProcessContext context;
    context.inputs = &inputStreams;
    context.outputs = &outputStreams;
    context.samples = n;
    context.variations = variations;
    context.midiInput = &midiInput;
    context.midiOutput = &midiOutput;
    context.transport = m_useTransport ? &transport : nullptr;
    context.hostValue = m_internals.IsGUIConnected() ? 1 : 0;
    context.offline = offline;
    // Without graph inputs no channel is scanned and silent stays true, so the test of ci keeps
    // such a graph on the normal path.
    if (silent && ci != 0)
        bypass.ProcessSilentBlock(context);
    else
        bypass.ProcessBlock(context);

    m_internals.EndBlockOutputSync(n);
    m_internals.ReleaseBlockParamChanges();
    m_internals.PublishOutputsLocked();
    // The graph's events have to leave first, because PublishOutputs may reset m_midiOut before it
    // adds its own.
    SendMidiOut();
    PublishOutputs();

    if (co == 0)
    {
        // A graph without outputs writes nothing, so the host's input is passed through instead.
        CopyInputsToOutputs(inputs, outputs, n);
    }
    else
    {
        // Every buffer the host passed, also beyond the channels in use.
        int hostOutputs = std::min(getAeffect()->numOutputs, static_cast<int>(m_outputStreams.size()));
        // The graph fills only the first co channels. With co at 2 and 4 host outputs, channels 2
        // and 3 are marked silent here.
        for (int k = co; k < hostOutputs; ++k)
        {
            CAudioStream& stream = m_outputStreams[static_cast<std::size_t>(k)];
            Wrap(stream, outputs[k], n, 1);
            stream.SetSilent(true);
        }
    }
    m_tailSize = filter->GetTailSize();
    // Under the processing lock, like the idle update that also reports it.
    UpdateLatency();
    m_internals.EndProcessing(n);
    // Emptied last, since midiInput refers to this list during the block and the next events
    // belong to the following one.
    m_midiIn.clear();
}

// The last input is repeated over surplus outputs: with 1 input and 2 outputs, both receive input
// 0. With no inputs the outputs are left untouched.
void CVSTPlug::CopyInputsToOutputs(float** inputs, float** outputs, int frames)
{
    if (m_numInputs == 0)
        return;
    for (int j = 0; j < m_numOutputs; ++j)
    {
        const float* source = inputs[std::min(j, m_numInputs - 1)];
        // The host may pass one buffer as both input and output, which needs no copy; memmove also
        // copes with buffers that partly overlap.
        if (outputs[j] != source)
            std::memmove(outputs[j], source, static_cast<std::size_t>(frames) * sizeof(float));
    }
}

// Resets the list after sending, so no event goes out twice.
void CVSTPlug::SendMidiOut()
{
    if (m_midiOut.GetCount() > 0)
    {
        sendVstEventsToHost(m_midiOut.GetList());
        m_midiOut.Reset();
    }
}

void CVSTPlug::PublishOutputs()
{
    auto& midi = m_internals.GetMIDIController();
    if (midi.IsMIDIOutForInputParamsEnabled())
    {
        m_midiOut.Reset();
        for (int k = 0; k < m_inputParams->GetCount(); ++k)
        {
            // One parameter can need several messages: round counts up from 0 until the controller
            // has no more to make.
            for (int round = 0; midi.MakeInputControlChange(k, m_midiOutScratch, round, m_internals); ++round)
                m_midiOut.Append(m_midiOutScratch.data, m_midiOutScratch.size, 0);
        }
        SendMidiOut();
    }
    Orvik::Audio::DSP::IFilter* filter = m_internals.GetFilter();
    // The internals' pacing, which follows the global output refresh rate.
    Orvik::Audio::DSP::IOutputDataSync& sync = m_internals.GetOutputDataSync();
    if (sync.IsDue())
    {
        sync.Reset();
        filter->UpdateOutputValues();
        const auto& values = filter->GetOutputParamsValues();
        for (int i = 0; i < m_outputParams->GetCount() && i < values.GetCount(); ++i)
        {
            CVSTParamAdapter& adapter = m_outputParams->Adapter(i);
            auto* setting = OutputSetting(i);
            if (setting && setting->IsAutomationEnabled())
            {
                // An adapter already captured is not captured again, so successive refreshes
                // continue the same capture.
                if (!adapter.IsCaptured())
                    adapter.BeginCapture();
                adapter.SetValue(values.GetAt(i));
            }
            else
            {
                adapter.SetPlainValue(values.GetAt(i));
            }
            if (midi.MakeOutputControlChange(i, m_midiOutScratch, m_internals))
                m_midiOut.Append(m_midiOutScratch.data, m_midiOutScratch.size, 0);
        }
        SendMidiOut();
        // A refresh that returns false stays pending and is tried again on the following blocks,
        // without waiting for the next due time.
        m_refreshPending = !m_internals.RefreshOutputs(false);
        return;
    }
    if (m_refreshPending)
        m_refreshPending = !m_internals.RefreshOutputs(false);
}
} // namespace OrvikExt::VSTPlugin
