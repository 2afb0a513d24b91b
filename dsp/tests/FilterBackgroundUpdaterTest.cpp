/*
 * Tests the updater that carries filter properties, audio, MIDI and update requests from the audio
 * thread to a background task, and replaced objects back for deletion. The audio side offers input
 * under the input lock and keeps what it could not hand over; TakeInputs then moves the collected
 * input into the working state that the task reads. Results go the other way under the output
 * lock, with a deferred queue for what they replace. Two tests run both sides concurrently; the
 * others step them in turn, so each outcome is fixed. Reference counts, deletion threads and
 * allocation counts show that the audio side neither frees nor allocates.
 */
#include "dsp/CFilterBackgroundUpdater.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "foundation/core/CCharString.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/MTRefCountItem.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

using StringHolder = Orvik::Core::MTRefCountItem<const char*, Orvik::Core::CCharString>;

// Holds a lock on a thread of its own for as long as it lives, so that the
// calling thread's tries fail even though the lock is recursive.
class CLockHeldElsewhere
{
public:
    // The constructor returns only once the other thread reports that it owns the lock, so a try
    // made right afterwards is sure to fail.
    explicit CLockHeldElsewhere(Orvik::Core::ILock& lock)
        : m_thread(
              [this, &lock]
              {
                  lock.Lock();
                  m_locked.set_value();
                  m_release.get_future().wait();
                  lock.Unlock();
              })
    {
        m_locked.get_future().wait();
    }
    // Joining after the release means the lock is free again when the scope ends, so the next call
    // in a test can count on getting it.
    ~CLockHeldElsewhere()
    {
        m_release.set_value();
        m_thread.join();
    }

private:
    // The promises are declared before the thread because members are built in order and the
    // thread uses both as soon as it starts.
    std::promise<void> m_locked;
    std::promise<void> m_release;
    std::thread m_thread;
};

// Builds a change to one parameter. Resize has to come first, as it creates the slots for the
// filter's parameters. The dirty flag is what makes the slot count in a merge; the other slots
// keep their defaults unflagged.
CFilterProperties MakeChange(const CSpyFilter& filter, int param, double value)
{
    CFilterProperties change;
    change.Resize(filter);
    change.GetParamsValues().SetAt(param, value);
    change.GetDirtyFlags(kFilterParams).GetAt(param)->SetDirty();
    return change;
}

// The properties take a reference of their own to the text, so the caller's reference stays the
// caller's to release.
void SetString(CFilterProperties& properties, StringHolder& text)
{
    properties.GetStrings().SetAt(0, text);
    properties.GetDirtyFlags(kFilterStrings).GetAt(0)->SetDirty();
}

bool IsParamFlagged(const IConstFilterProperties& properties, int i)
{
    return properties.GetDirtyFlags(kFilterParams).GetAt(i)->IsDirty();
}

TEST(FilterBackgroundUpdater, ChangesFindingTheInputLockBusyAreHandedOverLaterAndMerged)
{
    CSpyFilter filter;
    CFilterBackgroundUpdater updater;
    updater.Resize(filter);
    {
        CLockHeldElsewhere held(updater.GetInputLock());
        EXPECT_FALSE(updater.SetInputProperties(MakeChange(filter, 0, 5.0)));
        EXPECT_FALSE(updater.SetInputProperties(MakeChange(filter, 1, 7.0)));
        // Merging goes slot by slot and by flag: 6 replaces the 5 kept for parameter 0, while the
        // 7 kept for parameter 1 survives, because this change does not flag that slot.
        EXPECT_FALSE(updater.SetInputProperties(MakeChange(filter, 0, 6.0)));
        EXPECT_TRUE(updater.HasPendingChanges());
        EXPECT_FALSE(updater.HandOverInputs());
    }
    // The first call passes the kept changes on, and the second has nothing left to pass. Changes
    // still count as pending after that, until the task takes them.
    EXPECT_TRUE(updater.HandOverInputs());
    EXPECT_FALSE(updater.HandOverInputs());
    EXPECT_TRUE(updater.HasPendingChanges());

    updater.TakeInputs(0);
    // A reference to the updater's own working state, so the checks after the second take read the
    // new contents through it.
    const CFilterProperties& working = updater.GetWorkingProperties();
    EXPECT_EQ(working.GetParamsValues().GetAt(0), 6.0);
    EXPECT_EQ(working.GetParamsValues().GetAt(1), 7.0);
    EXPECT_TRUE(IsParamFlagged(working, 0));
    EXPECT_TRUE(IsParamFlagged(working, 1));
    EXPECT_FALSE(updater.HasPendingChanges());

    // A later run sees the values again, without flags.
    EXPECT_TRUE(updater.ScheduleUpdate());
    updater.TakeInputs(0);
    EXPECT_EQ(working.GetParamsValues().GetAt(0), 6.0);
    EXPECT_FALSE(working.IsDirty());
}

TEST(FilterBackgroundUpdater, ScheduledUpdatesCollapseUntilTheNextTake)
{
    CFilterBackgroundUpdater updater;
    EXPECT_TRUE(updater.ScheduleUpdate());
    // One request is already waiting, so this one is absorbed and returns false. After a take the
    // next request counts as new again.
    EXPECT_FALSE(updater.ScheduleUpdate());
    updater.TakeInputs(0);
    EXPECT_TRUE(updater.GetWorkingPendingMark());
    EXPECT_TRUE(updater.ScheduleUpdate());
    updater.TakeInputs(0);
    // The take before this one used up the second request, so this take finds none and clears the
    // mark.
    updater.TakeInputs(0);
    EXPECT_FALSE(updater.GetWorkingPendingMark());
}

TEST(FilterBackgroundUpdater, ReplacedValuesAreReleasedByTheTaskNotByTheHandOver)
{
    CSpyFilter filter;
    CFilterBackgroundUpdater updater;
    updater.Resize(filter);
    auto* one = new StringHolder("one");
    auto* two = new StringHolder("two");
    CFilterProperties change;
    change.Resize(filter);
    SetString(change, *one);
    ASSERT_TRUE(updater.SetInputProperties(change));
    updater.TakeInputs(0);
    updater.ReleaseWorkingValues();
    change.ReleaseValues();
    // One reference is the test's own and one is the updater's input state; the working copy and
    // the change have both given theirs up.
    EXPECT_EQ(one->GetRefCount(), 2);

    SetString(change, *two);
    ASSERT_TRUE(updater.SetInputProperties(change));
    // The updater still holds "one": the audio thread dropped no last reference.
    EXPECT_EQ(one->GetRefCount(), 2);

    // A second replacement before the task ran waits for it.
    auto* three = new StringHolder("three");
    // The change now refers to "three", which leaves "two" with the test's reference and the
    // updater's, hence the count of 2 below.
    SetString(change, *three);
    EXPECT_FALSE(updater.SetInputProperties(change));
    EXPECT_EQ(two->GetRefCount(), 2);
    EXPECT_EQ(one->GetRefCount(), 2);

    updater.TakeInputs(0);
    // The take emptied the retired slot, so only the test's reference is left. That also frees the
    // slot for "two", and the hand-over of "three" can succeed.
    EXPECT_EQ(one->GetRefCount(), 1);
    EXPECT_STREQ(updater.GetWorkingProperties().GetStrings().GetAt(0).Get(), "two");
    EXPECT_TRUE(updater.HandOverInputs());
    updater.TakeInputs(0);
    EXPECT_STREQ(updater.GetWorkingProperties().GetStrings().GetAt(0).Get(), "three");
    change.ReleaseValues();
    one->Release();
    two->Release();
    three->Release();
}

// A string value that records the thread that deleted it.
class CTracedString : public StringHolder
{
public:
    CTracedString(const char* text, std::atomic<std::thread::id>& deleter)
        : StringHolder(text), m_deleter(deleter)
    {
    }

protected:
    // Stores the id of the deleting thread. A default id in the slot therefore means that the
    // value is still alive.
    ~CTracedString() override { m_deleter.store(std::this_thread::get_id()); }

private:
    std::atomic<std::thread::id>& m_deleter;
};

TEST(FilterBackgroundUpdater, AKeptValueReplacedBeforeItsHandOverIsReleasedByTheTask)
{
    // Outlives the updater, which releases the last value it holds.
    std::atomic<std::thread::id> deleted[5];
    CSpyFilter filter;
    CFilterBackgroundUpdater updater;
    updater.Resize(filter);
    CFilterProperties owner;
    owner.Resize(filter);
    // Puts string i into the owner and offers it to the updater. The creator's reference is
    // released at once, so as soon as the owner moves on to the next string, the updater may hold
    // the last reference to the old one.
    const auto set = [&](int i)
    {
        auto* value = new CTracedString(std::to_string(i).c_str(), deleted[i]);
        SetString(owner, *value);
        value->Release();
        const bool handed = updater.SetInputProperties(owner);
        // Clears the flag after the offer, so the updater cannot rely on the owner repeating a
        // value that it refused.
        owner.ClearDirty();
        return handed;
    };
    ASSERT_TRUE(set(0));
    ASSERT_TRUE(set(1));
    // "1" waits for the task, so "2" and then "3" are kept; the owner has moved on.
    ASSERT_FALSE(set(2));
    // "3" takes the place of the kept "2". The owner no longer refers to "2", so dropping it here
    // would delete it on the calling thread; it has to be retired instead.
    ASSERT_FALSE(set(3));
    EXPECT_EQ(deleted[2].load(), std::thread::id());
    // The retired slot holds "2": "3" stays kept and "4" is missed, not lost.
    ASSERT_FALSE(set(4));
    EXPECT_EQ(deleted[3].load(), std::thread::id());

    // The task runs on a thread of its own and tells which one.
    const auto runTask = [&]
    {
        // Written by the task thread and read after the join, which makes the plain variable
        // sufficient.
        std::thread::id id;
        std::thread task(
            [&]
            {
                id = std::this_thread::get_id();
                updater.TakeInputs(0);
            });
        task.join();
        return id;
    };
    const std::thread::id first = runTask();
    // "0" was replaced in the input and "2" among the kept values. Both were waiting in retired
    // slots, and the first run deletes both.
    EXPECT_EQ(deleted[0].load(), first);
    EXPECT_EQ(deleted[2].load(), first);
    // The owner has no dirty flags left, yet the call succeeds and the next run sees "4": the
    // updater remembers that it missed the slot and reads the current value from the properties it
    // is given.
    EXPECT_TRUE(updater.SetInputProperties(owner));
    // Still a default id, so the match after the second run cannot come from the first one, even
    // if the system reuses a thread id.
    EXPECT_EQ(deleted[3].load(), std::thread::id());
    EXPECT_EQ(deleted[1].load(), std::thread::id());
    const std::thread::id second = runTask();
    EXPECT_EQ(deleted[1].load(), second);
    EXPECT_EQ(deleted[3].load(), second);
    EXPECT_STREQ(updater.GetWorkingProperties().GetStrings().GetAt(0).Get(), "4");
    owner.ReleaseValues();
}

// Set on the audio thread while it is inside the updater.
thread_local bool t_insideUpdater = false;

// A string value that counts deletions made inside the updater's audio-thread calls.
class CWatchedString : public StringHolder
{
public:
    CWatchedString(const char* text, std::atomic<int>& deletedInside)
        : StringHolder(text), m_deletedInside(deletedInside)
    {
    }

protected:
    ~CWatchedString() override
    {
        // The flag is thread-local, so a deletion on the task's thread sees its own flag, which
        // stays false, and is not counted.
        if (t_insideUpdater)
        {
            m_deletedInside.fetch_add(1);
        }
    }

private:
    std::atomic<int>& m_deletedInside;
};

TEST(FilterBackgroundUpdater, ValuesReplacedWhileTheTaskRunsAreNeverReleasedOnTheAudioThread)
{
    // Declared first so that it outlives the updater and the owner, whose strings refer to it.
    std::atomic<int> deletedInside{0};
    CSpyFilter filter;
    CFilterBackgroundUpdater updater;
    updater.Resize(filter);
    std::atomic<bool> done{false};
    std::thread task(
        [&]
        {
            // Short pauses between takes let the 2000 replacements meet the task at many different
            // points of a run.
            while (!done.load())
            {
                updater.TakeInputs(0);
                updater.ReleaseWorkingValues();
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    CFilterProperties owner;
    owner.Resize(filter);
    // Raises the flag around the updater call only. The owner may itself drop a last reference in
    // SetString, and that deletion must not count against the updater.
    const auto call = [&](auto&& body)
    {
        t_insideUpdater = true;
        body();
        t_insideUpdater = false;
    };
    for (int i = 0; i < 2000; ++i)
    {
        auto* value = new CWatchedString(std::to_string(i).c_str(), deletedInside);
        SetString(owner, *value);
        value->Release();
        call([&] { updater.SetInputProperties(owner); });
        owner.ClearDirty();
    }
    done.store(true);
    task.join();
    // The last value arrives once the task has emptied the retired slots.
    for (int run = 0; run < 3; ++run)
    {
        // The task thread is gone, so this thread plays both sides. A refused value needs a take
        // to free the slots before the next offer can succeed, hence several rounds.
        call([&] { updater.SetInputProperties(owner); });
        updater.TakeInputs(0);
        if (!updater.HasPendingChanges())
        {
            break;
        }
    }
    EXPECT_FALSE(updater.HasPendingChanges());
    EXPECT_STREQ(updater.GetWorkingProperties().GetStrings().GetAt(0).Get(), "1999");
    EXPECT_EQ(deletedInside.load(), 0);
    owner.ReleaseValues();
}

// Blocks of 2 channels whose samples count on from start; one note-on per
// block at time 10.
struct CBlock
{
    CBlock(int n, float start) : buffers(2, n)
    {
        // The second channel is the negative of the first, so swapped channels or a wrong offset
        // change the values that the tests compare.
        for (int k = 0; k < n; ++k)
        {
            buffers.Samples(0)[k] = start + static_cast<float>(k);
            buffers.Samples(1)[k] = -(start + static_cast<float>(k));
        }
        Orvik::Audio::MIDI::CMIDIEvent event;
        event.data[0] = 0x90;
        event.time = 10.0;
        midi.SendEvent(event);
        // The negative limit does not hide the note at time 10; the whole buffer is selected.
        midi.SelectEventsBefore(-1.0);
        // The context points into this object's own members, so a block must not be copied and has
        // to live until AddAudio returns. A temporary block is enough for one call, since the
        // tests read the samples back from the updater's snapshot.
        context.inputs = &buffers.Streams();
        context.samples = n;
        context.midiInput = &midi.GetEvents();
    }

    CStreamBuffers buffers;
    Orvik::Audio::MIDI::CBufferMIDITarget midi{4};
    ProcessContext context;
};

TEST(FilterBackgroundUpdater, TakingAWindowKeepsTheRestForTheNextRun)
{
    constexpr int m = 64;
    CFilterBackgroundUpdater updater;
    updater.SetupAudio(2, m, 4);
    CBlock first(m, 0.0f), second(m, 64.0f), third(m, 128.0f);
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            EXPECT_TRUE(updater.AddAudio(first.context));
            EXPECT_TRUE(updater.AddAudio(second.context));
            EXPECT_TRUE(updater.AddAudio(third.context));
        });
    EXPECT_EQ(allocations, 0u);

    const CFilterBackgroundUpdater::AudioSnapshot& working = updater.GetWorkingAudio();
    for (int run = 0; run < 3; ++run)
    {
        // Takes exactly 64 of the collected samples and leaves the rest. The runs start at samples
        // 0, 64 and 128, and in run 1 the second channel ends at -(64 + 63) = -127.
        updater.TakeInputs(m);
        ASSERT_EQ(working.total, m);
        ASSERT_EQ(working.streams.GetAt(0)->GetLength(), m);
        EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], static_cast<float>(run * m));
        EXPECT_EQ(working.streams.GetAt(1)->GetConstSamples()[m - 1], -static_cast<float>(run * m + m - 1));
        // The window's own note lies at 10; the later ones were moved back with the audio.
        Orvik::Audio::MIDI::CBufferMIDITarget events(working.midi);
        // Selecting is done on a copy, as the snapshot is read-only here.
        events.SelectEventsBefore(-1.0);
        ASSERT_GE(events.GetEvents().GetCount(), 1);
        // The second block's note was collected at 64 + 10 = 74. Taking the first window moved it
        // back by 64, so it is at 10 again.
        EXPECT_EQ(events.GetEvents().GetAt(0)->GetTime(), 10.0);
    }
    // Nothing is left after three windows, and a take that cannot fill its window gives no audio.
    updater.TakeInputs(m);
    EXPECT_EQ(working.total, 0);
}

TEST(FilterBackgroundUpdater, ABlockDroppedOnABusyLockRestartsTheCollection)
{
    constexpr int n = 32;
    CFilterBackgroundUpdater updater;
    updater.SetupAudio(2, n, 4);
    CBlock first(n, 0.0f), dropped(n, 100.0f), after(n, 200.0f);
    EXPECT_TRUE(updater.AddAudio(first.context));
    {
        CLockHeldElsewhere held(updater.GetInputLock());
        // The refused block leaves a gap, so joining the first block to the next would fake
        // continuous audio. The collection therefore starts over with the next block, at 200, and
        // the first block's note goes too.
        EXPECT_FALSE(updater.AddAudio(dropped.context));
    }
    EXPECT_TRUE(updater.AddAudio(after.context));
    updater.TakeInputs(0);
    const CFilterBackgroundUpdater::AudioSnapshot& working = updater.GetWorkingAudio();
    ASSERT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 200.0f);
    EXPECT_EQ(working.midi.GetCount(), 1);

    // Past the capacity of 4 blocks the collection restarts with the new block.
    for (int i = 0; i < 5; ++i)
    {
        // Blocks 0 to 3 fill the four places. Block 4, starting at 4000, does not fit and starts
        // the collection anew, leaving 32 samples.
        EXPECT_TRUE(updater.AddAudio(CBlock(n, 1000.0f * static_cast<float>(i)).context));
    }
    updater.TakeInputs(0);
    EXPECT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 4000.0f);
}

// A run that sees a request takes no audio collected before it; a request
// that found the input lock busy is made by the next call, still in order.
TEST(FilterBackgroundUpdater, AnUpdateRequestDropsTheAudioCollectedBeforeIt)
{
    constexpr int n = 32;
    CFilterBackgroundUpdater updater;
    updater.SetupAudio(2, n, 4);
    const CFilterBackgroundUpdater::AudioSnapshot& working = updater.GetWorkingAudio();
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 100.0f).context));
    EXPECT_TRUE(updater.AdvanceSamples(n));
    EXPECT_TRUE(updater.ScheduleUpdate());
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 200.0f).context));
    updater.TakeInputs(0);
    EXPECT_TRUE(updater.GetWorkingPendingMark());
    // The block at 100 was dropped by the request, but the 32 skipped samples are still reported.
    // The dropped audio does not count as skipped, or this would be 64.
    EXPECT_EQ(working.skippedBefore, n);
    ASSERT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 200.0f);

    EXPECT_TRUE(updater.AddAudio(CBlock(n, 300.0f).context));
    {
        CLockHeldElsewhere held(updater.GetInputLock());
        // True means that the request was accepted, not that the task can see it yet. It is kept
        // without allocating, and a second one before the hand-over is absorbed.
        EXPECT_EQ(CAllocationCounter::CountDuring([&] { EXPECT_TRUE(updater.ScheduleUpdate()); }), 0u);
        EXPECT_FALSE(updater.ScheduleUpdate());
    }
    // Taken before the request was made: the audio belongs to this run.
    updater.TakeInputs(0);
    EXPECT_FALSE(updater.GetWorkingPendingMark());
    ASSERT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 300.0f);

    // This call first makes the kept request and then adds its block, so the block at 400 lies
    // after the request.
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 400.0f).context));
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 500.0f).context));
    {
        CLockHeldElsewhere held(updater.GetInputLock());
        // A request is already waiting to be taken, but this one still moves the cut: the blocks
        // at 400 and 500 now lie before it, and only the one at 600 remains.
        updater.ScheduleUpdate();
    }
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 600.0f).context));
    updater.TakeInputs(0);
    EXPECT_TRUE(updater.GetWorkingPendingMark());
    ASSERT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 600.0f);
}

// Skipped samples are never collected; a take reports how many came before
// and after its audio, and audio after a skip restarts the collection.
TEST(FilterBackgroundUpdater, SkippedSamplesAreTakenInOrderWithTheCollectedAudio)
{
    constexpr int n = 32;
    struct Step
    {
        float block; // a block starting with this value, or a skip when negative
        int skipped;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int minimum;
        std::int64_t before;
        int total;
        float first;
        std::int64_t after;
        // Skipped samples the next full take reports.
        std::int64_t left = 0;
    };
    // Only skips count, not dropped audio. In the third case the skips of 32 and 64 give 96 before
    // the block at 400, though the dropped block at 300 lay between them. In the last case the
    // window of 33 exceeds the 32 collected samples, so that take gives nothing and the next one
    // reports the skip.
    const Case cases[] = {
        {"audio then skips", {{100.0f, 0}, {-1.0f, n}, {-1.0f, 2 * n}}, 0, 0, n, 100.0f, 3 * n},
        {"skip, audio, skip", {{-1.0f, n}, {200.0f, 0}, {-1.0f, 2 * n}}, 0, n, n, 200.0f, 2 * n},
        {"audio after a skip drops the audio before it",
         {{-1.0f, n}, {300.0f, 0}, {-1.0f, 2 * n}, {400.0f, 0}},
         0,
         3 * n,
         n,
         400.0f,
         0},
        {"a window that ends the audio takes the skip after it",
         {{-1.0f, n}, {500.0f, 0}, {-1.0f, n}},
         n,
         n,
         n,
         500.0f,
         n},
        {"a window short of the audio leaves the skip", {{600.0f, 0}, {-1.0f, n}}, n + 1, 0, 0, 0.0f, 0, n},
    };
    for (const Case& c : cases)
    {
        CFilterBackgroundUpdater updater;
        updater.SetupAudio(2, n, 4);
        // Advancing by nothing is not a change, so no run is called for.
        EXPECT_FALSE(updater.AdvanceSamples(0));
        for (const Step& step : c.steps)
        {
            if (step.block < 0.0f)
            {
                EXPECT_TRUE(updater.AdvanceSamples(step.skipped));
            }
            else
            {
                EXPECT_TRUE(updater.AddAudio(CBlock(n, step.block).context));
            }
        }
        updater.TakeInputs(c.minimum);
        const CFilterBackgroundUpdater::AudioSnapshot& working = updater.GetWorkingAudio();
        EXPECT_EQ(working.skippedBefore, c.before) << c.name;
        ASSERT_EQ(working.total, c.total) << c.name;
        // The first sample is read only if the take gave audio; the last case expects none.
        if (c.total > 0)
        {
            EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], c.first) << c.name;
        }
        EXPECT_EQ(working.skippedAfter, c.after) << c.name;
        updater.TakeInputs(0);
        // The sum is compared because the cases do not say on which side of the audio the leftover
        // skip falls.
        EXPECT_EQ(working.skippedBefore + working.skippedAfter, c.left) << c.name;
    }
}

// A skip that finds the input lock busy is handed over by the next call, in
// its place between the blocks.
TEST(FilterBackgroundUpdater, ASkipOnABusyLockKeepsItsPlace)
{
    constexpr int n = 32;
    CFilterBackgroundUpdater updater;
    updater.SetupAudio(2, n, 4);
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 100.0f).context));
    {
        CLockHeldElsewhere held(updater.GetInputLock());
        // The skip of 160 samples is accepted although the lock is busy; it is kept without
        // allocating.
        EXPECT_EQ(CAllocationCounter::CountDuring([&] { EXPECT_TRUE(updater.AdvanceSamples(5 * n)); }), 0u);
    }
    // Hands over the kept skip before its own block. Audio after a skip restarts the collection,
    // so the block at 100 is dropped and the skip is reported before the one at 200.
    EXPECT_TRUE(updater.AddAudio(CBlock(n, 200.0f).context));
    updater.TakeInputs(0);
    const CFilterBackgroundUpdater::AudioSnapshot& working = updater.GetWorkingAudio();
    EXPECT_EQ(working.skippedBefore, 5 * n);
    ASSERT_EQ(working.total, n);
    EXPECT_EQ(working.streams.GetAt(0)->GetConstSamples()[0], 200.0f);
    EXPECT_EQ(working.skippedAfter, 0);
}

TEST(FilterBackgroundUpdater, MIDIBufferKeepsItsFixedCapacity)
{
    constexpr int n = 16;
    const int capacity = CFilterBackgroundUpdater::kMIDIEventCapacity;
    // Ten more events than the updater can hold, all in one block.
    Orvik::Audio::MIDI::CBufferMIDITarget flood(capacity + 10);
    Orvik::Audio::MIDI::CMIDIEvent event;
    for (int i = 0; i < capacity + 10; ++i)
    {
        flood.SendEvent(event);
    }
    flood.SelectEventsBefore(-1.0);
    CStreamBuffers buffers(1, n);
    ProcessContext context;
    context.inputs = &buffers.Streams();
    context.samples = n;
    context.midiInput = &flood.GetEvents();

    CFilterBackgroundUpdater updater;
    updater.SetupAudio(1, n, 2);
    EXPECT_EQ(CAllocationCounter::CountDuring([&] { updater.AddAudio(context); }), 0u);
    updater.TakeInputs(0);
    // The excess events are dropped instead of growing the buffer on the audio side.
    EXPECT_EQ(updater.GetWorkingAudio().midi.GetCount(), capacity);
}

TEST(FilterBackgroundUpdater, DeferredQueueRunsInOrderAndNeverGrowsOnTheAudioSide)
{
    struct CCalls
    {
        CFilterBackgroundUpdater* updater = nullptr;
        std::vector<int> order;
    };
    // Static because the callbacks are lambdas without captures and reach the updater and the
    // record only this way. The assignment after it resets what an earlier run in the same process
    // left.
    static CCalls calls;
    calls = CCalls{};
    CFilterBackgroundUpdater updater;
    calls.updater = &updater;
    static int ids[3] = {0, 1, 2};
    auto record = [](void* object) { calls.order.push_back(*static_cast<int*>(object)); };
    auto requeue = [](void* object)
    {
        calls.order.push_back(*static_cast<int*>(object));
        // Queueing happens under the output lock, also from inside a callback, so a callback must
        // be able to take that lock.
        Orvik::Core::CScopedLock held(calls.updater->GetOutputLock());
        calls.updater->QueueDeferred(&ids[2],
                                     [](void* again) { calls.order.push_back(*static_cast<int*>(again)); });
    };

    updater.RunDeferredCallbacks();
    EXPECT_TRUE(calls.order.empty());

    updater.ReserveDeferred(2);
    EXPECT_TRUE(updater.TryQueueDeferred(&ids[0], record));
    EXPECT_TRUE(updater.TryQueueDeferred(&ids[1], requeue));
    // Both reserved places are taken, so the try is refused instead of growing the queue.
    EXPECT_FALSE(updater.TryQueueDeferred(&ids[0], record));
    // Reserving less than is queued drops no entry and adds no room.
    updater.ReserveDeferred(1);
    EXPECT_EQ(updater.GetDeferredCount(), 2);
    EXPECT_FALSE(updater.TryQueueDeferred(&ids[0], record));

    updater.RunDeferredCallbacks();
    // The entry queued by the second callback is not run in the same pass; it waits for the next
    // one, so a callback that queues again cannot keep a pass going for ever.
    EXPECT_EQ(calls.order, (std::vector<int>{0, 1}));
    EXPECT_EQ(updater.GetDeferredCount(), 1);
    updater.RunDeferredCallbacks();
    EXPECT_EQ(calls.order, (std::vector<int>{0, 1, 2}));
}

// A filter's rebuild protocol: the task builds a result from the input
// values and leaves it pending; the audio thread swaps it in at a block
// boundary and queues the replaced one for deletion by a later run.
class CRebuildingOwner : public Orvik::Core::ICommand
{
public:
    // Each result points back to its owner because Delete gets only a plain pointer and has to
    // reach the owner's counters.
    struct CResult
    {
        double value;
        CRebuildingOwner* owner;
    };

    // The updater is sized and has room for one replaced result before the task is registered, so
    // a run finds it ready.
    explicit CRebuildingOwner(const CSpyFilter& filter)
    {
        m_updater.Resize(filter);
        m_updater.ReserveDeferred(1);
        m_updater.RegisterTask(*this);
    }
    // The task is released first, because Execute uses the queue and the pending result that are
    // cleaned up here. The last two results are deleted directly and do not enter the counters.
    ~CRebuildingOwner() override
    {
        m_updater.ReleaseTask();
        m_updater.RunDeferredCallbacks();
        delete m_active;
        delete m_pending;
    }

    void Execute() override
    {
        m_updater.TakeInputs(0);
        // The result is built before the output lock is taken. The lock then covers only the
        // exchange of pointers, which keeps the audio thread's tries from failing for long.
        auto* result = new CResult{m_updater.GetWorkingProperties().GetParamsValues().GetAt(0), this};
        m_updater.ReleaseWorkingValues();
        {
            Orvik::Core::CScopedLock held(m_updater.GetOutputLock());
            // A pending result that the audio thread never picked up is replaced by the newer one
            // and queued, or it would leak.
            if (m_pending != nullptr)
            {
                m_updater.QueueDeferred(m_pending, &Delete);
            }
            m_pending = result;
        }
        // Runs after the lock is released and on the task's thread, so deleting neither blocks the
        // output lock nor falls to the audio thread.
        m_updater.RunDeferredCallbacks();
    }

    // One block on the audio thread.
    void Block(const CFilterProperties* change)
    {
        // A block without a change still has to offer what an earlier busy lock kept back.
        bool start = change != nullptr ? m_updater.SetInputProperties(*change) : m_updater.HandOverInputs();
        if (m_updater.GetOutputLock().TryLock())
        {
            // The tests run in this order so that a place in the queue is used only if there is
            // something to swap. If the queue is full, both results stay where they are and a
            // later block tries again.
            if (m_pending != nullptr &&
                (m_active == nullptr || m_updater.TryQueueDeferred(m_active, &Delete)))
            {
                m_active = m_pending;
                m_pending = nullptr;
                // The swap asks for another run, since only a run empties the queue and deletes
                // the replaced result.
                start = true;
            }
            m_updater.GetOutputLock().Unlock();
        }
        if (start)
        {
            m_updater.StartTask();
        }
    }

    // The changes carry the values 1 to 40, so -1 cannot be mistaken for a result.
    double ActiveValue() const { return m_active != nullptr ? m_active->value : -1.0; }
    bool HasPendingChanges() const { return m_updater.HasPendingChanges(); }
    CFilterBackgroundUpdater& Updater() { return m_updater; }

    std::atomic<std::thread::id> audioThread{};
    std::atomic<int> deleted{0};
    std::atomic<int> deletedOnAudioThread{0};

private:
    static void Delete(void* object)
    {
        auto* result = static_cast<CResult*>(object);
        // The owner is read from the result before the result is deleted.
        CRebuildingOwner& owner = *result->owner;
        owner.deleted.fetch_add(1);
        if (std::this_thread::get_id() == owner.audioThread.load())
        {
            owner.deletedOnAudioThread.fetch_add(1);
        }
        delete result;
    }

    CFilterBackgroundUpdater m_updater;
    // Only Block changes the active result while the owner is in use, so it needs no lock. The
    // pending one is shared with Execute, and both sides exchange it under the output lock.
    CResult* m_active = nullptr;
    CResult* m_pending = nullptr;
};

TEST(FilterBackgroundUpdater, ResultsSwapAtBlockBoundariesWhileTheTestHoldsTheLocks)
{
    CSpyFilter filter;
    CRebuildingOwner owner(filter);
    constexpr int kChanges = 40;
    // Built in advance, so that the audio thread only reads them.
    std::vector<CFilterProperties> changes;
    for (int i = 0; i < kChanges; ++i)
    {
        changes.push_back(MakeChange(filter, 0, static_cast<double>(i + 1)));
    }

    std::atomic<bool> done{false};
    std::size_t allocations = 0;
    std::thread audio(
        [&]
        {
            // Stored before the first block, so that Delete can recognise this thread from the
            // start.
            owner.audioThread.store(std::this_thread::get_id());
            // Bounds the loop, so a lost change ends in a failed check below instead of a hang.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            for (int block = 0; std::chrono::steady_clock::now() < deadline; ++block)
            {
                // Every third block brings a change and the other two bring none. Block 6, for
                // example, gives changes[2] with the value 3, and from block 120 on the list is
                // used up.
                const int change = block / 3;
                const CFilterProperties* given =
                    block % 3 == 0 && change < kChanges ? &changes[change] : nullptr;
                allocations += CAllocationCounter::CountDuring([&] { owner.Block(given); });
                // Stops once every change has been given, none is pending and the last value, 40,
                // is active.
                if (change >= kChanges && !owner.HasPendingChanges() && owner.ActiveValue() == kChanges)
                {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            done.store(true);
        });
    // Holds each lock in turn for about 2 ms. With 200 microseconds between blocks that can cover
    // up to about ten of them, so both the hand-over and the swap meet a busy lock.
    while (!done.load())
    {
        {
            CLockHeldElsewhere input(owner.Updater().GetInputLock());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        {
            CLockHeldElsewhere output(owner.Updater().GetOutputLock());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    audio.join();

    EXPECT_EQ(owner.ActiveValue(), static_cast<double>(kChanges));
    EXPECT_EQ(allocations, 0u);
    // Without any deletion the next check would pass for nothing.
    EXPECT_GT(owner.deleted.load(), 0);
    EXPECT_EQ(owner.deletedOnAudioThread.load(), 0);
}
} // namespace
