#pragma once

#include "foundation/core/TOwnership.h"
#include "skin/model/ICustomActionFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine
{
class CSkinModelFactory;

// Action types by name (exact, case-sensitive), in insertion order. Each
// entry holds the factory, owned or borrowed, and the model factory whose
// build the actions of that type join (none for copied entries).
class CCustomActionFactoryMap
{
public:
    struct Entry
    {
        std::string name;
        Core::TOwnership<ICustomActionFactory> factory;
        CSkinModelFactory* modelFactory = nullptr;
    };

    CCustomActionFactoryMap() = default;
    // Copies the other map as CopyFrom does.
    CCustomActionFactoryMap(const CCustomActionFactoryMap& other);
    CCustomActionFactoryMap& operator=(const CCustomActionFactoryMap&) = delete;

    // False for a null factory, an empty name or a name already held: the
    // refused factory is deleted when owned.
    bool Add(const char* name, ICustomActionFactory* factory, bool owned, CSkinModelFactory* modelFactory);
    // Deletes the entry (and its factory when owned); false when none.
    bool Remove(const char* name);
    void Clear();
    const Entry* Find(const char* name) const;
    std::size_t GetCount() const { return m_entries.size(); }
    const Entry& GetEntry(std::size_t index) const { return *m_entries[index]; }

    // Adds, owned, a clone of every factory of the other map under its name,
    // in the other's order, recording no model factory; a name already held
    // keeps its first entry.
    void CopyFrom(const CCustomActionFactoryMap& other);

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};
} // namespace Orvik::AppEngine
