#pragma once

namespace Orvik::Runtime
{
class CDynamicObjectsDictionary;

// A watch over one object of a dynamic objects dictionary: OnRemoved runs
// once, when an entry of that object leaves the dictionary, and the hook is
// off from then on. The dictionary keeps the hooks of each object in a ring
// of their own, so a removal reaches only the hooks of the object removed and
// a hook leaves in constant time. One thread at a time, like the dictionary.
class CRemovalHook
{
public:
    CRemovalHook() = default;
    CRemovalHook(const CRemovalHook&) = delete;
    CRemovalHook& operator=(const CRemovalHook&) = delete;
    virtual ~CRemovalHook() { Unhook(); }

    bool IsHooked() const { return m_next != this; }
    // Leaves the ring; nothing when off.
    void Unhook()
    {
        m_previous->m_next = m_next;
        m_next->m_previous = m_previous;
        m_previous = this;
        m_next = this;
    }

protected:
    virtual void OnRemoved() = 0;

private:
    friend class CDynamicObjectsDictionary;

    CRemovalHook* m_previous = this;
    CRemovalHook* m_next = this;
};
} // namespace Orvik::Runtime
