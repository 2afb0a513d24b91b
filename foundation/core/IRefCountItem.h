#pragma once

namespace Orvik::Core
{
// A reference-counted holder of one value. The creator holds the first
// reference; the Release that brings the count to 0 deletes the holder and
// the value it owns. T is a pointer or a C string; the reference form is below.
template <class T>
class IRefCountItem
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // A hint only: it is no test for exclusive access.
    virtual int GetRefCount() const = 0;
    virtual T Get() const = 0;
    virtual ~IRefCountItem() = default;

    operator T() const { return Get(); }
    T operator->() const { return Get(); }
};

// The holder of an object handed out by reference.
template <class X>
class IRefCountItem<X&>
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual int GetRefCount() const = 0;
    virtual X& Get() const = 0;
    virtual ~IRefCountItem() = default;

    operator X&() const { return Get(); }
    X* operator->() const { return &Get(); }
    X& operator*() const { return Get(); }
};
} // namespace Orvik::Core
