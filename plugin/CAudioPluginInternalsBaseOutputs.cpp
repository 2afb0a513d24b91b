// The output side of the plug-in internals: publication after each block,
// the output refresh, suspension, the no-audio watchdog and the other
// periodic commands.
#include "plugin/CAudioPluginInternalsBase.h"

#include "dsp/IFilter.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// Points every output whose filter-side flag is set at the filter's value.
template <class Factories, class Values>
void PointChanged(Factories& factories, const Values& values,
                  const Containers::IConstVector<Core::IDirty>& dirty)
{
    // The three containers run in parallel: index i means the same output in each, so values and
    // dirty need at least as many entries as factories.
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        // The flags arrive through a const vector, yet taking up a change means clearing its flag,
        // hence the const_cast.
        Core::IDirty* const flag = const_cast<Core::IDirty*>(dirty.GetAt(i));
        if (flag->IsDirty())
        {
            flag->ClearDirty();
            factories[i].Point(values.GetAt(i));
        }
    }
}

template <class Factories> void FlushEach(Factories& factories)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        factories[i].Flush();
    }
}
} // namespace

// A filter with a sync of its own decides when outputs are due, and m_ownOutputSync steps in
// otherwise. The filter must exist.
DSP::IOutputDataSync& CAudioPluginInternalsBase::GetOutputDataSync()
{
    DSP::IOutputDataSync* const filterSync = m_filter->GetOutputDataSync();
    return filterSync != nullptr ? *filterSync : m_ownOutputSync;
}

void CAudioPluginInternalsBase::SetOutputRefreshRate(double rate)
{
    // The fallback sync gets the rate in either case, so it is right whenever GetOutputDataSync
    // returns it.
    m_ownOutputSync.SetRefreshRate(rate);
    DSP::IOutputDataSync* const filterSync = m_filter != nullptr ? m_filter->GetOutputDataSync() : nullptr;
    if (filterSync != nullptr)
    {
        filterSync->SetRefreshRate(rate);
    }
}

// Advances only the fallback sync; a filter's own sync is not touched here. The edit countdowns
// move on by the same n samples in both cases.
void CAudioPluginInternalsBase::EndBlockOutputSync(int n)
{
    if (m_filter->GetOutputDataSync() == nullptr)
    {
        m_ownOutputSync.AddSamples(n);
    }
    UpdateEditCountdowns(n);
}

// On true the caller holds m_outputsLock and must unlock it, as PublishOutputsLocked does. A busy
// lock gives false at once instead of waiting. So does a pending state reset, until a block or an
// idle pass takes it up.
bool CAudioPluginInternalsBase::TryLockOutputs()
{
    if (!m_hasDSPState || !m_outputsLock.TryLock())
    {
        return false;
    }
    if (m_stateResetPending.load())
    {
        m_outputsLock.Unlock();
        return false;
    }
    return true;
}

void CAudioPluginInternalsBase::PublishOutputsLocked()
{
    if (TryLockOutputs())
    {
        m_filter->OnInternalStateLocked();
        m_outputsLock.Unlock();
    }
}

// Returns false only when wait is false and m_outputValuesLock is taken; the caller then has to
// try again. The private parameters are copied before that point, without the lock.
bool CAudioPluginInternalsBase::RefreshOutputs(bool wait)
{
    const auto& privateValues = m_filter->GetPrivateOutputParamsValues();
    for (int i = 0; i < m_privateOutputs.GetCount(); ++i)
    {
        m_privateOutputs[i].SetValue(privateValues.GetAt(i));
    }
    if (m_outputStrings.GetCount() + m_outputCurves.GetCount() + m_outputSurfaces.GetCount() +
            m_outputCustomProperties.GetCount() ==
        0)
    {
        return true;
    }
    if (wait)
    {
        m_outputValuesLock.Lock();
    }
    else if (!m_outputValuesLock.TryLock())
    {
        return false;
    }
    m_filter->UpdateOutputData();
    PointChanged(m_outputStrings, m_filter->GetOutputStringsValues(), m_filter->GetOutputStringsDirty());
    PointChanged(m_outputCurves, m_filter->GetOutputCurvesValues(), m_filter->GetOutputCurvesDirty());
    PointChanged(m_outputSurfaces, m_filter->GetOutputSurfacesValues(), m_filter->GetOutputSurfacesDirty());
    PointChanged(m_outputCustomProperties, m_filter->GetOutputCustomPropertiesValues(),
                 m_filter->GetOutputCustomPropertiesDirty());
    m_outputValuesLock.Unlock();
    // The listeners (timer proxies) run outside the lock.
    FlushEach(m_outputStrings);
    FlushEach(m_outputCurves);
    FlushEach(m_outputSurfaces);
    FlushEach(m_outputCustomProperties);
    return true;
}

// BeginProcessing keeps blocks out, but the unlock is done here and not by EndProcessing, so the
// time spent never enters the CPU meter. The order of locks is processing, output values, state,
// as in Prepare; a different order in one of them could deadlock.
void CAudioPluginInternalsBase::Suspend()
{
    BeginProcessing();
    {
        Core::CScopedLock values(m_outputValuesLock);
        if (m_hasDSPState)
        {
            Core::CScopedLock state(m_outputsLock);
            m_filter->Suspend();
        }
        else
        {
            m_filter->Suspend();
        }
    }
    if (m_cpuWatch.IsRunning())
    {
        m_cpuWatch.Stop();
    }
    m_processingLock.Unlock();
    m_blockRan.store(true);
}

// Does the work of a block's surroundings while no audio runs. NoAudioWatchdog calls it with
// m_processingLock held.
void CAudioPluginInternalsBase::UpdateOutputsIdle()
{
    ApplyPendingInputValues();
    if (m_hasDSPState)
    {
        Core::CScopedLock state(m_outputsLock);
        m_filter->OnInternalStateLocked();
    }
    DSP::IOutputDataSync& sync = GetOutputDataSync();
    if (sync.IsDue())
    {
        sync.Reset();
        m_filter->UpdateOutputValues();
        if (Core::ICommand* const afterUpdate = m_afterUpdate.load())
        {
            afterUpdate->Execute();
        }
        // A refresh that finds the lock taken is tried again just below and then on later passes,
        // even if the sync is not due by then.
        m_refreshPending = !RefreshOutputs(false);
    }
    if (m_refreshPending)
    {
        m_refreshPending = !RefreshOutputs(false);
    }
}

void CAudioPluginInternalsBase::NoAudioWatchdog()
{
    if (!m_prepared.load() || m_restoring.load() || m_afterUpdate.load() == nullptr)
    {
        return;
    }
    // The exchange reads and clears the mark in one step, so a block that starts right after it is
    // noticed at the next tick.
    if (m_blockRan.exchange(false))
    {
        m_watchdogTicks = 0;
    }
    else if (m_audioActive.load())
    {
        // It takes kWatchdogIdleTicks ticks in a row without a block to declare the audio stopped.
        // If the lock is busy the count stays, and the next such tick tries again.
        if (++m_watchdogTicks >= kWatchdogIdleTicks && m_processingLock.TryLock())
        {
            m_watchdogTicks = 0;
            m_audioActive.store(false);
            m_processingLock.Unlock();
        }
    }
    else
    {
        m_watchdogTicks = 0;
    }
    if (!m_audioActive.load() && m_processingLock.TryLock())
    {
        // Checked again under the lock, because BeginProcessing may have set the flag between the
        // first check and TryLock.
        if (!m_audioActive.load())
        {
            // Credits 50 ms worth of samples, 2400 at 48 kHz, so the fallback sync and the edit
            // countdowns keep moving without audio.
            EndBlockOutputSync(static_cast<int>(m_sampleRate.GetValue() * 0.05));
            UpdateOutputsIdle();
        }
        m_processingLock.Unlock();
    }
}

void CAudioPluginInternalsBase::FlushInputObjects()
{
    auto purge = [](auto& factories)
    {
        for (int i = 0; i < factories.GetCount(); ++i)
        {
            factories[i].Purge();
        }
    };
    purge(m_inputStrings);
    purge(m_inputCurves);
    purge(m_inputSurfaces);
    // With customPropertiesOnMainThread the purge is handed to the invoker as a command; without
    // an invoker these values are not purged here.
    if (!m_options.customPropertiesOnMainThread)
    {
        purge(m_inputCustomProperties);
    }
    else if (m_invoker != nullptr)
    {
        m_invoker->InvokeAsync(&m_purgeCustomPropertiesCommand, false);
    }
}

void CAudioPluginInternalsBase::PurgeCustomPropertyValues()
{
    for (int i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        m_inputCustomProperties[i].RestrictPurgeToCurrentThread();
        m_inputCustomProperties[i].Purge();
    }
}

void CAudioPluginInternalsBase::GUITimerTick()
{
    if (m_invoker == nullptr)
    {
        return;
    }
    // Queued calls run first. If the invoker has a drain, this tick delivers the host gestures,
    // and DeliverHostGesturesFromLoop stands back in that case.
    m_invoker->Drain();
    if (m_invoker->HasDrain())
    {
        FlushHostGestures();
    }
    else if (m_options.customPropertiesOnMainThread)
    {
        PurgeCustomPropertyValues();
    }
}
} // namespace Orvik::Audio::Plugin
