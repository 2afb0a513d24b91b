#pragma once

namespace Orvik::Core
{
// A borrowed pointer kept as a value: it never owns, copies or deletes what it
// points to. Value vectors of borrowed objects store it (a null one is an
// empty slot).
template <class T> class WrappedPtr
{
public:
    WrappedPtr() = default;
    WrappedPtr(T* pointer) : m_pointer(pointer) {}

    T* Get() const { return m_pointer; }

private:
    T* m_pointer = nullptr;
};
} // namespace Orvik::Core
