#pragma once

#include "foundation/containers/IConstValueVector.h"

#include <vector>

namespace Orvik::Audio::DSP
{
// A growable list of borrowed objects shown as references: the aggregate's
// view of its members' output objects. Every slot is set before it is read.
template <class I> class TBorrowedValueVector : public virtual Containers::IConstValueVector<const I&>
{
public:
    int GetCount() const override { return static_cast<int>(m_pointers.size()); }
    const I& GetAt(int index) const override { return *m_pointers[static_cast<std::size_t>(index)]; }

    void Append(const I* object) { m_pointers.push_back(object); }
    void Set(int index, const I* object) { m_pointers[static_cast<std::size_t>(index)] = object; }

private:
    std::vector<const I*> m_pointers;
};
} // namespace Orvik::Audio::DSP
