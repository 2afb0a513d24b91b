#pragma once

#include "foundation/containers/IConstIterator.h"

#include <type_traits>

namespace Orvik::Containers
{
// A read-only iterator over a standard container (not owned) whose elements
// are T objects or pointers to T. Done until Reset.
template <class T, class Container>
class TStdConstIterator : public virtual IConstIterator<T>
{
public:
    explicit TStdConstIterator(const Container& container)
        : m_container(container), m_position(container.end())
    {
    }

    bool IsDone() const override { return m_position == m_container.end(); }
    void End() override { m_position = m_container.end(); }
    void Reset() override { m_position = m_container.begin(); }

    void Next() override
    {
        if (m_position != m_container.end())
        {
            ++m_position;
        }
    }

    const T* GetValue() const override
    {
        if constexpr (std::is_pointer_v<typename Container::value_type>)
        {
            return *m_position;
        }
        else
        {
            return &*m_position;
        }
    }

private:
    const Container& m_container;
    typename Container::const_iterator m_position;
};
} // namespace Orvik::Containers
