/*
 * Checks a buffer that collects MIDI events and hands them out block by block. Events are sent in
 * any order, SelectEventsBefore sorts them and sets what GetEvents shows, and ConsumeEventsBefore
 * then drops the finished block and shifts the rest to the start of the next. The tests also cover
 * full buffers, assignment, sending from two threads under a lock, and a block cycle without
 * allocations.
 */
#include "dsp/CBufferMIDITarget.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Audio::MIDI;
using Orvik::TestSupport::CAllocationCounter;

// The status byte doubles as a label: tests give events of equal time different statuses to see
// which was sent first.
CMIDIEvent Note(double time, unsigned char status = 0x90, unsigned char key = 60)
{
    CMIDIEvent event;
    event.data[0] = status;
    event.data[1] = key;
    event.time = time;
    return event;
}

// The times and status bytes that a read view shows.
std::vector<std::pair<double, int>> Shown(const Orvik::Containers::IConstVector<IConstMIDIEvent>& events)
{
    std::vector<std::pair<double, int>> shown;
    for (int i = 0; i < events.GetCount(); ++i)
    {
        shown.emplace_back(events.GetAt(i)->GetTime(), events.GetAt(i)->GetData()[0]);
    }
    return shown;
}

// A list of events given by value.
class CEventList : public Orvik::Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CEventList(std::vector<CMIDIEvent> events) : m_events(std::move(events)) {}
    int GetCount() const override { return static_cast<int>(m_events.size()); }
    // The pointer refers into this list, so it is valid only while the list lives, and the index
    // must lie below GetCount.
    const IConstMIDIEvent* GetAt(int index) const override { return &m_events[index]; }

private:
    std::vector<CMIDIEvent> m_events;
};

class CMutexLock : public Orvik::Core::ILock
{
public:
    void Lock() override
    {
        m_mutex.lock();
        // Counted while the mutex is held, so concurrent senders cannot corrupt the counter.
        ++locks;
    }
    void Unlock() override { m_mutex.unlock(); }
    int locks = 0;

private:
    std::mutex m_mutex;
};

TEST(BufferMIDITarget, ReadsEventsInTimeOrderKeepingTheSendingOrderOfEqualTimes)
{
    CBufferMIDITarget target(8);
    target.SendEvent(Note(5));
    target.SendEvent(Note(2, 0x90));
    target.SendEvent(Note(2, 0x80));
    // Sending 2 after 5 merely marks the buffer as unsorted; the sorting waits for the selection
    // below.
    EXPECT_FALSE(target.IsSorted());
    EXPECT_EQ(target.SelectEventsBefore(10), 5);
    EXPECT_TRUE(target.IsSorted());
    EXPECT_EQ(Shown(target.GetEvents()),
              (std::vector<std::pair<double, int>>{{2, 0x90}, {2, 0x80}, {5, 0x90}}));
}

TEST(BufferMIDITarget, SelectsTheEventsOfABlockAndCarriesTheRestIntoTheNext)
{
    CBufferMIDITarget target(8);
    target.SendEvent(Note(700));
    target.SendEvent(Note(3));
    // The result is the time of the first event left out, here 700. When none is left out, it is
    // the time of the last event, as in the later calls that return 188.
    EXPECT_EQ(target.SelectEventsBefore(512), 700);
    EXPECT_EQ(Shown(target.GetEvents()), (std::vector<std::pair<double, int>>{{3, 0x90}}));
    target.ConsumeEventsBefore(512);
    EXPECT_EQ(target.GetCount(), 1);
    // Consuming the block removed the event at 3 and moved the other from 700 to 700 - 512 = 188,
    // its place in the next block.
    EXPECT_EQ(target.SelectEventsBefore(512), 188);
    EXPECT_EQ(Shown(target.GetEvents()), (std::vector<std::pair<double, int>>{{188, 0x90}}));
    target.SendEvent(Note(100));
    EXPECT_EQ(target.SelectEventsBefore(512), 188);
    EXPECT_EQ(Shown(target.GetEvents()), (std::vector<std::pair<double, int>>{{100, 0x90}, {188, 0x90}}));
    target.ConsumeEventsBefore(512);
    EXPECT_EQ(target.GetCount(), 0);
    EXPECT_EQ(target.SelectEventsBefore(512), 0);
}

TEST(BufferMIDITarget, ANegativeTimeShowsEveryEvent)
{
    CBufferMIDITarget target(4);
    EXPECT_EQ(target.SelectEventsBefore(7), 0);
    target.SendEvent(Note(9));
    target.SendEvent(Note(1));
    EXPECT_EQ(target.SelectEventsBefore(-1), 0);
    EXPECT_EQ(target.GetEvents().GetCount(), 2);
    EXPECT_EQ(target.SelectEventsBefore(0.5), 1);
    // Each selection replaces the one before it. Both events lie at or after 0.5, so nothing is
    // shown, although a moment ago both were.
    EXPECT_EQ(target.GetEvents().GetCount(), 0);
    target.Clear();
    EXPECT_EQ(target.SelectEventsBefore(5), 0);
    EXPECT_EQ(target.GetEvents().GetCount(), 0);
}

TEST(BufferMIDITarget, ABoundedBufferKeepsTheEventsThatFitAndReportsTheRest)
{
    CBufferMIDITarget target(2);
    EXPECT_TRUE(target.SendEvent(Note(1)));
    // One place is left, so the event at 2 is stored and the others are refused. A false result
    // therefore does not mean that nothing was taken.
    EXPECT_FALSE(target.SendEvents(CEventList({Note(2), Note(3), Note(4)})));
    EXPECT_EQ(target.GetCount(), 2);
    target.SelectEventsBefore(-1);
    EXPECT_EQ(target.GetEvents().GetAt(1)->GetTime(), 2);
    EXPECT_FALSE(target.SendEvent(Note(5)));

    CBufferMIDITarget closed(0);
    EXPECT_FALSE(closed.SendEvent(Note(1)));
    EXPECT_EQ(closed.GetCount(), 0);

    CBufferMIDITarget growable(1);
    growable.growable = true;
    EXPECT_TRUE(growable.SendEvents(CEventList({Note(2), Note(3), Note(4)})));
    EXPECT_EQ(growable.GetCount(), 3);
}

TEST(BufferMIDITarget, AssignmentCopiesTheEventsButNotTheLock)
{
    CMutexLock lock;
    CBufferMIDITarget source(4);
    source.SendEvent(Note(3));
    source.SendEvent(Note(1));
    CBufferMIDITarget copy(4);
    // Set before the assignment, so that copying the source's lock would lose it. The count of 1
    // after the next send shows that it stayed in use.
    copy.SetLock(&lock);
    copy = source;
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_FALSE(copy.IsSorted());
    copy.SendEvent(Note(2));
    EXPECT_EQ(lock.locks, 1);
    copy.SelectEventsBefore(-1);
    EXPECT_EQ(Shown(copy.GetEvents()),
              (std::vector<std::pair<double, int>>{{1, 0x90}, {2, 0x90}, {3, 0x90}}));
    EXPECT_EQ(source.GetCount(), 2);
}

TEST(BufferMIDITarget, TwoThreadsSendUnderTheLockWithoutLosingEvents)
{
    CMutexLock lock;
    // Exactly room for both threads' 1000 events, so a lost event shows up in the count.
    CBufferMIDITarget target(2000);
    target.SetLock(&lock);
    const auto send = [&](double offset)
    {
        for (int i = 0; i < 1000; ++i)
        {
            target.SendEvent(Note(offset + i));
        }
    };
    // Offsets of 0.25 and 0.5 interleave the two threads' times without ties, so the sorted result
    // has to merge both sequences.
    std::thread other(send, 0.25);
    send(0.5);
    other.join();
    EXPECT_EQ(target.GetCount(), 2000);
    target.SelectEventsBefore(-1);
    for (int i = 1; i < 2000; ++i)
    {
        EXPECT_LE(target.GetEvents().GetAt(i - 1)->GetTime(), target.GetEvents().GetAt(i)->GetTime());
    }
}

TEST(BufferMIDITarget, ABlockCycleWithinTheCapacityAllocatesNothing)
{
    CBufferMIDITarget target(256);
    // One clear and one selection run before the measurement, and the incoming list is built
    // outside it too, so only the repeated cycle is counted.
    target.Clear();
    target.SelectEventsBefore(-1);
    const CEventList incoming({Note(300), Note(12), Note(12, 0x80), Note(511.5)});
    int read = 0;
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 100; ++block)
            {
                target.SendEvents(incoming);
                target.SendEvent(Note(block));
                target.SelectEventsBefore(256);
                read += target.GetEvents().GetCount();
                // The events at 300 and 511.5 move to 44 and 255.5 and are read in the next block.
                // At most seven are pending at once, far below the capacity of 256.
                target.ConsumeEventsBefore(256);
            }
        });
    EXPECT_EQ(allocations, 0u);
    // Guards against a cycle that allocates nothing simply because it never shows an event.
    EXPECT_GT(read, 0);
}
} // namespace
