#pragma once

#include "foundation/containers/IConstVector.h"

namespace Orvik::Containers
{
// A read-only view of a sequence of C elements (an Array<C> or any source with
// GetCount and operator[]) as IConstVector<I>, without copying: element i of
// the view is the source's element start + i, converted to I by Converter.
// The count is the limit when one is set (not negative), else the source's
// count minus the start. The source is not owned.
template <class C, class I, class Source, class Converter>
class TConstVectorAdapter : public virtual IConstVector<I>
{
public:
    explicit TConstVectorAdapter(const Source& source, int start = 0, int count = -1)
        : m_source(&source), m_start(start), m_count(count)
    {
    }

    int GetCount() const override { return m_count >= 0 ? m_count : m_source->GetCount() - m_start; }
    const I* GetAt(int index) const override { return Converter::Convert(&(*m_source)[m_start + index]); }

    int GetStart() const { return m_start; }
    void SetStart(int start) { m_start = start; }
    // -1 shows every element from the start on.
    int GetLimit() const { return m_count; }
    void SetLimit(int count) { m_count = count; }

private:
    const Source* m_source;
    int m_start;
    int m_count;
};
} // namespace Orvik::Containers
