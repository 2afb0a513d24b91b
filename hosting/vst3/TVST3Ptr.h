#pragma once

#include "hosting/vst3/abi/FUnknown.h"

#include <utility>

namespace Orvik::Audio::VST3Host
{
// Holds one reference to an interface and releases it when dropped.
template <class I> class TVST3Ptr
{
public:
    TVST3Ptr() = default;
    // Takes over a reference the caller owns.
    static TVST3Ptr Adopt(I* object)
    {
        TVST3Ptr pointer;
        pointer.m_object = object;
        return pointer;
    }
    // Takes a reference of its own on a borrowed object.
    static TVST3Ptr Share(I* object)
    {
        if (object)
            object->addRef();
        return Adopt(object);
    }
    TVST3Ptr(const TVST3Ptr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->addRef();
    }
    TVST3Ptr(TVST3Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    TVST3Ptr& operator=(TVST3Ptr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~TVST3Ptr() { Reset(); }

    void Reset()
    {
        if (I* object = std::exchange(m_object, nullptr))
            object->release();
    }
    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    I& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Gives the reference up without releasing it.
    I* Detach() { return std::exchange(m_object, nullptr); }
    // The out-parameter of a call that hands out a reference.
    void** Out()
    {
        Reset();
        return reinterpret_cast<void**>(&m_object);
    }

private:
    I* m_object = nullptr;
};
} // namespace Orvik::Audio::VST3Host
