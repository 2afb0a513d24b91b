/*
 * Collects MIDI events in one array and hands them out in time order, block by block. Sends append
 * under the optional lock and only mark the array unsorted; the sort waits until
 * SelectEventsBefore or ConsumeEventsBefore needs the order. The read and write views look at that
 * same array, so selecting moves only a limit, while consuming removes events. Select and read a
 * block before consuming it with the same time, or its events are gone unread.
 */
#include "dsp/CBufferMIDITarget.h"

#include "dsp/SortMIDIEventsByTime.h"

#include "foundation/core/CScopedLock.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Orvik::Audio::MIDI
{
namespace
{
// Holds the lock for a scope when there is one.
class COptionalLock
{
public:
    explicit COptionalLock(Core::ILock* lock)
    {
        if (lock != nullptr)
        {
            m_lock.emplace(*lock);
        }
    }

private:
    std::optional<Core::CScopedLock> m_lock;
};
} // namespace

CBufferMIDITarget::CBufferMIDITarget(int capacity) : m_readView(m_events), m_writeView(m_events)
{
    m_events.SetCapacity(capacity);
}

CBufferMIDITarget::CBufferMIDITarget(const CBufferMIDITarget& other)
    : IMIDITarget(), m_readView(m_events), m_writeView(m_events)
{
    *this = other;
}

CBufferMIDITarget& CBufferMIDITarget::operator=(const CBufferMIDITarget& other)
{
    if (this == &other)
    {
        return *this;
    }
    growable = other.growable;
    m_sorted = other.m_sorted;
    const int count = other.m_events.GetCount();
    if (count > m_events.GetCapacity())
    {
        m_events.SetCapacity(count);
    }
    m_events.SetCount(count);
    std::copy_n(other.m_events.GetData(), count, m_events.GetData());
    m_events.SetCounted(other.m_events.IsCounted());
    return *this;
}

void CBufferMIDITarget::SetCapacity(int capacity)
{
    m_events.SetCapacity(capacity);
}

bool CBufferMIDITarget::Append(const IConstMIDIEvent& event)
{
    const int count = m_events.GetCount();
    if (count >= m_events.GetCapacity())
    {
        if (!growable)
        {
            return false;
        }
        // Doubling keeps repeated growth rare, and the floor of 16 gets an empty buffer started,
        // since 2 * 0 stays 0. A full buffer of 10 grows to 20.
        m_events.SetCapacity(std::max(2 * count, 16));
    }
    m_events.SetCount(count + 1);
    m_events[count] = CMIDIEvent(event);
    m_sorted = false;
    return true;
}

bool CBufferMIDITarget::SendEvent(const IConstMIDIEvent& event)
{
    const COptionalLock lock(m_lock);
    return Append(event);
}

// One lock spans the whole list, which is why Append takes none itself. With capacity 4 and 3
// events held, a list of 3 stores its first event and returns false; a null entry ends the loop as
// well.
bool CBufferMIDITarget::SendEvents(const Containers::IConstVector<IConstMIDIEvent>& events)
{
    const COptionalLock lock(m_lock);
    const int total = m_events.GetCount() + events.GetCount();
    bool all = true;
    for (int i = 0; i < events.GetCount(); ++i)
    {
        const IConstMIDIEvent* event = events.GetAt(i);
        if (event == nullptr || !Append(*event))
        {
            all = false;
            break;
        }
    }
    return all && (growable || total <= m_events.GetCapacity());
}

void CBufferMIDITarget::Clear()
{
    m_events.SetCount(0);
    m_sorted = true;
}

void CBufferMIDITarget::SortIfNeeded()
{
    if (!m_sorted && m_events.GetCount() != 0)
    {
        SortMIDIEventsByTime(m_events.GetData(), m_events.GetCount());
    }
    m_sorted = true;
}

double CBufferMIDITarget::SelectEventsBefore(double time)
{
    SortIfNeeded();
    m_readView.SetLimit(-1);
    // Written as a negation so that NaN, which fails every ordered comparison, takes this branch
    // too.
    if (!(time >= 0))
    {
        return 0;
    }
    const int count = m_events.GetCount();
    for (int i = 0; i < count; ++i)
    {
        if (m_events[i].time >= time)
        {
            m_readView.SetLimit(i);
            return m_events[i].time;
        }
    }
    return count > 0 ? m_events[count - 1].time : 0;
}

// Splits at the same point as the selection: with time 256, events at 100, 256 and 300 leave two,
// now at 0 and 44.
void CBufferMIDITarget::ConsumeEventsBefore(double time)
{
    SortIfNeeded();
    const int count = m_events.GetCount();
    int consumed = 0;
    while (consumed < count && m_events[consumed].time < time)
    {
        ++consumed;
    }
    CMIDIEvent* events = m_events.GetData();
    std::copy(events + consumed, events + count, events);
    m_events.SetCount(count - consumed);
    for (int i = 0; i < count - consumed; ++i)
    {
        events[i].time -= time;
    }
}
} // namespace Orvik::Audio::MIDI
