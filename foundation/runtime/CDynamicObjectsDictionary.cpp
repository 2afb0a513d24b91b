#include "foundation/runtime/CDynamicObjectsDictionary.h"

#include "foundation/containers/TStdConstValueIterator.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Orvik::Runtime
{
// Walks the objects of the entries in the map's order.
class CDynamicObjectsDictionary::CObjectsIterator final : public virtual Containers::IIterator<IDynamicObject>
{
public:
    explicit CObjectsIterator(const Map& entries) : m_entries(entries), m_position(entries.end()) {}

    bool IsDone() const override { return m_position == m_entries.end(); }
    void End() override { m_position = m_entries.end(); }
    void Reset() override { m_position = m_entries.begin(); }

    void Next() override
    {
        if (m_position != m_entries.end())
        {
            ++m_position;
        }
    }

    const IDynamicObject* GetValue() const override { return m_position->second->Get(); }
    IDynamicObject* GetValue() override { return m_position->second->Get(); }

private:
    const Map& m_entries;
    Map::const_iterator m_position;
};

struct CDynamicObjectsDictionary::CNameOfEntry
{
    const char* operator()(const Map::value_type& entry) const { return entry.first; }
};

CDynamicObjectsDictionary::CDynamicObjectsDictionary() : m_entries(16)
{
    m_entries.max_load_factor(1.0f);
}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    Clear();
    // Entries that listeners added while the dictionary was being cleared go
    // without an announcement: nobody may use the dictionary any more.
    for (const auto& [name, record] : m_entries)
    {
        delete record;
        delete[] name;
    }
}

IDynamicObject* CDynamicObjectsDictionary::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : found->second->Get();
}

Containers::IIterator<IDynamicObject>* CDynamicObjectsDictionary::GetObjects() const
{
    return new CObjectsIterator(m_entries);
}

Containers::IConstIterator<IDynamicObject>* CDynamicObjectsDictionary::GetConstObjects() const
{
    return new CObjectsIterator(m_entries);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::GetNames() const
{
    return new Containers::TStdConstValueIterator<const char*, Map, CNameOfEntry>(m_entries);
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>&
CDynamicObjectsDictionary::GetAddedEventProvider() const
{
    return m_added;
}

Core::TIArgEventProvider<IConstDynamicObjectsDictionary::Entry&>&
CDynamicObjectsDictionary::GetRemovedEventProvider() const
{
    return m_removed;
}

void CDynamicObjectsDictionary::Clear()
{
    // Every entry leaves the map before the first announcement, so listeners
    // that change the dictionary meanwhile meet neither half-removed entries
    // nor freed names, and what they add stays in the map untouched.
    std::vector<std::pair<const char*, Record*>> taken(m_entries.begin(), m_entries.end());
    m_entries.clear();
    for (const auto& [name, record] : taken)
    {
        Retire(name, record);
    }
}

bool CDynamicObjectsDictionary::Add(const char* name, IDynamicObject* object, bool owned)
{
    auto* record = new Record(object, owned);
    if (name == nullptr)
    {
        delete record;
        return false;
    }
    const std::size_t size = std::strlen(name) + 1;
    char* copy = new char[size];
    std::memcpy(copy, name, size);
    if (!m_entries.emplace(copy, record).second)
    {
        delete[] copy;
        delete record;
        return false;
    }
    Entry entry{copy, object};
    m_added.Notify(entry);
    return true;
}

void CDynamicObjectsDictionary::Remove(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    const auto found = m_entries.find(name);
    if (found == m_entries.end())
    {
        return;
    }
    const auto [storedName, record] = *found;
    m_entries.erase(found);
    Retire(storedName, record);
}

IDynamicObject* CDynamicObjectsDictionary::Take(const char* name, bool& owned)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const auto found = m_entries.find(name);
    if (found == m_entries.end())
    {
        return nullptr;
    }
    const auto [storedName, record] = *found;
    m_entries.erase(found);
    IDynamicObject* object = record->Get();
    owned = record->IsOwned();
    // The object goes to the caller: the record must not delete it.
    record->Set(object, false);
    Retire(storedName, record);
    return object;
}

void CDynamicObjectsDictionary::Retire(const char* name, Record* record)
{
    Entry entry{name, record->Get()};
    m_removed.Notify(entry);
    delete record;
    delete[] name;
}
} // namespace Orvik::Runtime
