#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/ModelStateNesting.h"

#include "datamodel/objects/ICustomPropertyInit.h"
#include "datamodel/objects/ICustomPropertyInitFactory.h"

#include "foundation/serialization/TStdContainerDeSerializer.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
constexpr int kVersion = 5;

// The nesting depth of the state being read on this thread.
thread_local int t_readingDepth = 0;

class CDepthScope
{
public:
    CDepthScope() { ++t_readingDepth; }
    CDepthScope(const CDepthScope&) = delete;
    CDepthScope& operator=(const CDepthScope&) = delete;
    ~CDepthScope() { --t_readingDepth; }
};

// Tells whether a stream holds an object of a name, reading nothing.
class CPresenceProbe : public virtual Serialization::IDeSerialize
{
public:
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
};

std::string ItemName(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

template <class Entry> class TListWriter : public virtual Serialization::ISerialize
{
public:
    TListWriter(const std::vector<Entry>& list, const char* prefix) : m_list(list), m_prefix(prefix) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const int count = static_cast<int>(m_list.size());
        bool result = stream.WriteInt((std::string(m_prefix) + "Count").c_str(), count);
        for (int index = 0; index < count; ++index)
        {
            result = stream.WriteObject(ItemName(m_prefix, index).c_str(), m_list[index]) && result;
        }
        return result;
    }

private:
    const std::vector<Entry>& m_list;
    const char* m_prefix;
};

template <class Entry>
bool WriteList(Serialization::IWriteDataStream& stream, const char* key, const std::vector<Entry>& list,
               const char* prefix)
{
    if (list.empty())
    {
        return true;
    }
    const TListWriter<Entry> writer(list, prefix);
    return stream.WriteObject(key, writer);
}

// Prepares each new entry of a list before it is read.
template <class Entry> class TItemInit
{
public:
    virtual void Execute(Entry& entry) const = 0;
    virtual ~TItemInit() = default;
};

// Gives a new property entry a fresh initializer from the factory.
class CPropNameValueInit : public TItemInit<CModelState::Property>
{
public:
    explicit CPropNameValueInit(DataModel::Objects::ICustomPropertyInitFactory* factory) : m_factory(factory)
    {
    }
    void Execute(CModelState::Property& entry) const override
    {
        entry.SetValueInit(m_factory != nullptr ? m_factory->Create() : nullptr);
    }

private:
    DataModel::Objects::ICustomPropertyInitFactory* m_factory;
};

// Gives the nested state of a new group or meta entry the factory.
class CModelStateNameValueInit : public TItemInit<CModelState::Nested>
{
public:
    explicit CModelStateNameValueInit(DataModel::Objects::ICustomPropertyInitFactory* factory)
        : m_factory(factory)
    {
    }
    void Execute(CModelState::Nested& entry) const override
    {
        if (m_factory != nullptr)
        {
            entry.value.SetCustomPropertyInitFactory(m_factory);
        }
    }

private:
    DataModel::Objects::ICustomPropertyInitFactory* m_factory;
};

// Reads a list matching entries by position: existing entries in place, new
// ones appended, surplus ones removed. The count must be at most
// kMaxContainerCount and, on a complete stream, name an entry the stream
// holds: both are checked before any entry is made, so a hostile count costs
// nothing. On a complete stream a failed entry fails the list and no entry is
// appended after it; a partial stream never fails.
template <class Entry> class TListReader : public virtual Serialization::IDeSerialize
{
public:
    TListReader(std::vector<Entry>& list, const char* prefix, const TItemInit<Entry>* init)
        : m_list(list), m_prefix(prefix), m_init(init)
    {
    }

    bool WasVisited() const { return m_visited; }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        m_visited = true;
        const bool partial = stream.GetFlag();
        int count = 0;
        const bool counted = stream.ReadInt((std::string(m_prefix) + "Count").c_str(), count) && count >= 0 &&
                             count <= Serialization::kMaxContainerCount;
        if (!counted)
        {
            if (!partial)
            {
                return false;
            }
            count = static_cast<int>(m_list.size());
        }
        else if (!partial && count > 0)
        {
            CPresenceProbe probe;
            if (!stream.ReadObject(ItemName(m_prefix, count - 1).c_str(), probe))
            {
                return false;
            }
        }
        bool result = true;
        const int existing = static_cast<int>(m_list.size());
        int index = 0;
        for (; index < count && index < existing; ++index)
        {
            result = ReadEntry(stream, index, m_list[index]) && result;
        }
        if (count < existing)
        {
            m_list.erase(m_list.begin() + count, m_list.end());
        }
        for (; index < count && (result || partial); ++index)
        {
            Entry fresh;
            if (m_init != nullptr)
            {
                m_init->Execute(fresh);
            }
            result = ReadEntry(stream, index, fresh) && result;
            if (result || partial)
            {
                m_list.push_back(std::move(fresh));
            }
        }
        return result || partial;
    }

private:
    // An entry is read from the object named after its index; on a partial
    // stream an absent one keeps its values.
    class CEntryReader : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CEntryReader(Entry& entry) : m_entry(entry) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            return m_entry.DeSerialize(stream);
        }

    private:
        Entry& m_entry;
    };

    bool ReadEntry(const Serialization::IReadDataStream& stream, int index, Entry& entry)
    {
        CEntryReader reader(entry);
        return stream.ReadObject(ItemName(m_prefix, index).c_str(), reader) || stream.GetFlag();
    }

    std::vector<Entry>& m_list;
    const char* m_prefix;
    const TItemInit<Entry>* m_init;
    bool m_visited = false;
};

// Reads one list under its key. A list the stream lacks is emptied on a
// complete stream (a success) and left as it is on a partial one.
template <class Entry>
bool ReadList(const Serialization::IReadDataStream& stream, const char* key, std::vector<Entry>& list,
              const char* prefix, const TItemInit<Entry>* init = nullptr)
{
    TListReader<Entry> reader(list, prefix, init);
    const bool result = stream.ReadObject(key, reader);
    if (reader.WasVisited())
    {
        return result;
    }
    if (!stream.GetFlag())
    {
        list.clear();
    }
    return true;
}
} // namespace

bool CModelState::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt("version", kVersion);
    result = WriteList(stream, "params", m_params, "p") && result;
    result = WriteList(stream, "curves", m_curves, "c") && result;
    result = WriteList(stream, "surfaces", m_surfaces, "s") && result;
    result = WriteList(stream, "strings", m_strings, "s") && result;
    result = WriteList(stream, "collectionCounts", m_collectionCounts, "c") && result;
    result = WriteList(stream, "properties", m_properties, "p") && result;
    result = WriteList(stream, "groups", m_groups, "g") && result;
    result = WriteList(stream, "meta", m_meta, "m") && result;
    return result;
}

bool CModelState::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CModelState read(*this);
    if (!read.ReadInPlace(stream))
    {
        return false;
    }
    m_params.swap(read.m_params);
    m_curves.swap(read.m_curves);
    m_surfaces.swap(read.m_surfaces);
    m_strings.swap(read.m_strings);
    m_properties.swap(read.m_properties);
    m_collectionCounts.swap(read.m_collectionCounts);
    m_groups.swap(read.m_groups);
    m_meta.swap(read.m_meta);
    m_context = read.m_context;
    m_partial = read.m_partial;
    return true;
}

bool CModelState::CNestedReader::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return m_state.ReadInPlace(stream);
}

bool CModelState::ReadInPlace(const Serialization::IReadDataStream& stream)
{
    if (t_readingDepth >= kMaxModelStateNesting)
    {
        return false;
    }
    const CDepthScope scope;
    m_context = stream.GetContext();
    m_partial = stream.GetFlag();
    int version = 0;
    stream.ReadInt("version", version);
    bool result = ReadList(stream, "params", m_params, "p");
    result = ReadList(stream, "curves", m_curves, "c") && result;
    result = ReadList(stream, "surfaces", m_surfaces, "s") && result;
    result = ReadList(stream, "strings", m_strings, "s") && result;
    if (version >= 2 || m_partial)
    {
        result = ReadList(stream, "collectionCounts", m_collectionCounts, "c") && result;
    }
    if (version >= 3 || m_partial)
    {
        const CPropNameValueInit init(m_factory);
        result = ReadList(stream, "properties", m_properties, "p", &init) && result;
    }
    const CModelStateNameValueInit nestedInit(m_factory);
    if (version >= 4 || m_partial)
    {
        result = ReadList(stream, "groups", m_groups, "g", &nestedInit) && result;
    }
    if (version >= 5 || m_partial)
    {
        result = ReadList(stream, "meta", m_meta, "m", &nestedInit) && result;
    }
    SortEntries();
    return result || m_partial;
}
} // namespace Orvik::AppEngine
