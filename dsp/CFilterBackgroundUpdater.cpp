/*
 * Passes property values, audio and MIDI from an audio thread to a pool task in two hops. The
 * audio side writes into input-side sets under a lock it merely tries; TakeInputs, which blocks on
 * that lock, moves them to a working side that the task then reads without it. Whatever meets a
 * busy lock leaves a flag, a count or a kept value behind, for a later call of the same kind to
 * apply. A second lock guards the queue of deferred callbacks. Set-up sizes the sets alike, since
 * the copying loops index several of them together.
 */
#include "dsp/CFilterBackgroundUpdater.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CMIDIEvent.h"

#include "foundation/core/CScopedLock.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::DSP
{
namespace
{
constexpr int kDefaultAudioLength = 256;

// Releases a recursive lock taken by TryLock.
struct TriedLock
{
    // Must be held already when the guard is built, since the destructor unlocks without a test.
    System::CCriticalSection& lock;
    ~TriedLock() { lock.Unlock(); }
};

int GetChannelCount(const CFilterBackgroundUpdater::AudioSnapshot& audio)
{
    return audio.streams.GetCount();
}

CDynamicAudioStream& GetStream(CFilterBackgroundUpdater::AudioSnapshot& audio, int channel)
{
    return audio.streams.GetElements().GetData()[channel];
}
} // namespace

CFilterBackgroundUpdater::AudioSnapshot::AudioSnapshot() : midi(kMIDIEventCapacity) {}

// The view list starts empty rather than null because AppendBlock dereferences it even when
// SetupAudio has not run.
CFilterBackgroundUpdater::CFilterBackgroundUpdater() : m_channelViews(std::make_unique<CAudioStreams>()) {}

CFilterBackgroundUpdater::~CFilterBackgroundUpdater()
{
    // Goes first, so that no run still uses the value sets released below.
    ReleaseTask();
    m_workingProperties.ReleaseValues();
    m_inputProperties.ReleaseValues();
    m_pending.ReleaseValues();
    m_replaced.ReleaseValues();
    m_retired.ReleaseValues();
    // With the task gone, nobody else would call back the entries still queued.
    RunDeferredCallbacks();
}

void CFilterBackgroundUpdater::Resize(const IFilter& filter)
{
    m_workingProperties.Resize(filter);
    m_inputProperties.Resize(filter);
    m_pending.Resize(filter);
    m_replaced.Resize(filter);
    m_retired.Resize(filter);
    // TakeChanges checks its index against m_pending alone, so m_missed and m_retired need the
    // same item counts.
    m_missed.Resize(filter);
}

void CFilterBackgroundUpdater::SetupAudio(int channels, int blockSize, int factor)
{
    m_blockFactor = factor;
    const int count = std::max(channels, 0);
    // Blocks of 512 with factor 4 give 2048 samples per channel.
    const int length = blockSize * factor < 1 ? kDefaultAudioLength : blockSize * factor;
    for (AudioSnapshot* audio : {&m_inputAudio, &m_workingAudio})
    {
        audio->streams.GetElements().SetSize(count, true);
        for (int i = 0; i < count; ++i)
        {
            GetStream(*audio, i).SetLength(length, true);
        }
        audio->total = 0;
        audio->skippedBefore = 0;
        audio->skippedAfter = 0;
        audio->discontinuity = false;
        audio->midi.Clear();
    }
    // AppendBlock indexes these views by the channels of the input audio, so both counts have to
    // match.
    m_channelViews =
        std::make_unique<CAudioStreams>(count, count > 0 ? new CAudioStream[count] : nullptr, true);
    m_audioDropped = false;
    m_skippedWaiting = 0;
}

void CFilterBackgroundUpdater::ReserveDeferred(int capacity)
{
    const std::size_t kept = std::max(static_cast<std::size_t>(std::max(capacity, 0)), m_deferred.size());
    // A fresh vector is filled and swapped in because reserve alone cannot lower a capacity. With
    // 6 entries queued, a request for 4 still reserves 6.
    std::vector<DeferredEntry> storage;
    storage.reserve(kept);
    storage.assign(m_deferred.begin(), m_deferred.end());
    m_deferred.swap(storage);
}

void CFilterBackgroundUpdater::RegisterTask(Core::ICommand& command, System::CWorkerThreadsPool* pool)
{
    if (m_task)
    {
        return;
    }
    System::CWorkerThreadsPool& target =
        pool != nullptr ? *pool : System::CWorkerThreadsPool::GetBackgroundInstance();
    m_task.reset(target.AddTask(&command, false));
}

void CFilterBackgroundUpdater::ReleaseTask()
{
    m_task.reset();
}

void CFilterBackgroundUpdater::StartTask()
{
    if (m_task)
    {
        m_task->Start();
    }
}

bool CFilterBackgroundUpdater::SetInputProperties(const IConstFilterProperties& snapshot)
{
    // TakeChanges takes the lock when the first value has to be retired and holds it for the rest
    // of the snapshot; the release is left to this method.
    bool locked = false;
    TakeChanges(snapshot, locked);
    if (locked)
    {
        m_inputLock.Unlock();
    }
    // Runs even if the snapshot had no flagged item, so values kept by an earlier call get another
    // try.
    return HandOverInputs();
}

void CFilterBackgroundUpdater::TakeChanges(const IConstFilterProperties& snapshot, bool& locked)
{
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = snapshot.GetDirtyFlags(kind);
        Containers::IVector<Core::IDirty>& missed = m_missed.GetDirtyFlags(kind);
        const int count = std::min(flags.GetCount(), m_pending.GetItemCount(kind));
        for (int i = 0; i < count; ++i)
        {
            Core::IDirty& miss = *missed.GetAt(i);
            if (!flags.GetAt(i)->IsDirty() && !miss.IsDirty())
            {
                continue;
            }
            // Overwriting a kept value could drop its last reference here.
            if (kind != kFilterParams && m_pending.HasItem(kind, i) &&
                !m_pending.HoldsSameItem(snapshot, kind, i) && !RetirePendingValue(kind, i, locked))
            {
                // The mark makes the next call read this index from its own snapshot even if it is
                // not flagged there, so the newest value still arrives.
                miss.SetDirty();
                continue;
            }
            m_pending.CopyItem(snapshot, kind, i);
            m_pending.GetDirtyFlags(kind).GetAt(i)->SetDirty();
            miss.ClearDirty();
        }
    }
}

bool CFilterBackgroundUpdater::RetirePendingValue(int kind, int index, bool& locked)
{
    // Once an item has obtained the lock, later items of the same snapshot reuse it; after a
    // failed try, each further item tries again.
    if (!locked && !(locked = m_inputLock.TryLock()))
    {
        return false;
    }
    if (m_retired.HasItem(kind, index))
    {
        return false;
    }
    // The slot now holds the value too, so the caller may overwrite it in m_pending.
    m_retired.CopyItem(m_pending, kind, index);
    return true;
}

bool CFilterBackgroundUpdater::HandOverInputs()
{
    if (!m_pending.IsDirty() || !m_inputLock.TryLock())
    {
        return false;
    }
    TriedLock held{m_inputLock};
    // A full slot stops the whole hand-over, parameters included; everything stays flagged in
    // m_pending for the next try.
    if (!RetireReplacedValues())
    {
        return false;
    }
    m_inputProperties.CopyChangedFrom(m_pending);
    m_pending.ClearDirty();
    // The input side holds these values now, so this releases no last reference.
    m_pending.ReleaseValues();
    // Set under the input lock, under which TakeInputs clears it, so a hand-over cannot slip in
    // between its copy and its reset.
    m_inputChanged.store(true);
    return true;
}

bool CFilterBackgroundUpdater::RetireReplacedValues()
{
    // The first pass only checks and the second only copies, so a refusal leaves m_replaced
    // untouched. If items 0 and 3 are flagged and slot 3 is full, item 0 is not copied either.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int kind = kFilterStrings; kind < kFilterPropertyKinds; ++kind)
        {
            const Containers::IConstVector<Core::IDirty>& flags = m_pending.GetDirtyFlags(kind);
            const int count = std::min(flags.GetCount(), m_inputProperties.GetItemCount(kind));
            for (int i = 0; i < count; ++i)
            {
                if (!flags.GetAt(i)->IsDirty() || !m_inputProperties.HasItem(kind, i))
                {
                    continue;
                }
                if (pass == 0 && m_replaced.HasItem(kind, i))
                {
                    return false;
                }
                if (pass == 1)
                {
                    m_replaced.CopyItem(m_inputProperties, kind, i);
                }
            }
        }
    }
    return true;
}

bool CFilterBackgroundUpdater::HasPendingChanges() const
{
    return m_inputChanged.load() || m_pending.IsDirty();
}

bool CFilterBackgroundUpdater::ScheduleUpdate()
{
    // Read before the flag below is set. Two calls without a run between them return true, then
    // false; TakeInputs resets the mark, so the next call returns true again.
    const bool first = !m_requestWaiting && !m_pendingMark.load();
    m_requestWaiting = true;
    if (m_inputLock.TryLock())
    {
        TriedLock held{m_inputLock};
        HandOverUpdateRequest();
    }
    return first;
}

void CFilterBackgroundUpdater::HandOverUpdateRequest()
{
    if (!m_requestWaiting)
    {
        return;
    }
    // Dropping the audio and setting the mark under one lock keeps a run from seeing the mark
    // together with older audio.
    RestartCollection();
    m_pendingMark.store(true);
    m_requestWaiting = false;
}

bool CFilterBackgroundUpdater::AddAudio(const ProcessContext& context)
{
    if (context.inputs == nullptr || context.samples <= 0)
    {
        return false;
    }
    if (!m_inputLock.TryLock())
    {
        m_audioDropped = true;
        return false;
    }
    TriedLock held{m_inputLock};
    AppendBlock(context);
    return true;
}

void CFilterBackgroundUpdater::AppendBlock(const ProcessContext& context)
{
    const int n = context.samples;
    AudioSnapshot& input = m_inputAudio;
    const int channels = GetChannelCount(input);
    // The limit is the smallest of n times the factor, the storage of channel 0 (SetupAudio gives
    // every channel the same length) and the sample cap. Blocks of 512 with factor 4 and a cap of
    // 1000 give 1000.
    int capacity = n * m_blockFactor;
    if (channels > 0)
    {
        capacity = std::min(capacity, GetStream(input, 0).samples.GetCapacity());
    }
    if (m_sampleLimit > 0)
    {
        capacity = std::min(capacity, m_sampleLimit);
    }
    // Silence skipped and a request made before this block come first.
    HandOverSkipped();
    HandOverUpdateRequest();
    if (m_audioDropped)
    {
        input.discontinuity = true;
        m_audioDropped = false;
    }
    // Collected audio and events before a gap belong to no later window.
    if (input.discontinuity || input.skippedAfter > 0)
    {
        RestartCollection();
        input.discontinuity = false;
    }
    // When the task has not taken the audio in time, the collection starts over instead of
    // growing: at a capacity of 2048, the fifth block of 512 lands at position 0.
    if (input.total + n > capacity)
    {
        RestartCollection();
    }
    // A block beyond the prepared storage keeps its first samples only.
    const int stored = std::min(n, std::max(capacity - input.total, 0));
    const int start = input.total;
    for (int i = 0; i < channels; ++i)
    {
        CDynamicAudioStream& stream = GetStream(input, i);
        // Stays within the storage measured above, so the audio thread does not allocate here.
        stream.SetLength(start + stored);
        // Written directly because SetSilent would zero the whole buffer on a change, including
        // the samples collected earlier.
        stream.silent = false;
        CAudioStream& view = m_channelViews->items[i];
        view.samples = stream.samples.GetData();
        view.offset = start;
        view.length = stored;
        view.increment = 1;
        view.silent = false;
    }
    CopyAudioStreams(*context.inputs, *m_channelViews, stored);
    if (context.midiInput != nullptr)
    {
        for (int e = 0; e < context.midiInput->GetCount(); ++e)
        {
            MIDI::CMIDIEvent event(*context.midiInput->GetAt(e));
            // Events on samples that were not stored are left out. The others are shifted to
            // collection time: an event at 10 in a block that starts at 512 is kept at 522.
            if (event.time < stored)
            {
                event.time += start;
                input.midi.SendEvent(event);
            }
        }
    }
    input.total = start + stored;
}

bool CFilterBackgroundUpdater::AdvanceSamples(int n)
{
    if (n < 1)
    {
        return false;
    }
    // Added before the lock is tried, so a busy lock delays the count but does not lose it.
    m_skippedWaiting += n;
    if (!m_inputLock.TryLock())
    {
        return true;
    }
    TriedLock held{m_inputLock};
    HandOverSkipped();
    HandOverUpdateRequest();
    return true;
}

void CFilterBackgroundUpdater::HandOverSkipped()
{
    // Silence counts as earlier while nothing is collected, else as later. After 1024 collected
    // samples, a skip of 300 goes to skippedAfter, and the next block then restarts the
    // collection.
    AudioSnapshot& input = m_inputAudio;
    (input.total == 0 ? input.skippedBefore : input.skippedAfter) += m_skippedWaiting;
    m_skippedWaiting = 0;
}

void CFilterBackgroundUpdater::RestartCollection()
{
    AudioSnapshot& input = m_inputAudio;
    input.total = 0;
    input.midi.Clear();
    // With no audio left between them the two counts merge: 100 before and 300 after become 400
    // and 0.
    input.skippedBefore += input.skippedAfter;
    input.skippedAfter = 0;
}

bool CFilterBackgroundUpdater::TryQueueDeferred(void* object, DeferredCallback callback)
{
    if (m_deferred.size() >= m_deferred.capacity())
    {
        return false;
    }
    m_deferred.push_back({object, callback});
    return true;
}

void CFilterBackgroundUpdater::QueueDeferred(void* object, DeferredCallback callback)
{
    m_deferred.push_back({object, callback});
}

void CFilterBackgroundUpdater::RunDeferredCallbacks()
{
    std::vector<DeferredEntry> running;
    {
        Core::CScopedLock held(m_outputLock);
        // Copied rather than swapped out, because clear keeps the capacity that TryQueueDeferred
        // depends on. The callbacks run later without the lock, so they may queue entries
        // themselves.
        running.assign(m_deferred.begin(), m_deferred.end());
        m_deferred.clear();
    }
    for (const DeferredEntry& entry : running)
    {
        if (entry.callback != nullptr)
        {
            entry.callback(entry.object);
        }
    }
}

void CFilterBackgroundUpdater::TakeInputs(int minimum)
{
    const int m = std::max(minimum, 0);
    Core::CScopedLock held(m_inputLock);
    m_workingProperties = m_inputProperties;
    m_workingPending = m_pendingMark.exchange(false);
    m_inputProperties.ClearDirty();
    m_inputChanged.store(false);
    // Emptying both sets also frees the slots whose occupation makes RetireReplacedValues and
    // RetirePendingValue refuse.
    m_replaced.ReleaseValues();
    m_retired.ReleaseValues();

    AudioSnapshot& input = m_inputAudio;
    AudioSnapshot& working = m_workingAudio;
    // Reset before the early return, so a run that finds too little audio sees an empty snapshot
    // and not the previous one again.
    working.total = 0;
    working.skippedBefore = 0;
    working.skippedAfter = 0;
    working.midi.Clear();
    // The collected audio stays for a later run, while the properties and the mark above are taken
    // regardless. A minimum of 0 passes even with nothing collected, so skipped counts still get
    // through.
    if (input.total < m)
    {
        return;
    }
    working.skippedBefore = input.skippedBefore;
    input.skippedBefore = 0;
    const int channels = GetChannelCount(input);
    const int taken = m == 0 ? input.total : m;
    working.streams.GetElements().SetSize(channels, true);
    for (int i = 0; i < channels; ++i)
    {
        CDynamicAudioStream& source = GetStream(input, i);
        CDynamicAudioStream& target = GetStream(working, i);
        target.SetLength(taken);
        std::memcpy(target.samples.GetData(), source.samples.GetData(), sizeof(float) * taken);
        target.silent = false;
    }
    working.discontinuity = input.discontinuity;
    working.midi = input.midi;
    working.total = taken;
    // With 1500 samples collected and a minimum of 600, 600 are taken and 900 kept. Silence
    // skipped later then stays on the input side, behind those 900.
    const int kept = m == 0 ? 0 : input.total - m;
    // Silence skipped after the collected audio follows the take that ends it.
    if (kept == 0)
    {
        working.skippedAfter = input.skippedAfter;
        input.skippedAfter = 0;
    }
    if (m == 0)
    {
        input.midi.Clear();
        input.total = 0;
        return;
    }
    for (int i = 0; kept > 0 && i < channels; ++i)
    {
        float* samples = GetStream(input, i).samples.GetData();
        // The ranges overlap whenever more is kept than taken, which memcpy does not allow.
        std::memmove(samples, samples + m, sizeof(float) * kept);
    }
    input.midi.ConsumeEventsBefore(m);
    input.total = kept;
}
} // namespace Orvik::Audio::DSP
