/*
 * Drives one VST 3 processor: it reads the parameters, configures buses and buffers, switches
 * processing on and off and passes on parameter changes. Prepare puts the component through its
 * inactive, set up, active and processing states in that order. Parameter values wait in the cache
 * of m_params until CollectParameterChanges finds them different from the last sent ones. The
 * value of m_lock tells who sends them: true leaves it to the processed blocks, false lets
 * IdleTick send them in calls without samples. Calls on the plug-in's interfaces run through
 * m_guard.
 */
#include "hosting/vst3/CVST3AudioProcessor.h"

#include "foundation/core/CScopedLock.h"
#include "hosting/vst3/VST3ProcessContextFill.h"
#include "hosting/vst3/VST3SpeakerArrangement.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

// The order matters: ReadParameters needs m_params and finds the bypass index, the change lists
// are sized by the parameter count, and the timer starts last, when the members its ticks use
// exist.
CVST3AudioProcessor::CVST3AudioProcessor(OrvikExt::VST3::IAudioProcessor* processor, IComponent* component,
                                         IEditController* controller, CVST3Guard& guard)
    : m_guard(guard), m_processor(TVST3Ptr<OrvikExt::VST3::IAudioProcessor>::Share(processor)),
      m_component(TVST3Ptr<IComponent>::Share(component)),
      m_controller(TVST3Ptr<IEditController>::Share(controller)),
      m_inputEvents(TVST3Ptr<CVST3EventList>::Adopt(new CVST3EventList)),
      m_outputEvents(TVST3Ptr<CVST3EventList>::Adopt(new CVST3EventList))
{
    if (m_controller)
    {
        m_guard.Run(
            [&]
            {
                // Both interfaces are optional, so the results are not looked at.
                m_controller->queryInterface(IMidiMapping::iid.Data(), m_midiMapping.Out());
                m_controller->queryInterface(IUnitInfo::iid.Data(), m_unitInfo.Out());
            });
    }
    m_params = std::make_unique<CVST3HostParamsAdapter>(m_controller.Get(), m_guard);
    ReadParameters();
    int parameters = GetParameterCount();
    m_inputChanges = TVST3Ptr<CVST3ParameterChanges>::Adopt(new CVST3ParameterChanges(parameters));
    m_outputChanges = TVST3Ptr<CVST3ParameterChanges>::Adopt(new CVST3ParameterChanges(parameters));
    ReadBuses();
    if (m_bypassIndex >= 0)
        m_bypassed = GetParameterValue(m_bypassIndex) > 0.5;
    if (System::CMessageLoopThread* loop = m_loop.Acquire())
        m_idleRegistered = loop->StartTimer(kIdleIntervalMs, &m_idleCommand);
}

CVST3AudioProcessor::~CVST3AudioProcessor()
{
    ReleaseInterfaces();
}

void CVST3AudioProcessor::ReadParameters()
{
    if (!m_controller)
        return;
    const int32 count = m_params->GetParameterCount();
    m_parameters.reserve(std::size_t(count));
    for (int32 index = 0; index < count; ++index)
    {
        ParameterInfo info{};
        // A failed query still adds a zeroed entry, so that position k means the same parameter in
        // m_parameters, m_lastSent and the cache of m_params.
        if (m_guard.Call([&] { return m_controller->getParameterInfo(index, info); }, kInternalError) !=
            kResultOk)
            info = ParameterInfo{};
        m_parameters.push_back({info.id, info.stepCount, info.unitId, info.flags});
        // The first parameter flagged as bypass wins.
        if (m_bypassIndex < 0 && (info.flags & ParameterInfo::kIsBypass))
            m_bypassIndex = index;
    }
    m_lastSent.resize(m_parameters.size());
    // Starting from the cached values makes only later edits count as changes.
    for (std::size_t k = 0; k < m_parameters.size(); ++k)
        m_lastSent[k] = m_params->GetCachedValue(int(k)).load();
}

int CVST3AudioProcessor::FindParameter(ParamID id) const
{
    for (std::size_t k = 0; k < m_parameters.size(); ++k)
    {
        if (m_parameters[k].id == id)
            return int(k);
    }
    return -1;
}

double CVST3AudioProcessor::GetParameterValue(int index) const
{
    if (index < 0 || index >= GetParameterCount())
        return 0.0;
    return m_params->GetCachedValue(index).load(std::memory_order_relaxed);
}

void CVST3AudioProcessor::SetParameterValue(int index, double value)
{
    // NaN must not get into the cache: it passes through clamp and never equals itself, so
    // CollectParameterChanges would send it again each time.
    if (index < 0 || index >= GetParameterCount() || !std::isfinite(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    // Nothing is sent here; the plug-in gets the value with the next collected changes.
    m_params->GetCachedValue(index).store(value, std::memory_order_relaxed);
    if (index == m_bypassIndex)
        OnBypassParameter(value);
}

void CVST3AudioProcessor::OnParameterEdited(ParamID id, double value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    m_params->OnParameterEdited(id, value);
    const int index = m_params->FindIndex(id);
    // Without a bypass parameter m_bypassIndex is negative, so an unknown id must not match it.
    if (index >= 0 && index == m_bypassIndex)
        OnBypassParameter(value);
}

void CVST3AudioProcessor::OnBypassParameter(double value)
{
    if (m_settingBypass.load())
        return;
    bool bypassed = value > 0.5;
    if (m_bypassed.exchange(bypassed) != bypassed)
        m_bypassChanged.Notify();
}

void CVST3AudioProcessor::SetBypass(bool bypassed)
{
    // While the flag is set, OnBypassParameter ignores the write below. The state then changes,
    // and notifies, in the exchange at the end, which also serves plug-ins without a bypass
    // parameter.
    m_settingBypass = true;
    if (m_bypassIndex >= 0)
        SetParameterValue(m_bypassIndex, bypassed ? 1.0 : 0.0);
    m_settingBypass = false;
    if (m_bypassed.exchange(bypassed) != bypassed)
        m_bypassChanged.Notify();
}

// With no valid selection the process info itself serves as the configuration. The reference
// points into m_processInfo.
const DSP::IIOConfiguration& CVST3AudioProcessor::GetCurrentIOConfiguration() const
{
    const auto& alternatives = m_processInfo.configurations;
    if (m_selectedConfiguration >= 0 && m_selectedConfiguration < alternatives.GetCount())
        return *alternatives.GetAt(m_selectedConfiguration);
    return m_processInfo;
}

int CVST3AudioProcessor::GetTailSize() const
{
    if (!m_processor)
        return 0;
    uint32 tail = m_guard.Call([&] { return m_processor->getTailSamples(); }, 0u);
    // An infinite tail becomes -1. Other values are capped before the cast, so 3,000,000,000 gives
    // 2,147,483,647 and not a negative number.
    if (tail == kInfiniteTail)
        return -1;
    return int(std::min<uint32>(tail, INT_MAX));
}

int CVST3AudioProcessor::GetLatency() const
{
    if (!m_processor)
        return 0;
    uint32 latency = m_guard.Call([&] { return m_processor->getLatencySamples(); }, 0u);
    // The plug-in's figure is not used as it stands but goes through Bound, with the same channel
    // count that Prepare gives to the bypass lines.
    return m_latency.Bound(latency, m_sampleRate, std::min(m_inputChannels, m_outputChannels));
}

// Takes no lock itself; Prepare calls it with m_lock held and after setActive(1), as processing
// may start only on an active component.
void CVST3AudioProcessor::Start()
{
    if (m_started || !m_processor)
        return;
    m_started = true;
    m_guard.Run([&] { m_processor->setProcessing(1); });
}

void CVST3AudioProcessor::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    if (m_processor)
        m_guard.Run([&] { m_processor->setProcessing(0); });
}

// Undoes the end of Prepare in reverse: processing stops before the component becomes inactive.
void CVST3AudioProcessor::Deactivate()
{
    Core::CScopedLock guard(m_lock);
    Stop();
    if (m_active && m_component)
        m_guard.Run([&] { m_component->setActive(0); });
    m_active = false;
}

// A tick that gets the lock after this finds m_processor null and sends nothing. The timer is
// stopped only once, however often this runs.
void CVST3AudioProcessor::ReleaseInterfaces()
{
    if (m_idleRegistered)
    {
        if (System::CMessageLoopThread* loop = m_loop.Get())
            loop->StopTimer(&m_idleCommand, false);
        m_idleRegistered = false;
    }
    m_loop.Release();
    Core::CScopedLock guard(m_lock);
    m_idleEnabled = false;
    // m_params was built on the plain controller pointer, so it must let go before the reference
    // is dropped.
    m_params->Detach();
    m_guard.Release(
        [&]
        {
            m_midiMapping.Reset();
            m_unitInfo.Reset();
            m_processor.Reset();
            m_component.Reset();
            m_controller.Reset();
        });
    // What a throwing release left is not called again.
    m_midiMapping.Detach();
    m_unitInfo.Detach();
    m_processor.Detach();
    m_component.Detach();
    m_controller.Detach();
}

void CVST3AudioProcessor::Prepare(double sampleRate, const DSP::ProcessingSetup& setup)
{
    Core::CScopedLock guard(m_lock);
    m_processedSinceIdle = true;
    // Parameter changes belong to the processed blocks again until IdleTick takes over.
    m_lock.SetValue(true);
    m_processMode = setup.offline ? kOffline : kRealtime;
    if (m_processor && m_component)
    {
        Stop();
        // VST 3 allows a new processing setup and new bus arrangements only while the component is
        // inactive.
        m_guard.Run([&] { m_component->setActive(0); });
        m_sampleRate = sampleRate;
        m_maxBlockSize = std::max(setup.maxBlockSize, 0);
        int blockSize = m_maxBlockSize > 0 ? m_maxBlockSize : kDefaultBlockSize;
        ProcessSetup processSetup{m_processMode, kSample32, blockSize, sampleRate};
        m_guard.Run([&] { m_processor->setupProcessing(processSetup); });

        const int alternatives = m_processInfo.configurations.GetCount();
        // Set 0 is the default and set k + 1 belongs to alternative k, so a requested index of 1
        // uses set 2.
        int set = 0;
        if (setup.ioConfigurationIndex >= 0 && setup.ioConfigurationIndex < alternatives)
        {
            m_selectedConfiguration = setup.ioConfigurationIndex;
            set = m_selectedConfiguration + 1;
        }
        else
        {
            m_selectedConfiguration = -1;
            // Without a valid request, the first alternative with the plug-in's own bus counts
            // supplies the arrangements, while m_selectedConfiguration stays -1. With one input
            // and one output bus, alternatives of 2/1 and 1/1 buses give set 2.
            for (int k = 0; k < alternatives; ++k)
            {
                const DSP::IIOConfiguration& configuration = *m_processInfo.configurations.GetAt(k);
                if (configuration.GetInputBuses().GetCount() == m_audioInputs &&
                    configuration.GetOutputBuses().GetCount() == m_audioOutputs)
                {
                    set = k + 1;
                    break;
                }
            }
        }
        // A copy, so the answers read back below do not alter the stored set.
        CArrangementSet arrangements = m_arrangementSets[std::size_t(set)];
        ApplyArrangements(arrangements);
        // The plug-in may settle on other arrangements than requested, so each bus is asked; a
        // failed query keeps the requested one. Inputs come first: with 2 inputs and 1 output, bus
        // 2 is output 0.
        for (int bus = 0; bus < m_audioInputs + m_audioOutputs; ++bus)
        {
            BusDirection direction = bus < m_audioInputs ? kInput : kOutput;
            int index = bus < m_audioInputs ? bus : bus - m_audioInputs;
            SpeakerArrangement read = arrangements[std::size_t(bus)].arrangement;
            if (m_guard.Call([&] { return m_processor->getBusArrangement(direction, index, read); },
                             kInternalError) == kResultOk)
                arrangements[std::size_t(bus)].arrangement = read;
        }
        ActivateBuses(arrangements, setup);
        int channels = std::max(m_inputChannels, m_outputChannels);
        // One stream for each channel of the wider side. Streams only grow, so a smaller block
        // size keeps their length.
        m_work.resize(std::size_t(channels));
        for (DSP::CDynamicAudioStream& stream : m_work)
        {
            if (stream.GetLength() < blockSize)
                stream.SetLength(blockSize);
        }
        m_guard.Run([&] { m_component->setActive(1); });
        m_active = true;
        Start();
        // Read only now, with the new setup active, so that the bypass lines delay by the latency
        // that applies to it.
        const int latency = GetLatency();
        m_bypassLines.Prepare(latency, std::min(m_inputChannels, m_outputChannels));
        m_bypassLines.SetDelay(latency);
    }
    m_idleEnabled = true;
    m_processedSinceIdle = true;
}

void CVST3AudioProcessor::ActivateBuses(const CArrangementSet& set, const DSP::ProcessingSetup& setup)
{
    m_inputChannels = 0;
    m_outputChannels = 0;
    std::size_t pointers = 0;
    // The pointer arrays get their full size first, because the bus buffers below keep raw
    // pointers into them and a later resize would leave those dangling.
    for (const CBusArrangement& bus : set)
        pointers += std::size_t(std::min(CountSpeakers(bus.arrangement), kMaxBusChannels));
    m_channelPointers.assign(pointers, nullptr);
    m_nullPointers.assign(pointers, nullptr);
    std::size_t used = 0;
    for (int bus = 0; bus < m_audioInputs + m_audioOutputs; ++bus)
    {
        const bool input = bus < m_audioInputs;
        const int index = input ? bus : bus - m_audioInputs;
        int& total = input ? m_inputChannels : m_outputChannels;
        const int limit = input ? setup.inputChannels : setup.outputChannels;
        // A negative limit activates every bus. With a limit of 2, a stereo bus (0 < 2) is active
        // and a mono bus after it (2 < 2) is not. Inactive buses still count and keep their
        // pointer slots.
        const bool active = limit < 0 || total < limit;
        m_guard.Run([&]
                    { m_component->activateBus(kAudio, input ? kInput : kOutput, index, active ? 1 : 0); });
        const int channels = std::min(CountSpeakers(set[std::size_t(bus)].arrangement), kMaxBusChannels);
        AudioBusBuffers& buffers =
            input ? m_inputBuffers[std::size_t(index)] : m_outputBuffers[std::size_t(index)];
        AudioBusBuffers& idle =
            input ? m_idleInputBuffers[std::size_t(index)] : m_idleOutputBuffers[std::size_t(index)];
        buffers = AudioBusBuffers{};
        buffers.numChannels = channels;
        buffers.channelBuffers32 = m_channelPointers.data() + used;
        // The idle buffers have the same channel counts but null channel pointers, for calls that
        // carry no samples.
        idle = AudioBusBuffers{};
        idle.numChannels = channels;
        idle.channelBuffers32 = m_nullPointers.data() + used;
        used += std::size_t(channels);
        total += channels;
    }
    m_outputUsesWork.assign(std::size_t(m_outputChannels), false);
}

// Puts one point at sample 0 for each parameter that differs from the last sent value. Steps in
// between are lost: 0.2, 0.7, 0.5 between two calls sends just 0.5, and a return to 0.2 sends
// nothing. IdleTick calls this with m_lock held, as it rewrites m_lastSent and m_inputChanges.
bool CVST3AudioProcessor::CollectParameterChanges()
{
    m_inputChanges->Clear();
    bool any = false;
    for (std::size_t k = 0; k < m_parameters.size(); ++k)
    {
        double value = m_params->GetCachedValue(int(k)).load(std::memory_order_relaxed);
        if (value == m_lastSent[k])
            continue;
        m_lastSent[k] = value;
        m_inputChanges->AddPoint(m_parameters[k].id, 0, value);
        any = true;
    }
    return any;
}

// Delivers the collected changes through process with zero samples, which VST 3 allows for
// parameter updates while no audio runs.
void CVST3AudioProcessor::ParameterOnlyCall(const DSP::ITransportInfo* transport)
{
    if (!m_processor)
        return;
    ProcessContext context{};
    if (transport)
        FillVST3ProcessContext(context, transport, m_sampleRate);
    else
    {
        FillVST3ProcessContext(context, nullptr, m_sampleRate);
        // Without a transport only the system time is declared valid, so the plug-in does not rely
        // on a position or tempo.
        context.state = ProcessContext::kSystemTimeValid;
    }
    m_inputEvents->Clear();
    ProcessData data{};
    data.processMode = m_processMode;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    data.numInputs = m_audioInputs;
    data.numOutputs = m_audioOutputs;
    data.inputs = m_idleInputBuffers.data();
    data.outputs = m_idleOutputBuffers.data();
    data.inputParameterChanges = m_inputChanges.Get();
    data.inputEvents = m_inputEvents.Get();
    data.processContext = &context;
    m_guard.Run([&] { m_processor->process(data); });
    // Emptied so that the same points are not delivered twice.
    m_inputChanges->Clear();
}

// Runs on the timer. A tick that finds a block processed since the last one restarts the count;
// after kIdleTicksBeforeTakeOver quiet ticks in a row the lock's value turns false, and that same
// tick may already send changes.
void CVST3AudioProcessor::IdleTick()
{
    if (!m_idleEnabled.load())
        return;
    // A block or another tick holds the lock: a block processed meanwhile
    // stays flagged for the next tick.
    if (!m_lock.TryLock())
        return;
    if (m_processedSinceIdle.exchange(false))
        m_idleTicks = 0;
    else
    {
        if (m_lock.GetValue() && ++m_idleTicks >= kIdleTicksBeforeTakeOver)
        {
            m_idleTicks = 0;
            m_lock.SetValue(false);
        }
        // The processor is tested before collecting, because collecting marks the values as sent
        // even if no call follows.
        if (!m_lock.GetValue() && m_processor && CollectParameterChanges())
            ParameterOnlyCall(nullptr);
    }
    m_lock.Unlock();
}
} // namespace Orvik::Audio::VST3Host
