#pragma once

#include "foundation/containers/IIterator.h"

#include <type_traits>

namespace Orvik::Containers
{
// An iterator over a standard container (not owned) whose elements are T
// objects or pointers to T; it gives them mutable. Done until Reset.
template <class T, class Container>
class TStdIterator : public virtual IIterator<T>
{
public:
    explicit TStdIterator(Container& container) : m_container(container), m_position(container.end()) {}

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

    const T* GetValue() const override { return Current(); }
    T* GetValue() override { return Current(); }

private:
    T* Current() const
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

    Container& m_container;
    typename Container::iterator m_position;
};
} // namespace Orvik::Containers
