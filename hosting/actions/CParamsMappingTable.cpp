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

constexpr int kRemoved = -9999;

bool SameId(const char* typeId)
{
    return typeId != nullptr && std::strcmp(typeId, Runtime::TTypeIdentity<CParamsMappingTable>::Id) == 0;
}

std::string Key(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

// Reads a range limit: a finite value is clamped to [0, 1]; a missing or
// non-finite one takes fallback in a complete stream and stays in a partial one.
void ReadLimit(const IReadDataStream& stream, const char* name, double fallback, double& limit)
{
    double value = 0.0;
    if (stream.ReadDouble(name, value) && std::isfinite(value))
    {
        limit = std::clamp(value, 0.0, 1.0);
    }
    else if (!stream.GetFlag())
    {
        limit = fallback;
    }
}

// Reads "<prefix>Count" and the objects "<prefix>0", ... into items: a count
// outside [0, bound] sets refused and reads nothing more. Without a count a
// partial stream still reads the present items.
template <class Items, class ReadItem>
bool ReadCounted(const IReadDataStream& stream, const char* prefix, int bound, Items& items, bool& refused,
                 ReadItem readItem)
{
    const bool partial = stream.GetFlag();
    int count = 0;
    bool result = stream.ReadInt((std::string(prefix) + "Count").c_str(), count);
    if (result)
    {
        if (count < 0 || count > bound)
        {
            refused = true;
            return false;
        }
        items.resize(static_cast<std::size_t>(count));
    }
    else if (!partial)
    {
        return false;
    }
    bool itemsRead = true;
    for (std::size_t i = 0; i < items.size() && !refused; ++i)
    {
        itemsRead = readItem(Key(prefix, static_cast<int>(i)), items[i]) && itemsRead;
    }
    return result && (itemsRead || partial);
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
    CListReader(List& list, bool& refused) : m_list(list), m_refused(refused) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_list.Read(stream, m_refused); }

private:
    List& m_list;
    bool& m_refused;
};

class CListsReader : public virtual Serialization::IDeSerialize
{
public:
    CListsReader(std::vector<List>& lists, bool& refused) : m_lists(lists), m_refused(refused) {}
    bool DeSerialize(const IReadDataStream& stream) override
    {
        return ReadCounted(stream, "m", CParamsMappingTable::kMaxLists, m_lists, m_refused,
                           [&](const std::string& name, List& list)
                           {
                               CListReader reader(list, m_refused);
                               return stream.ReadObject(name.c_str(), reader);
                           });
    }

private:
    std::vector<List>& m_lists;
    bool& m_refused;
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
    result = stream.ReadInt("paramIndex", paramIndex) && result;
    ReadLimit(stream, "min", 0.0, min);
    ReadLimit(stream, "max", 1.0, max);
    return result || stream.GetFlag();
}

bool Entry::operator==(const PluginParamIndex& other) const
{
    return pluginPropIndex == other.pluginPropIndex && paramIndex == other.paramIndex && min == other.min &&
           max == other.max;
}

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
    bool refused = false;
    return Read(stream, refused);
}

bool List::Read(const IReadDataStream& stream, bool& refused)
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
            if (single.pluginPropIndex != -1 && single.paramIndex != -1)
            {
                m_entries.push_back(single);
            }
            return true;
        }
    }
    std::vector<PluginParamIndex> entries = m_entries;
    const bool result = ReadCounted(stream, "p", CParamsMappingTable::kMaxEntries, entries, refused,
                                    [&](const std::string& name, PluginParamIndex& entry)
                                    { return stream.ReadObject(name.c_str(), entry); });
    if (refused)
    {
        return false;
    }
    if (entries.size() == 1 && (entries[0].pluginPropIndex == -1 || entries[0].paramIndex == -1))
    {
        entries.clear();
    }
    m_entries.swap(entries);
    return result || partial;
}

CParamsMappingTable::CParamsMappingTable(int count) : m_lists(static_cast<std::size_t>(std::max(count, 0))) {}

void CParamsMappingTable::SetCount(int count)
{
    m_lists.resize(static_cast<std::size_t>(std::max(count, 0)));
}

CParamsMappingTable* CParamsMappingTable::Clone() const
{
    return new CParamsMappingTable(*this);
}

bool CParamsMappingTable::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    const auto* table = static_cast<const CParamsMappingTable*>(
        other.GetInterface(Runtime::TTypeIdentity<CParamsMappingTable>::Id));
    return table != nullptr && table->m_lists == m_lists;
}

const void* CParamsMappingTable::GetInterface(const char* typeId) const
{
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
    bool refused = false;
    CListsReader reader(lists, refused);
    const bool read = stream.ReadObject("map", reader);
    if (refused)
    {
        return false;
    }
    m_lists.swap(lists);
    return read || stream.GetFlag();
}
} // namespace Orvik::Audio::PluginHost
