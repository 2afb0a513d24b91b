#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace Orvik::CoreUtilities
{
// A collection of a fixed number of individually created C objects, shown
// through their interface I as Iface (IVector<I> or IConstVector<I>). The
// collection owns and deletes them.
template <class C, class I, class Iface>
class TCollection : public virtual Iface
{
public:
    // n objects, each a copy of source[i], or default-constructed without a source.
    TCollection(int n, const C* source)
    {
        n = std::max(n, 0);
        m_objects.reserve(n);
        for (int i = 0; i < n; ++i)
        {
            m_objects.push_back(source != nullptr ? std::make_unique<C>(source[i]) : std::make_unique<C>());
        }
    }
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    // These implement Iface; the mutable GetAt overrides only when Iface is
    // IVector<I>, which is why none of them is marked override.
    int GetCount() const { return static_cast<int>(m_objects.size()); }
    const I* GetAt(int index) const { return m_objects[index].get(); }
    I* GetAt(int index) { return m_objects[index].get(); }

private:
    std::vector<std::unique_ptr<C>> m_objects;
};
} // namespace Orvik::CoreUtilities
