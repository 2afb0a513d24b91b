#pragma once

#include "foundation/containers/ICount.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "foundation/serialization/TStdContainerDeSerializer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orvik::Math
{
// An ordered list of functions of kind I (entries may be null) with one flag
// saying whether the list owns them: the base of the compositions and
// operations over several functions, which add the evaluation. A copy clones
// every entry and owns the clones.
//
// Stored form: the object "functions", a counted list with item name "item":
// the integer "itemCount", then "item0", "item1", ..., each a typed value
// ("isNull" for a null entry).
template <class I> class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount
{
public:
    // count null entries.
    explicit TNFunctionsAggregate(int count = 0, bool owned = false)
        : m_entries(static_cast<std::size_t>(std::max(count, 0)), nullptr), m_owned(owned)
    {
    }

    TNFunctionsAggregate(const TNFunctionsAggregate& other)
        : m_entries(other.m_entries.size(), nullptr), m_owned(true)
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
        {
            m_entries[i] = other.m_entries[i] != nullptr ? other.m_entries[i]->Clone() : nullptr;
        }
    }

    TNFunctionsAggregate& operator=(const TNFunctionsAggregate&) = delete;

    ~TNFunctionsAggregate() override
    {
        if (m_owned)
        {
            for (const I* entry : m_entries)
            {
                delete entry;
            }
        }
    }

    // The number of entries, null ones included.
    int GetCount() const override { return static_cast<int>(m_entries.size()); }

    // Drops the entries from n on (deleted when owned) or appends null ones.
    // A negative n counts as 0.
    void SetCount(int n) override
    {
        const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
        for (std::size_t i = count; i < m_entries.size(); ++i)
        {
            Release(m_entries[i]);
        }
        m_entries.resize(count, nullptr);
    }

    // Entry i, or null when there is none.
    const I* GetFunction(int i) const
    {
        return i >= 0 && i < GetCount() ? m_entries[static_cast<std::size_t>(i)] : nullptr;
    }

    // Replaces entry i, deleting the previous one when owned; the list owns the
    // new one when it owns its entries. Ignored when i is not an entry's index:
    // the caller then keeps the function.
    void SetFunction(int i, const I* function)
    {
        if (i < 0 || i >= GetCount())
        {
            return;
        }
        const I*& entry = m_entries[static_cast<std::size_t>(i)];
        if (entry != function)
        {
            Release(entry);
        }
        entry = function;
    }

    bool IsOwned() const { return m_owned; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject("functions", CListWriter(m_entries));
    }

    // Reads the stored list. An owned entry of the stored class is read in
    // place; another class replaces it; a stored null entry keeps the current
    // one. Surplus entries are dropped, new ones appended. On a partial stream
    // a missing count or item keeps the current entries. The read fails on a
    // complete stream that lacks the list, its count or an item, and on a count
    // outside 0 to Serialization::kMaxContainerCount or an item that cannot be
    // read; then the entries are dropped on a complete stream and kept on a
    // partial one. After a success or a partial read the list owns its entries,
    // as clones where they were borrowed. True on success, else the partial flag.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        const bool partial = stream.GetFlag();
        if (!m_owned && partial)
        {
            ReplaceByClones();
        }
        std::vector<I*> targets;
        if (m_owned)
        {
            for (const I* entry : m_entries)
            {
                targets.push_back(const_cast<I*>(entry));
            }
        }
        CListReader reader(targets);
        if (!stream.ReadObject("functions", reader))
        {
            for (std::size_t i = 0; i < targets.size(); ++i)
            {
                if (targets[i] != nullptr && (i >= m_entries.size() || targets[i] != m_entries[i]))
                {
                    delete targets[i];
                }
            }
            if (!partial)
            {
                SetCount(0);
            }
            return partial;
        }
        SetCount(static_cast<int>(targets.size()));
        for (std::size_t i = 0; i < targets.size(); ++i)
        {
            const I*& entry = m_entries[i];
            if (targets[i] == nullptr)
            {
                if (!m_owned && entry != nullptr)
                {
                    entry = entry->Clone();
                }
            }
            else if (targets[i] != entry)
            {
                Release(entry);
                entry = targets[i];
            }
        }
        m_owned = true;
        return true;
    }

protected:
    const std::vector<const I*>& GetEntries() const { return m_entries; }

private:
    static std::string ItemName(std::size_t index) { return "item" + std::to_string(index); }

    class CListWriter : public virtual Serialization::ISerialize
    {
    public:
        explicit CListWriter(const std::vector<const I*>& entries) : m_entries(entries) {}

        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            bool result = stream.WriteInt("itemCount", static_cast<int>(m_entries.size()));
            for (std::size_t i = 0; i < m_entries.size(); ++i)
            {
                result =
                    stream.WriteObject(ItemName(i).c_str(), Serialization::CTypeSerializer(m_entries[i])) &&
                    result;
            }
            return result;
        }

    private:
        const std::vector<const I*>& m_entries;
    };

    // Reads the counted list into the targets, which start as the entries to
    // read in place and end as the items read; an item stored as null leaves
    // a null target.
    class CListReader : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CListReader(std::vector<I*>& targets) : m_targets(targets) {}

        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            const bool partial = stream.GetFlag();
            int count = static_cast<int>(m_targets.size());
            if (!stream.ReadInt("itemCount", count) && !partial)
            {
                return false;
            }
            if (count < 0 || count > Serialization::kMaxContainerCount)
            {
                return false;
            }
            m_targets.resize(static_cast<std::size_t>(count), nullptr);
            for (std::size_t i = 0; i < m_targets.size(); ++i)
            {
                I* const before = m_targets[i];
                Serialization::TRuntimeDeSerializer<I> reader(&m_targets[i]);
                if (!stream.ReadObject(ItemName(i).c_str(), reader))
                {
                    m_targets[i] = before;
                    if (!partial)
                    {
                        return false;
                    }
                }
            }
            return true;
        }

    private:
        std::vector<I*>& m_targets;
    };

    void Release(const I* entry)
    {
        if (m_owned)
        {
            delete entry;
        }
    }

    void ReplaceByClones()
    {
        for (const I*& entry : m_entries)
        {
            if (entry != nullptr)
            {
                entry = entry->Clone();
            }
        }
        m_owned = true;
    }

    std::vector<const I*> m_entries;
    bool m_owned;
};
} // namespace Orvik::Math
