#pragma once

#include "foundation/containers/IConstVector.h"

namespace Orvik::Containers
{
// A read-only vector that shows two vectors (not owned) one after the other:
// an index below the first one's count reaches the first, any other the
// second at the index minus that count.
template <class I, class Vector = IConstVector<I>> class TConstVectorMux : public virtual Vector
{
public:
    TConstVectorMux(const Vector& first, const Vector& second) : m_first(first), m_second(second) {}

    int GetCount() const override { return m_first.GetCount() + m_second.GetCount(); }
    const I* GetAt(int index) const override
    {
        const int split = m_first.GetCount();
        return index < split ? m_first.GetAt(index) : m_second.GetAt(index - split);
    }

private:
    const Vector& m_first;
    const Vector& m_second;
};
} // namespace Orvik::Containers
