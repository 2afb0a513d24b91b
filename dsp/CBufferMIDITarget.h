#pragma once

#include "dsp/CMIDIEvent.h"
#include "dsp/IMIDITarget.h"

#include "foundation/containers/TConstVectorAdapter.h"
#include "foundation/containers/TVectorAdapter.h"
#include "foundation/core/Array.h"
#include "foundation/core/ILock.h"
#include "foundation/core/TIdentityConverter.h"

namespace Orvik::Audio::MIDI
{
// A target that collects events so that its owner reads them block by block
// in time order. Every slot up to the capacity is constructed in advance, so
// that sending within the capacity only copies event fields (nothing is
// allocated on the audio thread). A full buffer drops further events unless
// it is growable.
//
// The block cycle of an owner: at preparation Clear and SelectEventsBefore(-1)
// and raise the capacity to the worst case; each block send the events, call
// SelectEventsBefore(block length), read GetEvents, then
// ConsumeEventsBefore(block length) so that later events keep their position
// relative to the next block.
class CBufferMIDITarget : public virtual IMIDITarget
{
public:
    using Events = Core::Array<CMIDIEvent>;
    using ReadView = Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, Events,
                                                     Core::TIdentityConverter<IConstMIDIEvent, CMIDIEvent>>;
    using WriteView = Containers::TVectorAdapter<CMIDIEvent, IMIDIEvent, Events,
                                                 Core::TIdentityConverter<IMIDIEvent, CMIDIEvent>>;

    explicit CBufferMIDITarget(int capacity = 0);
    // Copies as the assignment does; the copy has no lock.
    CBufferMIDITarget(const CBufferMIDITarget& other);
    // Copies growable, sorted and the events; the lock and the views stay.
    CBufferMIDITarget& operator=(const CBufferMIDITarget& other);

    // Under the lock when one is set.
    bool SendEvent(const IConstMIDIEvent& event) override;
    // Keeps the first events of the list that fit; true when all did.
    bool SendEvents(const Containers::IConstVector<IConstMIDIEvent>& events) override;

    // Empties the buffer; the capacity stays.
    void Clear();
    // Sorts when needed and limits the read view to the events before time:
    // returns the time of the first event at or after it, or, when none
    // reaches it, the last event's time (0 when empty) with every event
    // shown. A negative time (or NaN) shows every event and returns 0.
    double SelectEventsBefore(double time);
    // Sorts when needed, removes the events before time and moves the others
    // that much earlier. The read view's limit is left as it is.
    void ConsumeEventsBefore(double time);
    // The events chosen by the last SelectEventsBefore.
    const Containers::IConstVector<IConstMIDIEvent>& GetEvents() const { return m_readView; }
    Containers::IVector<IMIDIEvent>& GetWritableEvents() { return m_writeView; }

    // Raises (or lowers) the number of events held without allocating later.
    void SetCapacity(int capacity);
    int GetCapacity() const { return m_events.GetCapacity(); }
    int GetCount() const { return m_events.GetCount(); }
    bool IsSorted() const { return m_sorted; }
    // Taken around each send; null (the default) for none.
    void SetLock(Core::ILock* lock) { m_lock = lock; }

    // Appends may grow the array beyond its capacity.
    bool growable = false;

private:
    // Appends one event; false when full and not growable.
    bool Append(const IConstMIDIEvent& event);
    void SortIfNeeded();

    Events m_events;
    bool m_sorted = true;
    ReadView m_readView;
    WriteView m_writeView;
    Core::ILock* m_lock = nullptr;
};
} // namespace Orvik::Audio::MIDI
