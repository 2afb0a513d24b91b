#pragma once

#include "foundation/containers/IConstValueIterator.h"

#include <functional>
#include <utility>

namespace Orvik::Containers
{
// A value iterator over a standard container (not owned), such as a map or a
// set: for each element it yields what the converter makes of it. The
// converter is called as converter(element) and returns a V. Done until Reset.
template <class V, class Container, class Converter = std::identity>
class TStdConstValueIterator : public virtual IConstValueIterator<V>
{
public:
    explicit TStdConstValueIterator(const Container& container, Converter converter = Converter())
        : m_container(container), m_position(container.end()), m_converter(std::move(converter))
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

    V GetValue() const override { return m_converter(*m_position); }

private:
    const Container& m_container;
    typename Container::const_iterator m_position;
    Converter m_converter;
};
} // namespace Orvik::Containers
