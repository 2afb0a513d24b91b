/*
 * Keeps a set of named text attributes in a hash map whose keys and values are heap copies owned
 * by the object. Insertion duplicates both strings, and removal, clearing and destruction free
 * them. Construction from another set and assignment go through CopyFrom, which reads the source
 * only through its interface and stores each pair with SetAttribute. Name and value iterators walk
 * the map in the same order, which is what lets the two be paired again.
 */
#include "foundation/containers/CNamedAttributes.h"

#include "foundation/core/TextUtilities.h"

#include <cstring>
#include <memory>

namespace Orvik::Containers
{
namespace
{
constexpr std::size_t kInitialBuckets = 16;

// Walks the names (or the values) of the map in its own order.
template <class Iterator, bool Names> class CAttributeIterator : public IConstValueIterator<const char*>
{
public:
    // Holds iterators into the map, so it must not outlive the map, and adding a name may rehash
    // and invalidate it.
    CAttributeIterator(Iterator begin, Iterator end) : m_begin(begin), m_end(end), m_current(end) {}

    bool IsDone() const override { return m_current == m_end; }
    void End() override { m_current = m_end; }
    void Reset() override { m_current = m_begin; }
    void Next() override
    {
        // Stepping past the end of a map is undefined, so further calls simply stay at the end.
        if (m_current != m_end)
        {
            ++m_current;
        }
    }
    const char* GetValue() const override
    {
        if (m_current == m_end)
        {
            return nullptr;
        }
        if constexpr (Names)
        {
            return m_current->first;
        }
        else
        {
            return m_current->second;
        }
    }

private:
    Iterator m_begin;
    Iterator m_end;
    Iterator m_current;
};

template <bool Names, class Map> IConstValueIterator<const char*>* NewIterator(const Map& map)
{
    return new CAttributeIterator<typename Map::const_iterator, Names>(map.cbegin(), map.cend());
}
} // namespace

CNamedAttributes::CNamedAttributes() : m_attributes(kInitialBuckets)
{
    // With at least 16 buckets and one entry allowed for each, the first 16 names cause no rehash.
    m_attributes.max_load_factor(1.0f);
}

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes* other) : CNamedAttributes()
{
    if (other != nullptr)
    {
        CopyFrom(*other);
    }
}

CNamedAttributes::CNamedAttributes(const CNamedAttributes& other) : CNamedAttributes()
{
    // Duplicates the strings; sharing the pointers would make both destructors free them.
    CopyFrom(other);
}

CNamedAttributes::~CNamedAttributes()
{
    Clear();
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other)
{
    return *this = static_cast<const IConstNamedAttributes*>(&other);
}

CNamedAttributes& CNamedAttributes::operator=(const IConstNamedAttributes& other)
{
    return *this = &other;
}

CNamedAttributes& CNamedAttributes::operator=(const IConstNamedAttributes* other)
{
    // Has to come before Clear, which would otherwise empty the source before it is copied.
    if (other == static_cast<const IConstNamedAttributes*>(this))
    {
        return *this;
    }
    Clear();
    if (other != nullptr)
    {
        CopyFrom(*other);
    }
    return *this;
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other)
{
    // The iterators are new objects that the caller must delete. Names and values are matched by
    // position alone, so the source must list both in one order; the shorter list ends the copy.
    // Existing attributes are not cleared here.
    std::unique_ptr<IConstValueIterator<const char*>> names(other.GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(other.GetValues());
    for (names->Reset(), values->Reset(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        SetAttribute(names->GetValue(), values->GetValue());
    }
}

const char* CNamedAttributes::GetValue(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_attributes.find(name);
    // The pointer still belongs to the map and may dangle once the attribute is changed or
    // removed.
    return found != m_attributes.end() ? found->second : nullptr;
}

IConstValueIterator<const char*>* CNamedAttributes::GetNames() const
{
    return NewIterator<true>(m_attributes);
}

IConstValueIterator<const char*>* CNamedAttributes::GetValues() const
{
    return NewIterator<false>(m_attributes);
}

void CNamedAttributes::SetAttribute(const char* name, const char* value)
{
    if (CoreUtilities::IsNullOrEmpty(name))
    {
        return;
    }
    const auto found = m_attributes.find(name);
    if (found != m_attributes.end())
    {
        // The same text again keeps its copy: sets copied from one another
        // are often given back the values they already hold.
        if (found->second == nullptr || value == nullptr || std::strcmp(found->second, value) != 0)
        {
            CoreUtilities::SetOwnedString(&found->second, value);
        }
        return;
    }
    // The name is known to be absent here, so emplace takes over both copies.
    m_attributes.emplace(CoreUtilities::DuplicateString(name), CoreUtilities::DuplicateString(value));
}

void CNamedAttributes::RemoveAttribute(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
    {
        return;
    }
    // Both pointers are saved before erase destroys the entry, and freed only afterwards, so the
    // map never holds a freed key.
    const char* storedName = found->first;
    char* storedValue = found->second;
    m_attributes.erase(found);
    delete[] storedName;
    delete[] storedValue;
}

void CNamedAttributes::Clear()
{
    // The keys dangle from here until the map is cleared, so no lookup may come in between.
    for (auto& [name, value] : m_attributes)
    {
        delete[] name;
        delete[] value;
    }
    m_attributes.clear();
}

int CNamedAttributes::GetCount() const
{
    return static_cast<int>(m_attributes.size());
}
} // namespace Orvik::Containers
