#pragma once

#include "filters/convolution/CConvolverProcessCommand.h"
#include "filters/convolution/IRSettings.h"

#include "dsp/CBaseCoreDSPFilter.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CFilterBackgroundUpdater.h"
#include "dsp/CParamsValues.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IAudioData.h"

#include "foundation/containers/TPointersValueVector.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/TCommand.h"
#include "system/IWaitablePoolWorkerTask.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace fftconvolver
{
class TwoStageFFTConvolver;
}

namespace Orvik::Audio::DSP::Filters
{
// Convolves every channel with an impulse response given as audio data in
// its custom property, edited by eleven parameters (mix, shift, normalization,
// gain, reverse, start, length, fades). The rebuild of the per-channel
// convolvers runs on the background pool (UpdateIR); the audio thread swaps a
// finished set in with a 40 ms linear cross-fade and hands whatever it
// replaces to the updater's deferred queue, so it never frees a convolver or
// a curve. A block's channels run on the audio thread, or, where the block
// is large enough for that to pay, in parallel on the real-time pool; the
// choice is made once per set-up. A channel without convolver passes its
// input through.
class CConvolver : public CBaseCoreDSPFilter
{
public:
    explicit CConvolver(int channels);
    // Same settings and descriptions; no convolvers and constant curves until
    // its own rebuild.
    CConvolver(const CConvolver& other);
    CConvolver& operator=(const CConvolver&) = delete;
    ~CConvolver() override;

    IFilter* Clone() const override { return new CConvolver(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    // The longest response length of the active set.
    int GetTailSize() const override { return m_tailSize; }
    void SetInputProperties(const IConstFilterProperties& properties) override;
    // Publishes the curves of the last rebuild; when the output lock is busy,
    // the next call does.
    void UpdateOutputData() override;
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_privateValues;
    }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_curves;
    }
    const Containers::IConstVector<Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return m_curveFlags;
    }

    void OnUpdateOutputValues() override;
    void Prepare(const ProcessingSetup& setup) override;
    // Clears the convolution state (waiting for running tails); the responses stay.
    void OnReset() override;
    void ProcessBlock(const ProcessContext& context) override;

    // The rebuild, run as the background task.
    void UpdateIR();
    // False when no parameter or property of the snapshot is flagged. Each
    // value is first brought into its description's range (one that is not
    // finite becomes the default), whatever road it came by.
    bool ReadIRSettings(const IConstFilterProperties& snapshot, IRSettings& settings) const;
    // The largest per-channel sum of squares, 1 without channels. Both
    // leave out samples that are not finite.
    static float ComputeIREnergy(const IAudioData& data);
    // The largest magnitude of all samples, 0 without channels.
    static float ComputeIRPeak(const IAudioData& data);

    // How long an offline block waits for an owed rebuild.
    static constexpr int kOfflineWaitMilliseconds = 10000;

    // Whether the jobs of one block (one per channel, two per channel during
    // a fade) go to the real-time pool at this block size: only where the
    // audio thread saves clearly more time than the hand-off costs in all.
    static bool JobsPayOnPool(int blockSize, int jobs);
    // The smallest block size at which two jobs go to the pool; more jobs
    // break even proportionally earlier. Below it, measured on a loaded
    // machine, the pool either saved the audio thread less than a quarter of
    // its time per block or cost all threads more than a sixth more CPU.
    static constexpr int kPoolBreakEvenSamples = 8192;

private:
    using Convolver = fftconvolver::TwoStageFFTConvolver;
    using ConvolverSet = std::vector<Convolver*>;
    using CurveFlags =
        CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

    struct Rebuilt;

    void Describe();
    void ResetCurves();
    void ReleaseChannelTasks();
    static void DeleteSet(ConvolverSet& set);
    // Audio side: counts a hand-over and starts the task.
    void NoteHandOver();
    // Offline: waits, at most kOfflineWaitMilliseconds, until every change
    // given so far is rebuilt.
    void WaitForOwedRebuild();
    // Takes a new pending set when the output lock is free and the queue has
    // room, and starts a fade from the previous set. Forced (offline): waits
    // for the lock, ends a running fade and starts none. True when it did.
    bool TrySwap(bool force);
    void Convolve(const ProcessContext& context);
    // Runs the first count commands; with onPool, every job with a
    // convolver but the first is handed to its pool task, the audio thread
    // runs the first and whatever no worker has taken, then waits.
    void RunCommands(int count, bool onPool);
    int ActiveTailSize() const;
    // Task side.
    void Rebuild(const IRSettings& settings, Rebuilt& result);
    void Install(Rebuilt& result);
    void NoteRunCompleted(unsigned requested);

    CProcessInfo m_processInfo;
    Core::TCommand<CConvolver> m_command{this, &CConvolver::UpdateIR};
    CFilterBackgroundUpdater m_updater;
    double m_previousRate = 0.0;
    int m_blockSize = 0;

    // Under the updater's output lock.
    ConvolverSet m_pending;
    int m_generation = 0;
    Math::IFunction* m_pendingSpectrum = nullptr;
    Math::IFunction* m_pendingWaveform = nullptr;
    std::atomic<int> m_irLength{0};

    // Audio side.
    ConvolverSet m_sets[2];
    int m_active = 0;
    float m_fadePosition = 1.0F;
    float m_fadeStep = 0.0F;
    int m_taken = 0;
    int m_tailSize = 0;
    bool m_previousHadSamples = false;
    // Decided in Prepare: the steady jobs, and the jobs of a fade, go to the pool.
    bool m_jobsOnPool = false;
    bool m_fadeJobsOnPool = false;
    CDynamicAudioStreams m_scratch;
    std::vector<CConvolverProcessCommand> m_commands;
    std::vector<std::unique_ptr<System::IWaitablePoolWorkerTask>> m_tasks;
    std::vector<bool> m_started;

    // Hand-overs counted by the audio side, and the count the last finished
    // run had taken, for the offline wait.
    std::atomic<unsigned> m_requestedRuns{0};
    std::atomic<unsigned> m_completedRuns{0};
    std::mutex m_runMutex;
    std::condition_variable m_runDone;

    CParamsValues m_privateValues{1};
    Containers::TPointersValueVector<Math::IFunction> m_curves{2};
    CurveFlags m_curveFlags;
};
} // namespace Orvik::Audio::DSP::Filters
