/*
 * Keeps the entries in a vector searched from the front, so a lookup is linear. Each entry has its
 * own allocation, so a pointer from Find stays valid while others are added or removed, until its
 * own entry goes.
 */
#include "skin/model/CCustomActionFactoryMap.h"

#include <algorithm>

namespace Orvik::AppEngine
{
CCustomActionFactoryMap::CCustomActionFactoryMap(const CCustomActionFactoryMap& other)
{
    CopyFrom(other);
}

bool CCustomActionFactoryMap::Add(const char* name, ICustomActionFactory* factory, bool owned,
                                  CSkinModelFactory* modelFactory)
{
    if (factory == nullptr || name == nullptr || *name == '\0' || Find(name) != nullptr)
    {
        if (owned)
        {
            delete factory;
        }
        return false;
    }
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->factory.Set(factory, owned);
    entry->modelFactory = modelFactory;
    m_entries.push_back(std::move(entry));
    return true;
}

bool CCustomActionFactoryMap::Remove(const char* name)
{
    // The null test comes first, because comparing a std::string with a null pointer is undefined.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [name](const std::unique_ptr<Entry>& entry)
                                    { return name != nullptr && entry->name == name; });
    if (found == m_entries.end())
    {
        return false;
    }
    m_entries.erase(found);
    return true;
}

void CCustomActionFactoryMap::Clear()
{
    m_entries.clear();
}

const CCustomActionFactoryMap::Entry* CCustomActionFactoryMap::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const std::unique_ptr<Entry>& entry : m_entries)
    {
        if (entry->name == name)
        {
            return entry.get();
        }
    }
    return nullptr;
}

void CCustomActionFactoryMap::CopyFrom(const CCustomActionFactoryMap& other)
{
    for (const std::unique_ptr<Entry>& entry : other.m_entries)
    {
        if (entry->factory.Get() != nullptr)
        {
            // The clone is passed as owned, so Add deletes it when the name is already held.
            // Copying a map with a and b into one that holds a clones both, drops the new a and
            // appends b. A null clone is refused as well.
            Add(entry->name.c_str(), entry->factory->Clone(), true, nullptr);
        }
    }
}
} // namespace Orvik::AppEngine
