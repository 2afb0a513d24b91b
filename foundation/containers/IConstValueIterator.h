#pragma once

namespace Orvik::Containers
{
// Forward iterator over values. A new iterator is done until Reset; the
// protocol is Reset, then GetValue and Next while not IsDone.
template <class V>
class IConstValueIterator
{
public:
    virtual bool IsDone() const = 0;
    // Makes the iterator done.
    virtual void End() = 0;
    virtual void Reset() = 0;
    virtual void Next() = 0;
    virtual V GetValue() const = 0;
    virtual ~IConstValueIterator() = default;
};
} // namespace Orvik::Containers
