/*
 * Keeps lists of plug-in parameters with their ranges and stores them as nested counted objects:
 * mCount, m0, m1 and so on inside "map", and pCount, p0, p1 and so on inside a list. Reading works
 * on copies that are swapped in at the end, so a failed read leaves the table as it was. One
 * ReadBudget travels from the table down through its lists, so they share the entry allowance, and
 * its refused flag ends the whole read. The stream's flag marks a partial stream, in which missing
 * parts keep their present values.
 */
#include "hosting/actions/CParamsMappingTable.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;
using Entry = CParamsMappingTable::PluginParamIndex;
using List = CParamsMappingTable::PluginParamIndexes;

// Marks an entry for Compact, which erases only entries that have both indexes set to this.
constexpr int kRemoved = -9999;

bool SameId(const char* typeId)
{
    // The ids are compared by their text, not by address, and a null id matches nothing.
    return typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CParamsMappingTable>::Id) == 0;
}

// Key("p", 3) gives "p3".
std::string Key(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

// Reads a range limit: a finite value is clamped to [0, 1]; a missing or
// non-finite one takes fallback in a complete stream and stays in a partial one.
void ReadLimit(const IReadDataStream& stream, const char* name, double fallback, double& limit)
{
    double value = 0.0;
    // The finite test has to come first, because std::clamp would let a NaN through.
    if (stream.ReadDouble(name, value) && std::isfinite(value))
    {
        limit = std::clamp(value, 0.0, 1.0);
    }
    else if (!stream.GetFlag())
    {
        limit = fallback;
    }
}

// Reads "<prefix>Count" and the objects "<prefix>0", ... into items, those
// already there in place and the others appended as they come (each taking
// one from the budget's entries when it has one): a count outside [0, bound]
// or an exhausted budget sets refused. A complete stream fails at the first
// item missing; in a partial one the items end there, and without a count
// the items present are read in place.
template <class Items, class ReadItem>
bool ReadCounted(const IReadDataStream& stream, const char* prefix, int bound, Items& items,
                 CParamsMappingTable::ReadBudget& budget, int* entries, ReadItem readItem)
{
    const bool partial = stream.GetFlag();
    int count = 0;
    const bool counted = stream.ReadInt((std::string(prefix) + "Count").c_str(), count);
    // The count is tested while still signed; a negative one would turn into a huge size in the
    // cast below. The bound itself is allowed.
    if (counted && (count < 0 || count > bound))
    {
        budget.refused = true;
        return false;
    }
    if (!counted && !partial)
    {
        return false;
    }
    const std::size_t wanted = counted ? static_cast<std::size_t>(count) : items.size();
    for (std::size_t i = 0; i < wanted; ++i)
    {
        const std::string name = Key(prefix, static_cast<int>(i));
        bool read = false;
        if (i < items.size())
        {
            // Reading in place lets a partial stream change some fields and keep the rest. It also
            // means a later failure leaves items half updated, so callers pass a copy.
            read = readItem(name, items[i]);
        }
        else
        {
            typename Items::value_type item;
            read = readItem(name, item);
            if (read)
            {
                // With one entry left, the first append brings the allowance to 0 and passes, and
                // the second brings it to -1 and refuses. Items that were already there are not
                // charged.
                if (entries != nullptr && --*entries < 0)
                {
                    budget.refused = true;
                }
                items.push_back(std::move(item));
            }
        }
        if (budget.refused || (!read && !partial))
        {
            return false;
        }
        // In a partial stream a missing item that already exists is kept and the loop goes on;
        // only a missing new one ends it. With three items, a count of 5 and only p1 and p3 in the
        // stream, p0 and p2 stay, p3 is appended and the loop ends at p4 with four items.
        if (!read && i >= items.size())
        {
            break;
        }
    }
    // A smaller count cuts the tail: five items and a count of 3 keep the first three, and a count
    // of 0 empties the list.
    if (counted && items.size() > wanted)
    {
        items.resize(wanted);
    }
    return counted || partial;
}

class CListsWriter : public virtual Serialization::ISerialize
{
public:
    explicit CListsWriter(const std::vector<List>& lists) : m_lists(lists) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        bool result = stream.WriteInt("mCount", static_cast<int>(m_lists.size()));
        for (std::size_t i = 0; i < m_lists.size(); ++i)
        {
            // The write stands before the && so that the remaining lists are still written after
            // one has failed.
            result = stream.WriteObject(Key("m", static_cast<int>(i)).c_str(), m_lists[i]) && result;
        }
        return result;
    }

private:
    const std::vector<List>& m_lists;
};

class CListReader : public virtual Serialization::IDeSerialize
{
public:
    CListReader(List& list, CParamsMappingTable::ReadBudget& budget) : m_list(list), m_budget(budget) {}
    // Calls Read with the shared budget, since the list's own DeSerialize would start a new one.
    bool DeSerialize(const IReadDataStream& stream) override { return m_list.Read(stream, m_budget); }

private:
    List& m_list;
    CParamsMappingTable::ReadBudget& m_budget;
};

class CListsReader : public virtual Serialization::IDeSerialize
{
public:
    CListsReader(std::vector<List>& lists, CParamsMappingTable::ReadBudget& budget)
        : m_lists(lists), m_budget(budget)
    {
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // The null pointer means that lists are not charged to the entry allowance; their number
        // is limited by kMaxLists alone.
        return ReadCounted(stream, "m", CParamsMappingTable::kMaxLists, m_lists, m_budget, nullptr,
                           [&](const std::string& name, List& list)
                           {
                               CListReader reader(list, m_budget);
                               return stream.ReadObject(name.c_str(), reader);
                           });
    }

private:
    std::vector<List>& m_lists;
    CParamsMappingTable::ReadBudget& m_budget;
};
} // namespace

bool Entry::Serialize(IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("pluginPropIndex", pluginPropIndex);
    result = stream.WriteInt("paramIndex", paramIndex) && result;
    result = stream.WriteDouble("min", min) && result;
    return stream.WriteDouble("max", max) && result;
}

bool Entry::DeSerialize(const IReadDataStream& stream)
{
    bool result = stream.ReadInt("pluginPropIndex", pluginPropIndex);
    // The read stands before the && so that the second index is tried even when the first is
    // missing. A complete stream needs both, while a partial one may leave out either.
    result = stream.ReadInt("paramIndex", paramIndex) && result;
    ReadLimit(stream, "min", 0.0, min);
    ReadLimit(stream, "max", 1.0, max);
    return result || stream.GetFlag();
}

bool Entry::operator==(const PluginParamIndex& other) const
{
    // The limits are compared exactly, so the smallest difference in a range makes two entries
    // unequal.
    return pluginPropIndex == other.pluginPropIndex && paramIndex == other.paramIndex && min == other.min &&
           max == other.max;
}

// The pair of indexes identifies an entry. Adding a pair already listed changes nothing, so its
// limits stay as they are.
void List::Add(int pluginPropIndex, int paramIndex)
{
    const bool listed =
        std::any_of(m_entries.begin(), m_entries.end(),
                    [&](const PluginParamIndex& entry)
                    { return entry.pluginPropIndex == pluginPropIndex && entry.paramIndex == paramIndex; });
    if (!listed)
    {
        m_entries.emplace_back(pluginPropIndex, paramIndex);
    }
}

// Reading does not filter out duplicates, so the loop goes on after a match and removes the pair
// wherever it occurs. The result tells whether it was found.
bool List::Remove(int pluginPropIndex, int paramIndex)
{
    bool removed = false;
    for (PluginParamIndex& entry : m_entries)
    {
        if (entry.pluginPropIndex == pluginPropIndex && entry.paramIndex == paramIndex)
        {
            entry.pluginPropIndex = entry.paramIndex = kRemoved;
            removed = true;
        }
    }
    Compact();
    return removed;
}

// Entries of other plug-ins keep their indexes; nothing is renumbered here.
bool List::RemovePlugin(int pluginPropIndex)
{
    bool removed = false;
    for (PluginParamIndex& entry : m_entries)
    {
        if (entry.pluginPropIndex == pluginPropIndex)
        {
            entry.pluginPropIndex = entry.paramIndex = kRemoved;
            removed = true;
        }
    }
    Compact();
    return removed;
}

void List::Compact()
{
    std::erase_if(m_entries, [](const PluginParamIndex& entry)
                  { return entry.pluginPropIndex == kRemoved && entry.paramIndex == kRemoved; });
}

bool List::Serialize(IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("pCount", GetCount());
    for (int i = 0; i < GetCount(); ++i)
    {
        result = stream.WriteObject(Key("p", i).c_str(), m_entries[i]) && result;
    }
    return result;
}

bool List::DeSerialize(const IReadDataStream& stream)
{
    // A list read on its own gets a fresh budget; within a table, CListReader passes in the shared
    // one.
    CParamsMappingTable::ReadBudget budget;
    return Read(stream, budget);
}

// Accepts two layouts: a single entry whose fields stand directly in the list's object, or the
// counted form. The single one is tried only in a complete stream and needs both indexes;
// otherwise the counted form is read.
bool List::Read(const IReadDataStream& stream, CParamsMappingTable::ReadBudget& budget)
{
    const bool partial = stream.GetFlag();
    if (!partial)
    {
        PluginParamIndex single;
        if (stream.ReadInt("pluginPropIndex", single.pluginPropIndex) &&
            stream.ReadInt("paramIndex", single.paramIndex))
        {
            ReadLimit(stream, "min", 0.0, single.min);
            ReadLimit(stream, "max", 1.0, single.max);
            m_entries.clear();
            // An index of -1 stands for no parameter, so indexes 2 and -1 give an empty list, and
            // the read still succeeds.
            if (single.pluginPropIndex != -1 && single.paramIndex != -1)
            {
                m_entries.push_back(single);
            }
            return true;
        }
    }
    // Starting from the present entries lets a partial stream update them, and working on a copy
    // keeps them intact if the read is refused.
    std::vector<PluginParamIndex> entries = m_entries;
    const bool result = ReadCounted(stream, "p", CParamsMappingTable::kMaxEntries, entries, budget,
                                    &budget.entries, [&](const std::string& name, PluginParamIndex& entry)
                                    { return stream.ReadObject(name.c_str(), entry); });
    if (budget.refused || !(result || partial))
    {
        return false;
    }
    // The counted form can also express an empty list as one entry with an index of -1. Among two
    // or more entries such an entry is kept.
    if (entries.size() == 1 && (entries[0].pluginPropIndex == -1 || entries[0].paramIndex == -1))
    {
        entries.clear();
    }
    m_entries.swap(entries);
    return true;
}

// A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
CParamsMappingTable::CParamsMappingTable(int count) : m_lists(static_cast<std::size_t>(std::max(count, 0))) {}

// Shrinking discards the lists past the new count with their entries, and growing adds empty ones
// at the end.
void CParamsMappingTable::SetCount(int count)
{
    m_lists.resize(static_cast<std::size_t>(std::max(count, 0)));
}

int CParamsMappingTable::GetEntriesCount() const
{
    int entries = 0;
    for (const PluginParamIndexes& list : m_lists)
    {
        entries += list.GetCount();
    }
    return entries;
}

CParamsMappingTable* CParamsMappingTable::Clone() const
{
    // The copy is allocated with new and belongs to the caller.
    return new CParamsMappingTable(*this);
}

bool CParamsMappingTable::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    // The cast relies on GetInterface returning a pointer made from this very type. A value of
    // another type gives null and counts as unequal.
    const auto* table = static_cast<const CParamsMappingTable*>(
        other.GetInterface(Runtime::TTypeIdentity<CParamsMappingTable>::Id));
    return table != nullptr && table->m_lists == m_lists;
}

const void* CParamsMappingTable::GetInterface(const char* typeId) const
{
    // The pointer loses its type here, so a caller must cast it back to CParamsMappingTable and
    // not to one of its bases, whose address may differ.
    return SameId(typeId) ? this : nullptr;
}

void* CParamsMappingTable::GetInterface(const char* typeId)
{
    return SameId(typeId) ? this : nullptr;
}

const char* CParamsMappingTable::GetTypeId() const
{
    return Runtime::TTypeIdentity<CParamsMappingTable>::Id;
}

bool CParamsMappingTable::Serialize(IWriteDataStream& stream) const
{
    stream.WriteObject("map", CListsWriter(m_lists));
    return true;
}

bool CParamsMappingTable::DeSerialize(const IReadDataStream& stream)
{
    std::vector<PluginParamIndexes> lists = m_lists;
    ReadBudget budget;
    CListsReader reader(lists, budget);
    const bool read = stream.ReadObject("map", reader);
    // A missing "map" fails a complete stream, while a partial one then keeps the present lists. A
    // refusal fails both.
    if (budget.refused || !(read || stream.GetFlag()))
    {
        return false;
    }
    CParamsMappingTable result;
    result.m_lists.swap(lists);
    // The total is counted again because the budget charges only appended entries: neither those
    // already in the table nor those in the single layout reduce it. The new lists sit in a
    // temporary table for this, so going over the limit leaves the present ones untouched.
    if (result.GetEntriesCount() > kMaxTotalEntries)
    {
        return false;
    }
    m_lists.swap(result.m_lists);
    return true;
}
} // namespace Orvik::Audio::PluginHost
