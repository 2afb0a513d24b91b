#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/ISerializable.h"

#include <vector>

namespace Orvik::Audio::PluginHost
{
// Which hosted plug-in parameters each mapping control of a skin drives: one
// list per control. A hosting action finds its own plug-in's entries by its
// plug-in mapping index, so several actions may share one table.
//
// Stored as the object "map": "mCount", then "m0", "m1", ... each holding
// "pCount" and "p0", "p1", ... with "pluginPropIndex", "paramIndex", "min"
// and "max". Entries are read as they come, never sized from a count: a
// stored table holds at most kMaxLists lists of kMaxEntries entries and
// kMaxTotalEntries entries in all. A count out of range or more entries
// refuse the read, and a read that fails leaves the table as it was.
class CParamsMappingTable : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr int kMaxLists = 4096;
    static constexpr int kMaxEntries = 8000;
    static constexpr int kMaxTotalEntries = 16384;

    // What one read of stored lists shares: the entries it may still add,
    // and whether it was refused.
    struct ReadBudget
    {
        int entries = kMaxTotalEntries;
        bool refused = false;
    };

    // One mapped parameter: the part [min, max] of its normalized range that
    // the control's whole range covers.
    struct PluginParamIndex : public virtual Serialization::ISerializable
    {
        PluginParamIndex() = default;
        PluginParamIndex(int pluginPropIndex, int paramIndex, double min = 0.0, double max = 1.0)
            : pluginPropIndex(pluginPropIndex), paramIndex(paramIndex), min(min), max(max)
        {
        }
        PluginParamIndex(const PluginParamIndex&) = default;
        PluginParamIndex& operator=(const PluginParamIndex&) = default;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // A "min" or "max" that is not finite counts as missing; others are
        // clamped to [0, 1].
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        bool operator==(const PluginParamIndex& other) const;

        int pluginPropIndex = -1;
        int paramIndex = -1;
        double min = 0.0;
        double max = 1.0;
    };

    // The entries mapped onto one control, in insertion order.
    class PluginParamIndexes : public virtual Serialization::ISerializable
    {
    public:
        PluginParamIndexes() = default;
        PluginParamIndexes(const PluginParamIndexes&) = default;
        PluginParamIndexes& operator=(const PluginParamIndexes&) = default;

        // Appends {pluginPropIndex, paramIndex, 0, 1} unless that pair is listed.
        void Add(int pluginPropIndex, int paramIndex);
        // Removes every entry with that pair; true when any was.
        bool Remove(int pluginPropIndex, int paramIndex);
        // Removes every entry of that plug-in; true when any was.
        bool RemovePlugin(int pluginPropIndex);
        bool IsEmpty() const { return m_entries.empty(); }
        int GetCount() const { return static_cast<int>(m_entries.size()); }
        const PluginParamIndex& operator[](int index) const { return m_entries[index]; }
        PluginParamIndex& operator[](int index) { return m_entries[index]; }
        bool operator==(const PluginParamIndexes& other) const { return m_entries == other.m_entries; }

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        // Also takes the older single-entry layout; a list left with one entry
        // naming no parameter is emptied.
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;
        // As DeSerialize, adding entries from the budget: an entry count
        // beyond kMaxEntries or negative, or an exhausted budget, sets refused
        // and leaves the list as it was.
        bool Read(const Serialization::IReadDataStream& stream, ReadBudget& budget);

    private:
        // Drops the entries marked removed (both indices kRemoved), keeping
        // the order of the others.
        void Compact();

        std::vector<PluginParamIndex> m_entries;
    };

    CParamsMappingTable() = default;
    explicit CParamsMappingTable(int count);
    CParamsMappingTable(const CParamsMappingTable&) = default;
    CParamsMappingTable& operator=(const CParamsMappingTable&) = default;

    int GetCount() const { return static_cast<int>(m_lists.size()); }
    // The entries of every list.
    int GetEntriesCount() const;
    const PluginParamIndexes& operator[](int index) const { return m_lists[index]; }
    PluginParamIndexes& operator[](int index) { return m_lists[index]; }
    // New lists are empty; lists beyond count are dropped.
    void SetCount(int count);

    CParamsMappingTable* Clone() const override;
    // True for another mapping table with the same lists and entries in order.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    std::vector<PluginParamIndexes> m_lists;
};
} // namespace Orvik::Audio::PluginHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::CParamsMappingTable>
{
    static constexpr const char* Id = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
};
} // namespace Orvik::Runtime
