#pragma once

#include "foundation/containers/IConstValueIterator.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Orvik::Containers
{
// Joins value iterators (owned) into one: every value of the first part, then
// of the second, and so on. Parts may be empty; done until Reset.
template <class V, class Part = IConstValueIterator<V>>
class TConstValueIteratorStdMux : public virtual IConstValueIterator<V>
{
public:
    explicit TConstValueIteratorStdMux(std::vector<std::unique_ptr<Part>> parts)
        : m_parts(std::move(parts)), m_current(m_parts.size())
    {
        End();
    }

    bool IsDone() const override { return m_current >= m_parts.size(); }

    void End() override
    {
        for (const auto& part : m_parts)
        {
            part->End();
        }
        m_current = m_parts.size();
    }

    void Reset() override
    {
        m_current = 0;
        if (!m_parts.empty())
        {
            m_parts.front()->Reset();
        }
        SkipFinishedParts();
    }

    void Next() override
    {
        if (IsDone())
        {
            return;
        }
        m_parts[m_current]->Next();
        SkipFinishedParts();
    }

    V GetValue() const override { return m_parts[m_current]->GetValue(); }

private:
    // Moves on to the next part while the current one is exhausted.
    void SkipFinishedParts()
    {
        while (m_current < m_parts.size() && m_parts[m_current]->IsDone())
        {
            if (++m_current < m_parts.size())
            {
                m_parts[m_current]->Reset();
            }
        }
    }

    std::vector<std::unique_ptr<Part>> m_parts;
    std::size_t m_current;
};
} // namespace Orvik::Containers
