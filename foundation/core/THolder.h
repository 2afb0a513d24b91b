#pragma once

#include <utility>

namespace Orvik::Core
{
// Base class that owns one T by value. Placed first among the bases of a
// class, the held object is built before the other bases and destroyed after
// them, so the class can hand it to those bases at construction. Tag tells
// apart two holders of the same type in one class.
template <class T, int Tag = 0> class THolder
{
public:
    THolder() = default;
    THolder(const THolder&) = default;
    THolder& operator=(const THolder&) = default;

    // Builds the held object from the arguments.
    template <class... Args>
    explicit THolder(std::in_place_t, Args&&... args) : m_held(std::forward<Args>(args)...)
    {
    }

    T& GetHeld() { return m_held; }
    const T& GetHeld() const { return m_held; }

protected:
    T m_held;
};
} // namespace Orvik::Core
