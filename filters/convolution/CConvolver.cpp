/*
 * Convolves audio channels with an impulse response that can be replaced while audio plays.
 * Settings go to the updater, whose background task leaves a finished set of convolvers in
 * m_pending. ProcessBlock hands over changes, takes that set in TrySwap and renders in Convolve,
 * which mixes the old and the new set while m_fadePosition is below 1. The pending set, the
 * pending curves and m_generation are shared with the task under the updater's output lock; m_sets
 * and the fade state belong to the audio side. Prepare has to come before processing, since it
 * sizes the commands, scratch streams and tasks.
 */
#include "filters/convolution/CConvolver.h"

#include "filters/convolution/CRealTimeScope.h"
#include "filters/convolution/TwoStageFFTConvolver.h"

#include "dsp/AudioFileLoaders.h"
#include "dsp/AudioStreamOperations.h"
#include "dsp/CFilterProductInfo.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CLinearPositionMapper.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CParamValueToText.h"
#include "foundation/core/CScopedLock.h"
#include "math/CConstantFunction.h"
#include "system/CWorkerThreadsPool.h"

#include <algorithm>
#include <chrono>

namespace Orvik::Audio::DSP::Filters
{
namespace
{
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

constexpr int kDefaultBlockSize = 512;
// A cross-fade covers 1 / 25 s.
constexpr double kFadesPerSecond = 25.0;

DataModel::Objects::CParamValueToText* Format(const char* format)
{
    return new DataModel::Objects::CParamValueToText(format, false, "{value}");
}

// Built once on the first call, which C++ makes thread-safe, and shared by all instances. The size
// of 11 has to match the entries below, whose positions are the parameter indexes.
const CParamInfos& ConvolverParams()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(11, true);
        CParamInfo* data = list.GetElements().GetData();
        data[0] = CParamInfo(kParamTypeReal, 0.0, 100.0, 100.0, "IR Mix", "%", "", Format("%.0f"));
        data[1] = CParamInfo(kParamTypeReal, -2.0, 2.0, 0.0, "IR Shift", "Oct", "", Format("%+.2f"));
        data[2] = CParamInfo(kParamTypeInteger, 0.0, 2.0, 1.0, "IR Normalize", "", "",
                             new DataModel::Objects::CEnumToText("None;Energy;Amplitude", 0));
        data[3] = CParamInfo(kParamTypeReal, -20.0, 20.0, 0.0, "IR Gain", "dB", "", Format("%+.1f"));
        data[4] = CParamInfo(kParamTypeBoolean, 0.0, 1.0, 0.0, "IR Reverse", "", "",
                             new DataModel::Objects::CEnumToText("No;Yes", 0));
        data[5] = CParamInfo(kParamTypeReal, 0.0, 100.0, 0.0, "IR Start", "%", "", Format("%.1f"));
        data[6] = CParamInfo(kParamTypeReal, 0.0, 100.0, 100.0, "IR Length", "%", "", Format("%.1f"));
        data[7] = CParamInfo(kParamTypeReal, 0.0, 100.0, 0.0, "IR Fade In", "%", "", Format("%.1f"));
        data[8] = CParamInfo(kParamTypeReal, -100.0, 100.0, 0.0, "IR Fade In Rate", "%", "", Format("%.0f"));
        // The mapper runs from 100 to 0, against the parameter's own range of 0 to 100.
        data[9] = CParamInfo(kParamTypeReal, 0.0, 100.0, 0.0, "IR Fade Out", "%", "", Format("%.0f"),
                             new DataModel::Objects::CLinearPositionMapper(kParamTypeReal, 100.0, 0.0));
        data[10] =
            CParamInfo(kParamTypeReal, -100.0, 100.0, 0.0, "IR Fade Out Rate", "%", "", Format("%.0f"));
        return list;
    }();
    return params;
}

const CParamInfos& ConvolverPrivateOutputs()
{
    static const CParamInfos params = []
    {
        CParamInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] =
            CParamInfo(kParamTypeReal, 0.0, 9999999.0, 0.0, "IR Length", "s", "", Format("%.3f"));
        return list;
    }();
    return params;
}

const CCurveInfos& ConvolverCurves()
{
    static const CCurveInfos curves = []
    {
        CCurveInfos list;
        list.GetElements().SetSize(2, true);
        CCurveInfo* data = list.GetElements().GetData();
        data[0] = CCurveInfo("Waveform", "", CParamInfo(kParamTypeReal, 0.0, 1.0, 0.0, "time"),
                             CParamInfo(kParamTypeReal, -1.0, 1.0, 0.0, "value"), nullptr);
        data[1] = CCurveInfo("Spectrum", "", CParamInfo(kParamTypeReal, 20.0, 22000.0, 20.0, "frequency"),
                             CParamInfo(kParamTypeReal, 0.0, 1.0, 1.0, "value"), nullptr);
        return list;
    }();
    return curves;
}

const CCustomPropertyInfos& ConvolverProperties()
{
    static const CCustomPropertyInfos properties = []
    {
        DataModel::Objects::CMTSharedMetadata metadata;
        metadata.AddIsReferenceItem();
        metadata.AddLockedItemWithDefault(false);
        RegisterAudioFileLoaders(metadata, false);
        CCustomPropertyInfos list;
        list.GetElements().SetSize(1, true);
        list.GetElements().GetData()[0] = DataModel::Objects::CCustomPropertyInfo("IR", "", &metadata);
        return list;
    }();
    return properties;
}

// The queue hands back a void pointer, so the cast must name the type that was queued, the base
// class pointer of a ConvolverSet. Its virtual destructor then also ends a derived convolver's
// background run.
void DeleteConvolver(void* object)
{
    delete static_cast<fftconvolver::TwoStageFFTConvolver*>(object);
}

void DeleteCurve(void* object)
{
    delete static_cast<Math::IFunction*>(object);
}
} // namespace

CConvolver::CConvolver(int channels) : m_processInfo(MakeChannelsProcessInfo(std::max(channels, 0)))
{
    Describe();
    ResetCurves();
}

// Convolvers and curves are held by raw pointer and deleted in the destructor, so the copy makes
// its own curves and starts with empty sets; shared pointers would be deleted twice.
CConvolver::CConvolver(const CConvolver& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo),
      m_privateValues(other.m_privateValues), m_curveFlags(other.m_curveFlags)
{
    m_updater.Resize(*this);
    ResetCurves();
}

void CConvolver::Describe()
{
    SetInputParamsInfo(ConvolverParams());
    SetPrivateOutputParamsInfo(ConvolverPrivateOutputs());
    SetOutputCurvesInfo(ConvolverCurves());
    SetInputCustomPropertiesInfo(ConvolverProperties());
    m_curveFlags.GetElements().SetSize(2, true);
    m_updater.Resize(*this);
}

// Overwrites the slots without deleting what they held, so it fits only a newly constructed
// object. Index 0 is the waveform and index 1 the spectrum, with the same defaults, 0 and 1, as in
// ConvolverCurves.
void CConvolver::ResetCurves()
{
    m_curves.Set(0, new Math::CConstantFunction(0.0));
    m_curves.Set(1, new Math::CConstantFunction(1.0));
}

CConvolver::~CConvolver()
{
    // The tasks go first, because they work on the commands, convolvers and pending results that
    // are released after them.
    m_updater.ReleaseTask();
    ReleaseChannelTasks();
    DeleteSet(m_pending);
    delete m_pendingSpectrum;
    delete m_pendingWaveform;
    DeleteSet(m_sets[0]);
    DeleteSet(m_sets[1]);
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        delete &m_curves.GetAt(i);
    }
}

const IConstFilterProductInfo& CConvolver::GetProductInfo() const
{
    static const CFilterProductInfo info("Tarnwell Audio", "Convolver", "1.0", "Copyright Tarnwell Audio", "",
                                         13, "");
    return info;
}

void CConvolver::ReleaseChannelTasks()
{
    for (std::unique_ptr<System::IWaitablePoolWorkerTask>& task : m_tasks)
    {
        task.reset();
    }
}

// The set keeps its size and its slots become null, so Prepare can still compare sizes afterwards
// and a repeated call deletes nothing.
void CConvolver::DeleteSet(ConvolverSet& set)
{
    for (Convolver*& convolver : set)
    {
        delete convolver;
        convolver = nullptr;
    }
}

void CConvolver::NoteHandOver()
{
    // Counted before the start, so that the run started here can already see the request. The
    // other way round, a quick run could finish with the old count and leave the offline wait
    // believing that a rebuild is still owed.
    m_requestedRuns.fetch_add(1);
    m_updater.StartTask();
}

void CConvolver::SetInputProperties(const IConstFilterProperties& properties)
{
    if (m_updater.SetInputProperties(properties))
    {
        NoteHandOver();
    }
}

void CConvolver::OnUpdateOutputValues()
{
    // Samples to seconds: a response of 24000 samples at 48000 Hz gives 0.5. Without a sample rate
    // the result is 0 instead of a division by zero.
    m_privateValues.SetAt(0, sampleRate > 0.0 ? m_irLength.load() / sampleRate : 0.0);
}

void CConvolver::UpdateOutputData()
{
    if (!m_updater.GetOutputLock().TryLock())
    {
        return;
    }
    bool replaced = false;
    // At most two curves are replaced, so room for both is checked before either is touched. With
    // less room the pending curves stay where they are for a later call.
    if (m_updater.GetDeferredRoom() >= 2)
    {
        for (auto [pending, index] : {std::pair{&m_pendingWaveform, 0}, std::pair{&m_pendingSpectrum, 1}})
        {
            if (*pending != nullptr)
            {
                // The old curve is queued before its slot is overwritten, since the slot holds the
                // pointer needed to delete it.
                m_updater.TryQueueDeferred(const_cast<Math::IFunction*>(&m_curves.GetAt(index)),
                                           &DeleteCurve);
                m_curves.Set(index, *pending);
                *pending = nullptr;
                m_curveFlags.GetAt(index)->SetDirty();
                replaced = true;
            }
        }
    }
    m_updater.GetOutputLock().Unlock();
    if (replaced)
    {
        m_updater.StartTask();
    }
}

void CConvolver::Prepare(const ProcessingSetup&)
{
    // Both kinds of task are released before anything changes: the background task shares the
    // pending data, and the channel tasks hold addresses of elements of m_commands, which may move
    // when that vector is assigned.
    m_updater.ReleaseTask();
    ReleaseChannelTasks();

    const int channels = std::max(std::max(inputChannels, outputChannels), 0);
    const auto count = static_cast<std::size_t>(channels);
    // A new channel count or sample rate makes the present convolvers unusable. On the first call
    // m_previousRate is still 0, so a real sample rate counts as new.
    const bool full = count != m_sets[m_active].size() || sampleRate != m_previousRate;
    m_previousRate = sampleRate;
    const int blockSize = maxBlockSize < 1 ? kDefaultBlockSize : maxBlockSize;

    DeleteSet(m_sets[1 - m_active]);
    // Three outcomes: the active set is dropped when the set-up or the settings changed; a
    // finished set not yet taken replaces it at once, without a fade; otherwise it simply carries
    // on.
    if (full || blockSize != m_blockSize || m_updater.HasPendingChanges())
    {
        DeleteSet(m_sets[m_active]);
        m_sets[0].assign(count, nullptr);
        m_sets[1].assign(count, nullptr);
        delete m_pendingSpectrum;
        delete m_pendingWaveform;
        m_pendingSpectrum = nullptr;
        m_pendingWaveform = nullptr;
    }
    else if (m_generation != m_taken && m_pending.size() == count)
    {
        for (std::size_t c = 0; c < count; ++c)
        {
            delete m_sets[m_active][c];
            m_sets[m_active][c] = m_pending[c];
            m_pending[c] = nullptr;
        }
    }
    m_blockSize = blockSize;

    // No fade is running after a set-up, and the first swap starts none either, because no earlier
    // block had samples.
    m_previousHadSamples = false;
    m_fadePosition = 1.0F;
    m_taken = 0;
    // The step per sample at 48000 Hz is 25 / 48000, so a fade lasts 1920 samples. Without a
    // sample rate a step of 1 completes it in one sample.
    m_fadeStep = sampleRate > 0.0 ? static_cast<float>(kFadesPerSecond / sampleRate) : 1.0F;
    m_tailSize = ActiveTailSize();

    // Two streams per channel, for a fade: 2c takes the previous set's output and 2c + 1 the
    // active set's.
    m_scratch.GetElements().SetSize(2 * channels, true);
    for (int i = 0; i < 2 * channels; ++i)
    {
        m_scratch.GetElements().GetData()[i].SetLength(blockSize);
    }
    m_commands.assign(2 * count, CConvolverProcessCommand());
    m_started.assign(2 * count, false);
    // A fade doubles the jobs, so it can reach the pool at half the block size. Stereo at 4096
    // samples gives 8192 for steady blocks, which stay on the audio thread, and 16384 for a fade,
    // which goes to the pool.
    m_jobsOnPool = JobsPayOnPool(blockSize, channels);
    m_fadeJobsOnPool = JobsPayOnPool(blockSize, 2 * channels);
    m_tasks.resize(2 * count);
    for (std::size_t i = 0; i < m_tasks.size(); ++i)
    {
        if (m_fadeJobsOnPool || (m_jobsOnPool && i < count))
        {
            m_tasks[i].reset(
                System::CWorkerThreadsPool::GetInstance().AddWaitableTask(&m_commands[i], false));
        }
    }

    // Both counters return to 0 together, so TrySwap sees nothing new until a later rebuild raises
    // m_generation.
    DeleteSet(m_pending);
    m_pending.assign(count, nullptr);
    m_generation = 0;

    m_updater.RunDeferredCallbacks();
    // Up to 12 channels the floor of 128 applies, which makes 192 entries; 20 channels give 200 +
    // 64 = 264.
    m_updater.ReserveDeferred(std::max(128, 10 * channels) + 64);
    m_updater.Resize(*this);
    m_updater.RegisterTask(m_command);
}

void CConvolver::OnReset()
{
    // Both sets are cleared, since during a fade the previous one is still heard. A null slot is a
    // channel that passes its input through.
    for (ConvolverSet& set : m_sets)
    {
        for (Convolver* convolver : set)
        {
            if (convolver != nullptr)
            {
                convolver->ClearState();
            }
        }
    }
}

int CConvolver::ActiveTailSize() const
{
    std::size_t longest = 0;
    for (const Convolver* convolver : m_sets[m_active])
    {
        if (convolver != nullptr)
        {
            longest = std::max(longest, convolver->GetIRLength());
        }
    }
    return static_cast<int>(longest);
}

// The order matters: changes are handed over first, an offline block then waits for their rebuild,
// and the swap comes before the convolution, so the block already uses the newest finished set.
void CConvolver::ProcessBlock(const ProcessContext& context)
{
    const CRealTimeScope scope;
    if (context.variations != nullptr)
    {
        if (context.variations->GetCurrent() != nullptr &&
            m_updater.SetInputProperties(*context.variations->GetCurrent()))
        {
            NoteHandOver();
        }
        if (context.variations->GetNext() != nullptr &&
            m_updater.SetInputProperties(*context.variations->GetNext()))
        {
            NoteHandOver();
        }
    }
    // Changes that found the input lock busy are handed over now.
    if (m_updater.HandOverInputs())
    {
        NoteHandOver();
    }
    // Offline renders wait for an owed rebuild and never fade.
    if (context.offline)
    {
        WaitForOwedRebuild();
    }
    if (TrySwap(context.offline))
    {
        m_updater.StartTask();
    }
    Convolve(context);
    // Stored after TrySwap has read the value of the block before, which decides whether a swap
    // needs a fade.
    m_previousHadSamples = context.samples != 0;
}

void CConvolver::WaitForOwedRebuild()
{
    // The deadline is fixed once, so repeated short waits cannot stretch it. When it passes, the
    // block is rendered with whatever set is there.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kOfflineWaitMilliseconds);
    std::unique_lock<std::mutex> held(m_runMutex);
    // The counters are compared for inequality, not order, so an unsigned wrap-around does no
    // harm.
    if (m_completedRuns.load() != m_requestedRuns.load() || m_updater.HasPendingChanges())
    {
        m_updater.StartTask();
    }
    while (m_completedRuns.load() != m_requestedRuns.load() || m_updater.HasPendingChanges())
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
        {
            return;
        }
        if (m_updater.HandOverInputs())
        {
            held.unlock();
            NoteHandOver();
            held.lock();
        }
        // Short waits: a hand-over that found the input lock busy is retried.
        m_runDone.wait_until(held, std::min(deadline, now + std::chrono::milliseconds(1)));
    }
}

// The count is stored under the mutex the waiter holds while it checks. Without it, the
// notification could fall between that check and the wait and be missed.
void CConvolver::NoteRunCompleted(unsigned requested)
{
    {
        const std::lock_guard<std::mutex> held(m_runMutex);
        m_completedRuns.store(requested);
    }
    m_runDone.notify_all();
}

bool CConvolver::TrySwap(bool force)
{
    // During a fade the inactive set is still being played, so it cannot be overwritten yet.
    if (m_fadePosition < 1.0F && !force)
    {
        return false;
    }
    // Offline blocks may wait; the audio thread only tries.
    System::CCriticalSection& lock = m_updater.GetOutputLock();
    if (force)
    {
        lock.Lock();
    }
    else if (!lock.TryLock())
    {
        return false;
    }
    bool swapped = false;
    ConvolverSet& target = m_sets[1 - m_active];
    const std::size_t count = std::min(target.size(), m_pending.size());
    // Only slots that hold a convolver need a queue entry. Room for all of them is checked before
    // the first is moved, so a swap happens completely or not at all.
    const auto replaced = static_cast<int>(
        std::count_if(target.begin(), target.end(), [](const Convolver* c) { return c != nullptr; }));
    if (m_generation != m_taken && m_updater.GetDeferredRoom() >= replaced)
    {
        for (std::size_t c = 0; c < count; ++c)
        {
            if (target[c] != nullptr)
            {
                m_updater.TryQueueDeferred(target[c], &DeleteConvolver);
            }
            target[c] = m_pending[c];
            m_pending[c] = nullptr;
        }
        m_taken = m_generation;
        m_active = 1 - m_active;
        // The fade starts at 0 only if the last block had samples; after silence or when forced,
        // the new set is heard in full at once.
        m_fadePosition = m_previousHadSamples && !force ? 0.0F : 1.0F;
        m_tailSize = ActiveTailSize();
        swapped = true;
    }
    lock.Unlock();
    return swapped;
}

void CConvolver::Convolve(const ProcessContext& context)
{
    if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < 1)
    {
        return;
    }
    const int n = context.samples;
    const int inputs = context.inputs->GetCount();
    // Half of m_commands is the channel count from Prepare, so even the two jobs per channel of a
    // fade stay within the vector.
    const int channels =
        std::min(std::max(inputs, context.outputs->GetCount()), static_cast<int>(m_commands.size() / 2));
    const ConvolverSet& active = m_sets[m_active];
    const ConvolverSet& previous = m_sets[1 - m_active];
    const auto convolverAt = [](const ConvolverSet& set, int c)
    { return c < static_cast<int>(set.size()) ? set[static_cast<std::size_t>(c)] : nullptr; };
    // Further channels reuse the last input, so a mono input feeds both channels of a stereo
    // output. Channels beyond the outputs get a null output.
    const auto inputAt = [&](int c) { return context.inputs->GetAt(std::min(c, inputs - 1)); };
    const auto outputAt = [&](int c)
    { return c < context.outputs->GetCount() ? context.outputs->GetAt(c) : nullptr; };

    if (m_fadePosition >= 1.0F)
    {
        for (int c = 0; c < channels; ++c)
        {
            m_commands[static_cast<std::size_t>(c)] =
                CConvolverProcessCommand(inputAt(c), outputAt(c), convolverAt(active, c), n);
        }
        RunCommands(channels, m_jobsOnPool);
        return;
    }

    // Both sets process the same input into separate scratch streams, so the jobs can run in
    // parallel and the output is written only by the mix below.
    CDynamicAudioStream* scratch = m_scratch.GetElements().GetData();
    for (int c = 0; c < channels; ++c)
    {
        scratch[2 * c].SetLength(n);
        scratch[2 * c + 1].SetLength(n);
        m_commands[static_cast<std::size_t>(2 * c)] =
            CConvolverProcessCommand(inputAt(c), &scratch[2 * c], convolverAt(previous, c), n);
        m_commands[static_cast<std::size_t>(2 * c + 1)] =
            CConvolverProcessCommand(inputAt(c), &scratch[2 * c + 1], convolverAt(active, c), n);
    }
    RunCommands(2 * channels, m_fadeJobsOnPool);
    // Each channel fades from the same m_fadePosition in its own copy. The member moves on once,
    // after the loop; advancing it per channel would put later channels ahead of the first.
    float reached = m_fadePosition;
    for (int c = 0; c < channels; ++c)
    {
        IAudioStream* output = outputAt(c);
        if (output == nullptr)
        {
            continue;
        }
        float position = m_fadePosition;
        CrossFadeAudioStream(scratch[2 * c], scratch[2 * c + 1], *output, n, position, m_fadeStep);
        reached = position;
    }
    m_fadePosition = reached;
}

// Two jobs need 8192 samples each and four need 4096. A single job never goes to the pool, and the
// 64-bit product keeps large blocks from overflowing.
bool CConvolver::JobsPayOnPool(int blockSize, int jobs)
{
    return jobs >= 2 && static_cast<long long>(blockSize) * jobs >= 2LL * kPoolBreakEvenSamples;
}

// Works in three passes so that pool jobs overlap with the audio thread's own. With two
// convolvers, job 0 stays here and job 1 is started; commands without a convolver also run here.
void CConvolver::RunCommands(int count, bool onPool)
{
    bool kept = false;
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        const bool pooled = onPool && m_commands[index].convolver != nullptr && m_tasks[index] != nullptr;
        // The audio thread keeps the first pooled job for itself.
        m_started[index] = pooled && kept;
        kept = kept || pooled;
        if (m_started[index])
        {
            m_tasks[index]->Start();
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        if (!m_started[index])
        {
            m_commands[index].Execute();
        }
    }
    // RunIfPending takes over a job no worker has begun, and Wait covers one in progress. On
    // return no worker still uses a command or a stream, so the next block may overwrite them.
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        if (m_started[index])
        {
            m_tasks[index]->RunIfPending();
            m_tasks[index]->Wait();
        }
    }
}
} // namespace Orvik::Audio::DSP::Filters
