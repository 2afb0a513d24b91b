#pragma once

#include "dsp/CAudioStreams.h"
#include "dsp/CBufferMIDITarget.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CFilterProperties.h"
#include "dsp/ProcessContext.h"

#include "foundation/core/ICommand.h"
#include "system/CCriticalSection.h"
#include "system/CWorkerThreadsPool.h"
#include "system/IPoolWorkerTask.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik::Audio::DSP
{
// Carries a filter's heavy work off the audio thread: input values and
// analysis audio go from the audio thread to a task on a worker pool, and
// objects the audio thread stops using are queued for deletion by that task.
//
// The audio thread never waits: it only tries the locks. Input values that
// find the input lock busy stay in an audio-side snapshot and are handed over
// by a later call; a block of analysis audio that finds it busy is dropped and
// the collection restarts after the gap. Values replaced on the input side,
// and kept values that a newer change replaces before their hand-over, are
// released by the task, never on the audio thread.
//
// Set-up (Resize, SetupAudio, ReserveDeferred, RegisterTask) happens while
// the task is released and the filter is not processing.
class CFilterBackgroundUpdater
{
public:
    using DeferredCallback = void (*)(void* object);

    // Audio collected for the task, one stream per channel, with the MIDI
    // events of the same samples.
    struct AudioSnapshot
    {
        AudioSnapshot();

        CDynamicAudioStreams streams;
        // Samples collected so far.
        int total = 0;
        // Silent samples skipped (never collected) before and after the
        // collected ones: the run that takes them analyses them in that order.
        std::int64_t skippedBefore = 0;
        std::int64_t skippedAfter = 0;
        // The collected audio follows a gap.
        bool discontinuity = false;
        MIDI::CBufferMIDITarget midi;
    };

    // Events held per audio snapshot; further events of a collection are dropped.
    static constexpr int kMIDIEventCapacity = 2048;

    CFilterBackgroundUpdater();
    CFilterBackgroundUpdater(const CFilterBackgroundUpdater&) = delete;
    CFilterBackgroundUpdater& operator=(const CFilterBackgroundUpdater&) = delete;
    // Releases the task, then runs the queued callbacks.
    ~CFilterBackgroundUpdater();

    // Set-up.
    // Sizes every snapshot to the filter's input descriptions.
    void Resize(const IFilter& filter);
    // Streams of blockSize * factor samples (256 when below 1) per channel;
    // totals 0.
    void SetupAudio(int channels, int blockSize, int factor);
    // Caps a collection at limit samples; 0 for no cap.
    void SetSampleLimit(int limit) { m_sampleLimit = limit; }
    // Queue storage of exactly capacity entries, never below the count.
    void ReserveDeferred(int capacity);
    // Registers the command (not owned) on the pool, the background pool when
    // null, unless a task is registered already.
    void RegisterTask(Core::ICommand& command, System::CWorkerThreadsPool* pool = nullptr);
    // Returns once a run in progress has ended.
    void ReleaseTask();

    // Audio thread.
    // Takes the flagged values of the snapshot and hands every value not yet
    // handed over to the task's side; true when something was handed over. A
    // kept value that a newer change replaces goes to a retired slot that the
    // task empties; while that slot is still full, the kept value stays and
    // the newer change is taken from a later snapshot instead.
    bool SetInputProperties(const IConstFilterProperties& snapshot);
    // Retries handing over values kept by an earlier call; true when it did.
    bool HandOverInputs();
    // Values given to SetInputProperties that the task has not taken yet.
    bool HasPendingChanges() const;
    // Requests a run without new values that starts afresh: the audio
    // collected before the request is dropped, so that the run that sees the
    // request takes only later audio (skipped counts are kept). When the
    // input lock is busy, the next call makes the request. True when none was
    // requested yet.
    bool ScheduleUpdate();
    // Appends the block's inputs and MIDI to the collected audio; false
    // without inputs, for an empty block, or when the block was dropped.
    bool AddAudio(const ProcessContext& context);
    // Counts n samples that were not collected (skipped silence) after
    // everything collected so far; false for n < 1. When the input lock is
    // busy, a later call hands the count over, still in order. Audio
    // collected after a skip restarts the collection: the skipped count then
    // comes before the new audio, and the samples collected before the skip
    // are dropped.
    bool AdvanceSamples(int n);
    // Starts the registered task (a start while it is pending adds nothing).
    void StartTask();
    // The caller holds the output lock. Appends the pair when the queue has
    // room; false when full: the queue never grows here.
    bool TryQueueDeferred(void* object, DeferredCallback callback);
    // The caller holds the output lock. Entries the queue takes without growing.
    int GetDeferredRoom() const { return static_cast<int>(m_deferred.capacity() - m_deferred.size()); }

    // Task side.
    // Moves the inputs to the working side; of the collected audio, the first
    // minimum samples (all of them for 0) once that many are there, keeping
    // the rest for the next run.
    void TakeInputs(int minimum);
    void ReleaseWorkingValues() { m_workingProperties.ReleaseValues(); }
    const CFilterProperties& GetWorkingProperties() const { return m_workingProperties; }
    const AudioSnapshot& GetWorkingAudio() const { return m_workingAudio; }
    bool GetWorkingPendingMark() const { return m_workingPending; }

    // The caller holds the output lock; grows the queue when full, so it is
    // for the task and for set-up, not for the audio thread.
    void QueueDeferred(void* object, DeferredCallback callback);
    // Empties the queue under the output lock, then calls every callback in
    // queue order outside it.
    void RunDeferredCallbacks();
    int GetDeferredCount() const { return static_cast<int>(m_deferred.size()); }

    // Guards the queue and the results the owner exchanges with its task.
    System::CCriticalSection& GetOutputLock() { return m_outputLock; }
    System::CCriticalSection& GetInputLock() { return m_inputLock; }

private:
    struct DeferredEntry
    {
        void* object = nullptr;
        DeferredCallback callback = nullptr;
    };

    // Under the input lock: moves the replaced values of every flagged
    // object item of m_pending into m_replaced, so that the task releases
    // them. False when one of them still waits there for the task.
    bool RetireReplacedValues();
    // Audio thread: copies the snapshot's flagged items, and those it missed
    // earlier, into m_pending. locked tells whether it took the input lock.
    void TakeChanges(const IConstFilterProperties& snapshot, bool& locked);
    // Audio thread: moves the value m_pending holds at index of kind into its
    // retired slot; false when the slot is full or the input lock is busy.
    bool RetirePendingValue(int kind, int index, bool& locked);
    // Under the input lock.
    void AppendBlock(const ProcessContext& context);
    // Under the input lock: counts the skipped samples not handed over yet.
    void HandOverSkipped();
    // Under the input lock: makes a request that found the lock busy.
    void HandOverUpdateRequest();
    // Under the input lock: drops the collected audio, keeping the skipped
    // counts before whatever is collected next.
    void RestartCollection();

    AudioSnapshot m_workingAudio;
    CFilterProperties m_workingProperties;
    bool m_workingPending = false;
    System::CCriticalSection m_inputLock;
    System::CCriticalSection m_outputLock;
    std::unique_ptr<System::IPoolWorkerTask> m_task;
    AudioSnapshot m_inputAudio;
    CFilterProperties m_inputProperties;
    // Audio thread only: changes not handed over yet.
    CFilterProperties m_pending;
    // Input-side values replaced by a hand-over, released by TakeInputs.
    CFilterProperties m_replaced;
    // Values of m_pending replaced before their hand-over, one slot per item,
    // written under the input lock and released by TakeInputs.
    CFilterProperties m_retired;
    // Audio thread only; only its flags are used: changes not taken because
    // the retired slot was full, taken from a later snapshot.
    CFilterProperties m_missed;
    std::atomic<bool> m_pendingMark{false};
    // Values were handed over and not taken yet.
    std::atomic<bool> m_inputChanged{false};
    // Audio thread only: a block was dropped since the last collected one.
    bool m_audioDropped = false;
    // Audio thread only: skipped samples, and an update request, that found
    // the input lock busy.
    std::int64_t m_skippedWaiting = 0;
    bool m_requestWaiting = false;
    std::vector<DeferredEntry> m_deferred;
    std::unique_ptr<CAudioStreams> m_channelViews;
    int m_blockFactor = 0;
    int m_sampleLimit = 0;
};
} // namespace Orvik::Audio::DSP
