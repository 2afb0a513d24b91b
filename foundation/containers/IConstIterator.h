#pragma once

namespace Orvik::Containers
{
// Forward iterator over objects, with the protocol of IConstValueIterator;
// GetValue gives the current object, read-only.
template <class T>
class IConstIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void End() = 0;
    virtual void Reset() = 0;
    virtual void Next() = 0;
    virtual const T* GetValue() const = 0;
    virtual ~IConstIterator() = default;
};
} // namespace Orvik::Containers
