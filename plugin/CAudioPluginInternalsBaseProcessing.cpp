// Preparation, the per-block hooks, the edit gestures raised on the audio
// thread and the CPU meter of the plug-in internals.
#include "plugin/CAudioPluginInternalsBase.h"

#include "dsp/IAudioInit.h"
#include "dsp/IFilter.h"
#include "dsp/ISampleRate.h"
#include "dsp/SlopeLimits.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/ToParamRange.h"

#include "foundation/core/CScopedLock.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
// The number of busses, taken in order, that hold the side's channels.
int BussesInUse(const Containers::IConstVector<DSP::IBusInfo>& busses, int channels)
{
    // No channels means no busses. Otherwise channel counts are added up until they cover the
    // request: with two stereo busses and 3 channels the totals are 2 and 4, so the result is 2.
    // If the busses run out first, or there are none, the answer is 1.
    if (channels == 0)
    {
        return 0;
    }
    int total = 0;
    for (int i = 0; i < busses.GetCount(); ++i)
    {
        total += busses.GetAt(i)->GetChannelsCount();
        if (total >= channels)
        {
            return i + 1;
        }
    }
    return 1;
}

int Rounded(double value)
{
    return static_cast<int>(value + 0.5);
}
} // namespace

// Runs with m_processingLock held throughout, so no block can start on a half-prepared filter.
// Reprepare already holds that lock when it calls this, so the lock has to allow re-entry by the
// same thread.
void CAudioPluginInternalsBase::Prepare(double sampleRate, const CPluginSetup& setup)
{
    BeginProcessing();
    m_sampleRate.SetValue(sampleRate);
    const int maxBlockSize = std::max(0, setup.maxBlockSize);
    m_maxBlockSize.SetValue(maxBlockSize);
    // The length of an edit gesture after its last edit, in samples: one full block plus half a
    // second. With blocks of 512 at 48 kHz that is 512 + 24000 = 24512.
    m_editCountdownLength.store(static_cast<int>(maxBlockSize + sampleRate * 0.5));
    m_inputSnapshots.Resize(*m_filter, 1);
    m_ownOutputSync.SetSampleRate(sampleRate);
    if (setup.resetToInit)
    {
        ResetToInit();
    }

    // Kept for Reprepare, with resetToInit cleared so that a later preparation does not throw away
    // the current values. The copy must come before ComputeIOCounts, which writes the
    // configuration index it settled on into it.
    m_storedSetup = setup;
    m_storedSetup.resetToInit = false;
    ComputeIOCounts(setup);
    // Needs the channel and bus counts that ComputeIOCounts has just set, as well as the block
    // size from above.
    PrepareCustomProperties(sampleRate);
    {
        DSP::ProcessingSetup processing;
        processing.maxBlockSize = maxBlockSize;
        processing.ioConfigurationIndex = m_storedSetup.ioConfigIndex;
        processing.inputChannels = Rounded(m_inputChannels.GetValue());
        processing.outputChannels = Rounded(m_outputChannels.GetValue());
        processing.offline = setup.offline;
        // The output values lock keeps RefreshOutputs from reading the filter's outputs while
        // Setup changes them. The state lock comes second, as in Suspend.
        Core::CScopedLock values(m_outputValuesLock);
        if (m_hasDSPState)
        {
            Core::CScopedLock state(m_outputsLock);
            m_filter->Setup(sampleRate, processing);
        }
        else
        {
            m_filter->Setup(sampleRate, processing);
        }
    }
    if (sampleRate > 0.0)
    {
        DSP::FillSlopeLimits(*m_filter, sampleRate, m_maxSlope, m_minSlope);
    }

    // Room for the largest latency the filter may report later, so the dry
    // path never grows on the audio thread.
    m_bypassManager.Prepare(m_filter, sampleRate, maxBlockSize,
                            static_cast<int>(sampleRate * kMaxExpectedLatencySeconds));
    m_bypassManager.SetRampTime(10.0);

    // Clearing both flags makes the next collection mark every input as changed and lets the next
    // block start without ramps. The inputs are applied before Reset, so the filter resets with
    // its current parameters, and the outputs are refreshed last.
    m_firstBlockProcessed = false;
    m_pendingInputsApplied = false;
    ApplyPendingInputValues();
    m_filter->Reset();
    m_filter->UpdateOutputValues();
    RefreshOutputs(true);
    ResetSentMIDIValues();

    // Set only once the preparation is complete, since NoAudioWatchdog and Reprepare do nothing
    // before it. The watch is then stopped without UpdateCpuMeter, so preparation time does not
    // show up as load.
    m_prepared.store(true);
    if (m_cpuWatch.IsRunning())
    {
        m_cpuWatch.Stop();
    }
    m_processingLock.Unlock();
    m_blockRan.store(true);
}

// Settles the configuration and the counts in steps. A valid user selection replaces the index and
// both counts from the setup. A count of -1 then means "take it from the configuration", so
// numInputs = -1 with a two-input configuration gives 2.
void CAudioPluginInternalsBase::ComputeIOCounts(const CPluginSetup& setup)
{
    const DSP::IProcessInfo& processInfo = m_filter->GetProcessInfo();
    const auto& configurations = processInfo.GetIOConfigurations();
    int index = setup.ioConfigIndex;
    int inputs = setup.numInputs;
    int outputs = setup.numOutputs;
    const int selected = static_cast<int>(m_selectedIOConfiguration.GetValue());
    if (m_options.ioConfigSelection && selected >= 0 && selected < configurations.GetCount())
    {
        index = selected;
        inputs = configurations.GetAt(selected)->GetInputs().GetCount();
        outputs = configurations.GetAt(selected)->GetOutputs().GetCount();
    }
    // An index out of range falls back to the filter's default. If that is out of range too, for
    // instance with an empty list, the process info itself serves as the configuration.
    if (index < 0 || index >= configurations.GetCount())
    {
        index = processInfo.GetDefaultIOConfigurationIndex();
    }
    const DSP::IIOConfiguration& configuration =
        index >= 0 && index < configurations.GetCount() ? *configurations.GetAt(index) : processInfo;
    m_storedSetup.ioConfigIndex = index;
    if (inputs == -1)
    {
        inputs = configuration.GetInputs().GetCount();
    }
    if (outputs == -1)
    {
        outputs = configuration.GetOutputs().GetCount();
    }
    m_inputChannels.SetValue(inputs);
    m_outputChannels.SetValue(outputs);
    m_inputBusses.SetValue(BussesInUse(configuration.GetInputBuses(), inputs));
    m_outputBusses.SetValue(BussesInUse(configuration.GetOutputBuses(), outputs));
}

// Tells each custom property value about the new setup, through whichever of the two interfaces it
// offers. A value with neither, or one that only knows the rate and already has it, keeps its
// current object, and the copy is dropped by the unique_ptr.
void CAudioPluginInternalsBase::PrepareCustomProperties(double rate)
{
    DSP::CAudioInitSetup init;
    init.sampleRate = rate;
    init.maxBlockSize = Rounded(m_maxBlockSize.GetValue());
    init.inputsCount = Rounded(m_inputChannels.GetValue());
    init.outputsCount = Rounded(m_outputChannels.GetValue());
    init.inputBussesCount = Rounded(m_inputBusses.GetValue());
    init.outputBussesCount = Rounded(m_outputBusses.GetValue());
    for (int i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = m_inputCustomProperties[i];
        // The held value may be shared (the audio side, other readers): the
        // new setup goes into a copy, which replaces it.
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(property.CreateValue());
        if (copy == nullptr)
        {
            continue;
        }
        bool given = false;
        auto* const rated =
            static_cast<DSP::ISampleRate*>(copy->GetInterface(Runtime::TTypeIdentity<DSP::ISampleRate>::Id));
        if (rated != nullptr && rated->GetSampleRate() != rate)
        {
            rated->SetSampleRate(rate);
            given = true;
        }
        if (auto* const audioInit = static_cast<DSP::IAudioInit*>(
                copy->GetInterface(Runtime::TTypeIdentity<DSP::IAudioInit>::Id)))
        {
            audioInit->Init(init);
            given = true;
        }
        if (given)
        {
            // release() gives up the copy, so the unique_ptr does not delete the object that the
            // property now holds.
            property.Replace(copy.release());
        }
    }
}

void CAudioPluginInternalsBase::Reprepare()
{
    if (!m_prepared.load())
    {
        return;
    }
    // This outer lock spans Prepare and the notification, so no block runs between the two. The
    // rate and setup are those of the last Prepare, while a changed I/O selection is picked up in
    // ComputeIOCounts.
    BeginProcessing();
    Prepare(m_sampleRate.GetValue(), m_storedSetup);
    m_ioPrepared.Notify();
    if (m_cpuWatch.IsRunning())
    {
        m_cpuWatch.Stop();
    }
    m_processingLock.Unlock();
    m_blockRan.store(true);
}

// Must be paired with an unlock of m_processingLock, through EndProcessing or directly as in
// Prepare. The mark is set before waiting for the lock, so the watchdog sees activity early. The
// watch starts after it, so waiting time is not measured.
void CAudioPluginInternalsBase::BeginProcessing()
{
    m_blockRan.store(true);
    m_processingLock.Lock();
    m_audioActive.store(true);
    if (m_options.cpuMeter && m_guiConnected.load())
    {
        m_cpuWatch.Start();
    }
}

void CAudioPluginInternalsBase::EndProcessing(int n)
{
    if (m_options.cpuMeter && m_cpuWatch.IsRunning())
    {
        // The meter is updated before the unlock, so the next block cannot restart the watch while
        // its ticks are being read.
        m_cpuWatch.Stop();
        UpdateCpuMeter(n);
    }
    m_processingLock.Unlock();
    m_blockRan.store(true);
}

void CAudioPluginInternalsBase::UpdateCpuMeter(int n)
{
    const double rate = m_sampleRate.GetValue();
    if (n <= 0 || !m_guiConnected.load() || rate == 0.0 || m_cpuWatch.GetFrequency() == 0)
    {
        return;
    }
    // Load is the share of the block's own duration spent on processing. At 48 kHz, 512 samples
    // make 93.75 blocks per second; 2.667 ms of work then gives 0.25, and a value above 1.0 means
    // the block took longer than it lasts.
    const double seconds = static_cast<double>(m_cpuWatch.GetElapsedTicks()) / m_cpuWatch.GetFrequency();
    const double blocksPerSecond = rate / n;
    const double load = seconds * blocksPerSecond;
    // The smoothing depends on time and not on block size: the distance between average and load
    // shrinks to a tenth in 1.5 seconds. In the example above e is about 0.984 per block.
    const double e = std::pow(10.0, -1.0 / (1.5 * blocksPerSecond));
    m_cpuAverage.store(e * (m_cpuAverage.load() - load) + load);

    // The number of blocks a peak is held, about two seconds' worth: 187 at 93.75 blocks per
    // second.
    const int hold = static_cast<int>(2.0 * blocksPerSecond);
    const double release = std::pow(10.0, -std::trunc(6.0 * blocksPerSecond));
    const double magnitude = std::fabs(load);
    double peak = m_cpuPeak.load();
    if (magnitude > peak)
    {
        m_cpuHoldCount = 0;
        peak = magnitude;
    }
    else if (m_cpuHoldCount < hold)
    {
        ++m_cpuHoldCount;
    }
    else
    {
        peak = release * (peak - magnitude) + magnitude;
    }
    // Latches: once a block has overrun, later blocks do not clear it here.
    m_cpuOverload = m_cpuOverload || magnitude > 1.0;
    if (std::fpclassify(peak) == FP_SUBNORMAL || std::fabs(peak) < 1e-300)
    {
        peak = 0.0;
    }
    m_cpuPeak.store(peak);
}

// Ends a gesture when its samples have run out. A countdown of 24512 with blocks of 512 has 448
// left after 47 blocks, and the 48th raises kEnd. Zero means that no countdown is running, so the
// end is raised once per countdown.
void CAudioPluginInternalsBase::UpdateEditCountdowns(int n)
{
    for (int i = 0; i < m_gestureCount; ++i)
    {
        CPendingGesture& gesture = m_pendingGestures[i];
        const int left = gesture.countdown.load();
        if (left <= 0)
        {
            continue;
        }
        if (left - n > 0)
        {
            gesture.countdown.store(left - n);
            continue;
        }
        gesture.countdown.store(0);
        gesture.Raise(CPendingGesture::kEnd, false);
    }
}

// Records an edit for FlushHostGestures to deliver, without touching an adapter. An index out of
// range is ignored.
void CAudioPluginInternalsBase::RaiseParameterEdit(int index, double value)
{
    if (index < 0 || index >= m_gestureCount)
    {
        return;
    }
    CPendingGesture& gesture = m_pendingGestures[index];
    // The audio thread reads this value before any adapter sees it.
    const auto& infos = GetInputParamsInfo();
    if (index < infos.GetCount())
    {
        value = DataModel::Objects::ToParamRange(*infos.GetAt(index), value);
    }
    // The value is stored before the flag is raised, so a reader that sees kValue finds this value
    // or a newer one. Each edit restarts the countdown, which puts off kEnd while edits keep
    // coming.
    gesture.value.store(value);
    gesture.Raise(CPendingGesture::kBegin | CPendingGesture::kValue, true);
    gesture.countdown.store(m_editCountdownLength.load());
}

// Works on one snapshot of each gesture's state and delivers begin, value and end in that order,
// so an edit that began and ended between two calls still reaches the host as a complete gesture.
void CAudioPluginInternalsBase::FlushHostGestures()
{
    std::lock_guard delivery(m_gestureDeliveryLock);
    if (m_inputAdapters == nullptr)
    {
        return;
    }
    const int count = std::min(m_inputAdapters->GetCount(), m_gestureCount);
    for (int i = 0; i < count; ++i)
    {
        CPendingGesture& gesture = m_pendingGestures[i];
        const std::uint64_t state = gesture.state.load();
        const unsigned flags = CPendingGesture::Flags(state);
        if (flags == 0)
        {
            continue;
        }
        DataModel::ICaptureParam* const adapter = m_inputAdapters->GetAt(i);
        if ((flags & CPendingGesture::kBegin) != 0)
        {
            adapter->BeginCapture();
        }
        if ((flags & CPendingGesture::kValue) != 0)
        {
            adapter->SetValue(gesture.value.load());
        }
        if ((flags & CPendingGesture::kEnd) != 0)
        {
            adapter->EndCapture();
        }
        // Whatever the audio thread raised meanwhile stays for the next delivery.
        std::uint64_t expected = state;
        // Cleared only after the adapter has the value, because HostParamValue switches from the
        // gesture to the adapter once kValue is gone; clearing earlier could expose the old value
        // for a moment. The exchange succeeds only if the state is still the one read above.
        gesture.state.compare_exchange_strong(expected, CPendingGesture::Clear(state));
    }
}

void CAudioPluginInternalsBase::DeliverHostGesturesFromLoop()
{
    // While an editor is open its idle call delivers them, on the GUI thread.
    if (m_invoker != nullptr && m_invoker->HasDrain())
    {
        return;
    }
    FlushHostGestures();
}

// An edit that is still waiting for delivery counts as the current value; otherwise the filter
// would fall back to the adapter's older one. The adapters must be bound and the index in range,
// as CollectInputChanges checks first.
double CAudioPluginInternalsBase::HostParamValue(int adapterIndex) const
{
    const CPendingGesture& gesture = m_pendingGestures[adapterIndex];
    if ((CPendingGesture::Flags(gesture.state.load()) & CPendingGesture::kValue) != 0)
    {
        return gesture.value.load();
    }
    return m_inputAdapters->GetAt(adapterIndex)->GetValue();
}

template <class Factories>
void CAudioPluginInternalsBase::CollectObjects(Factories& factories, int kind, bool all, bool& any)
{
    DSP::CFilterProperties& next = m_inputSnapshots.GetNextProperties();
    // The type of the factories selects the list of values, while kind selects the dirty flags.
    // The two must name the same group, since both are indexed by i. The lambda is called on the
    // spot.
    auto& values = [&]() -> auto&
    {
        if constexpr (std::is_same_v<Factories, CInputStrings>)
        {
            return next.GetStrings();
        }
        else if constexpr (std::is_same_v<Factories, CInputCurves>)
        {
            return next.GetCurves();
        }
        else if constexpr (std::is_same_v<Factories, CInputSurfaces>)
        {
            return next.GetSurfaces();
        }
        else
        {
            return next.GetCustomProperties();
        }
    }
    ();
    Containers::IVector<Core::IDirty>& flags = next.GetDirtyFlags(kind);
    const int count = std::min(factories.GetCount(), values.GetCount());
    for (int i = 0; i < count; ++i)
    {
        auto& factory = factories[i];
        if (!all && !factory.IsDirty())
        {
            continue;
        }
        values.SetAt(i, *factory.GetItem());
        flags.GetAt(i)->SetDirty();
        factory.ClearDirty();
        // Only ever set to true, so the calls from CollectInputChanges add up their results in one
        // flag.
        any = true;
    }
}

// Copies the inputs that changed into the next snapshot and marks them, and returns whether there
// were any. Both callers hold m_paramLock. Until m_pendingInputsApplied is set, every parameter is
// marked even if its value is the same, so a freshly prepared filter gets the full set.
bool CAudioPluginInternalsBase::CollectInputChanges()
{
    const bool all = !m_pendingInputsApplied;
    bool any = false;
    DSP::CFilterProperties& next = m_inputSnapshots.GetNextProperties();
    Containers::IValueVector<double>& params = next.GetParamsValues();
    Containers::IVector<Core::IDirty>& paramFlags = next.GetDirtyFlags(DSP::kFilterParams);
    const int filterParams = params.GetCount();
    for (int i = 0; i < filterParams; ++i)
    {
        bool changed = all;
        // Adapter 0 is "Bypass": filter parameter i is adapter i + 1.
        if (m_inputAdapters != nullptr && i + 1 < m_inputAdapters->GetCount())
        {
            const double value = HostParamValue(i + 1);
            if (value != params.GetAt(i))
            {
                params.SetAt(i, value);
                changed = true;
            }
        }
        if (changed)
        {
            paramFlags.GetAt(i)->SetDirty();
            any = true;
        }
    }
    CollectObjects(m_inputStrings, DSP::kFilterStrings, all, any);
    CollectObjects(m_inputCurves, DSP::kFilterCurves, all, any);
    CollectObjects(m_inputSurfaces, DSP::kFilterSurfaces, all, any);
    CollectObjects(m_inputCustomProperties, DSP::kFilterCustomProperties, all, any);
    return any;
}

const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::BeginBlockParamChanges(int n)
{
    const DSP::IConstFilterPropertiesVariations* changes = nullptr;
    // Does not wait on the audio thread. If the lock is busy the block runs without changes and
    // null is returned; the differences are still there for the next block to collect.
    if (m_paramLock.TryLock())
    {
        if (CollectInputChanges())
        {
            if (!m_firstBlockProcessed)
            {
                // The first block after construction starts from the values
                // themselves, without ramps.
                m_filter->SetInputProperties(m_inputSnapshots.GetNextProperties());
                m_inputSnapshots.Commit(true);
            }
            else
            {
                // Ramps run over the n samples of this block, within the slope limits. The
                // snapshots now belong to the block, so the caller has to call
                // ReleaseBlockParamChanges when it is done with the pointer.
                m_inputSnapshots.ComputeRamps(n, &m_maxSlope, &m_minSlope);
                changes = &m_inputSnapshots;
                m_paramChangesHandedOut = true;
            }
        }
        // The exchange makes sure that one request leads to one call, whether a block or
        // ApplyPendingInputValues gets to it first.
        if (m_stateResetPending.exchange(false))
        {
            m_filter->OnInternalStateLoaded();
        }
        m_paramLock.Unlock();
    }
    // A block of zero samples does not count as the first, so the next real one still starts
    // without ramps.
    if (n > 0)
    {
        m_firstBlockProcessed = true;
    }
    return changes;
}

// The commit waits until here because the filter reads the ramps during the block. Without changes
// handed out the call does nothing, so it can follow every block.
void CAudioPluginInternalsBase::ReleaseBlockParamChanges()
{
    if (m_paramChangesHandedOut)
    {
        m_inputSnapshots.Commit(true);
        m_paramChangesHandedOut = false;
    }
}

// Gives the filter its inputs outside a block, directly and without ramps. Unlike
// BeginBlockParamChanges it waits for m_paramLock, so the changes are applied by the time it
// returns.
void CAudioPluginInternalsBase::ApplyPendingInputValues()
{
    bool any = false;
    {
        Core::CScopedLock lock(m_paramLock);
        any = CollectInputChanges();
        if (m_stateResetPending.exchange(false))
        {
            m_filter->OnInternalStateLoaded();
        }
        if (any)
        {
            m_filter->SetInputProperties(m_inputSnapshots.GetNextProperties());
        }
        // Set only after the collection above, which needs it false to mark everything; from here
        // on only differences are collected, until Prepare clears it.
        m_pendingInputsApplied = true;
    }
    if (any)
    {
        m_inputSnapshots.Commit(true);
    }
}
} // namespace Orvik::Audio::Plugin
