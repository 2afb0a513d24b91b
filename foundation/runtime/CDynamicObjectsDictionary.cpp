#include "foundation/runtime/CDynamicObjectsDictionary.h"

#include "foundation/containers/TStdConstValueIterator.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Orvik::Runtime
{
namespace
{
constexpr std::uint64_t kWordFactor = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kFinalFactor = 0xD6E8FEB86659FD93ULL;

// The hash of a name of known length, taken eight bytes at a time: names are
// hashed on every look-up and every insertion, and a skin model enters tens of
// thousands of them.
CNamedEntryTable::Hash HashOf(const char* name, std::size_t length)
{
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    std::uint64_t hash = length * kFinalFactor;
    std::size_t offset = 0;
    for (; offset + kWord <= length; offset += kWord)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, name + offset, kWord);
        hash = (hash ^ word) * kWordFactor;
        hash ^= hash >> 29;
    }
    // The bytes left: the name's last eight (overlapping bytes already mixed
    // in) when it is that long, else one by one.
    std::uint64_t tail = 0;
    if (offset < length && length >= kWord)
    {
        std::memcpy(&tail, name + length - kWord, kWord);
    }
    else
    {
        for (std::size_t index = offset; index < length; ++index)
        {
            tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[index]))
                    << (8 * (index - offset));
        }
    }
    hash = (hash ^ tail) * kWordFactor;
    hash ^= hash >> 32;
    hash *= kFinalFactor;
    return static_cast<CNamedEntryTable::Hash>(hash ^ (hash >> 32));
}

CNamedEntryTable::Hash HashOf(const char* name)
{
    return HashOf(name, std::strlen(name));
}
} // namespace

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

    const IDynamicObject* GetValue() const override { return m_position->object; }
    IDynamicObject* GetValue() override { return m_position->object; }

private:
    const Map& m_entries;
    Map::const_iterator m_position;
};

// The head of the ring of the hooks of one object.
class CDynamicObjectsDictionary::CHookRing final : public CRemovalHook
{
public:
    CHookRing() = default;
    // The hooks leave without running.
    ~CHookRing() override
    {
        while (IsHooked())
        {
            m_next->Unhook();
        }
    }

    void Append(CRemovalHook& hook)
    {
        hook.Unhook();
        hook.m_previous = m_previous;
        hook.m_next = this;
        m_previous->m_next = &hook;
        m_previous = &hook;
    }

    // Moves every hook of the other ring into this empty one.
    void TakeOver(CHookRing& other)
    {
        if (!other.IsHooked())
        {
            return;
        }
        m_next = other.m_next;
        m_previous = other.m_previous;
        m_next->m_previous = this;
        m_previous->m_next = this;
        other.m_next = &other;
        other.m_previous = &other;
    }

    // Unhooks and runs the first hook; false when none is left.
    bool RunFirst()
    {
        if (!IsHooked())
        {
            return false;
        }
        CRemovalHook* const hook = m_next;
        hook->Unhook();
        hook->OnRemoved();
        return true;
    }

private:
    void OnRemoved() override {}
};

struct CDynamicObjectsDictionary::CNameOfEntry
{
    const char* operator()(const CEntry& entry) const { return entry.name; }
};

CDynamicObjectsDictionary::CDynamicObjectsDictionary() = default;

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    Clear();
    // Entries that listeners added while the dictionary was being cleared go
    // without an announcement: nobody may use the dictionary any more.
    for (const CEntry& entry : m_entries)
    {
        if (entry.owned)
        {
            delete entry.object;
        }
        m_names.Release(entry.name);
    }
}

IDynamicObject* CDynamicObjectsDictionary::Find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const CEntry* found = m_entries.Find(name, HashOf(name));
    return found == nullptr ? nullptr : found->object;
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
    const std::vector<CEntry> taken(m_entries.begin(), m_entries.end());
    m_entries.Clear();
    m_sorted.reset();
    for (const CEntry& entry : taken)
    {
        Retire(entry);
    }
}

bool CDynamicObjectsDictionary::Add(const char* name, IDynamicObject* object, bool owned)
{
    if (name == nullptr)
    {
        if (owned)
        {
            delete object;
        }
        return false;
    }
    const std::size_t length = std::strlen(name);
    const CNamedEntryTable::Hash hash = HashOf(name, length);
    if (m_entries.Find(name, hash) != nullptr)
    {
        if (owned)
        {
            delete object;
        }
        return false;
    }
    const char* copy = m_names.Copy(name, length);
    m_entries.Insert(CEntry{copy, object, hash, owned});
    if (m_sorted != nullptr)
    {
        m_sorted->emplace(copy, length);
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
    const CEntry* found = m_entries.Find(name, HashOf(name));
    if (found == nullptr)
    {
        return;
    }
    const CEntry entry = *found;
    m_entries.Erase(found);
    Unsort(entry.name);
    Retire(entry);
}

IDynamicObject* CDynamicObjectsDictionary::Take(const char* name, bool& owned)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const CEntry* found = m_entries.Find(name, HashOf(name));
    if (found == nullptr)
    {
        return nullptr;
    }
    CEntry entry = *found;
    m_entries.Erase(found);
    Unsort(entry.name);
    owned = entry.owned;
    // The object goes to the caller: its retirement must not delete it.
    entry.owned = false;
    Retire(entry);
    return entry.object;
}

void CDynamicObjectsDictionary::Unsort(const char* name)
{
    if (m_sorted != nullptr)
    {
        m_sorted->erase(std::string_view(name));
    }
}

std::vector<CDynamicObjectsDictionary::Entry>
CDynamicObjectsDictionary::FindWithPrefix(const char* prefix) const
{
    if (m_sorted == nullptr)
    {
        m_sorted = std::make_unique<std::set<std::string_view>>();
        for (const CEntry& entry : m_entries)
        {
            m_sorted->emplace(entry.name);
        }
    }
    const std::string_view start(prefix != nullptr ? prefix : "");
    std::vector<Entry> found;
    for (auto name = m_sorted->lower_bound(start);
         name != m_sorted->end() && name->substr(0, start.size()) == start; ++name)
    {
        const CEntry* entry = m_entries.Find(name->data(), HashOf(name->data()));
        found.push_back({entry->name, entry->object});
    }
    return found;
}

bool CDynamicObjectsDictionary::WatchRemoval(const char* name, CRemovalHook& hook) const
{
    IDynamicObject* const object = Find(name);
    if (object == nullptr)
    {
        return false;
    }
    m_hooks[object].Append(hook);
    return true;
}

void CDynamicObjectsDictionary::Retire(const CEntry& entry)
{
    Entry announced{entry.name, entry.object};
    m_removed.Notify(announced);
    // The hooks leave the table before the first runs, so a hook that
    // unhooks others or watches anew meets a consistent table.
    const auto found = m_hooks.find(entry.object);
    if (found != m_hooks.end())
    {
        CHookRing due;
        due.TakeOver(found->second);
        m_hooks.erase(found);
        while (due.RunFirst())
        {
            ++m_hooksRun;
        }
    }
    if (entry.owned)
    {
        delete entry.object;
    }
    m_names.Release(entry.name);
}
} // namespace Orvik::Runtime
