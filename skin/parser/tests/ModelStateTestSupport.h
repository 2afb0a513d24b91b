#pragma once

#include "skin/parser/skinmodel/CModelState.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/ICollection.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ICustomPropertyInit.h"
#include "datamodel/objects/ICustomPropertyInitFactory.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/core/TOwnership.h"
#include "foundation/runtime/CDynamicObject.h"
#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::AppEngine::Testing
{
// A writer made of a function, for building streams by hand.
class CWriterOf : public virtual Serialization::ISerialize
{
public:
    explicit CWriterOf(std::function<bool(Serialization::IWriteDataStream&)> write)
        : m_write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_write;
};

// A command made of a function.
class CCommandOf : public Core::ICommand
{
public:
    // The function must not be empty, because Execute calls it unchecked and an empty
    // std::function throws.
    explicit CCommandOf(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

// A collection that only keeps a count, clamped to a maximum, and counts the
// calls of SetCount; a change may run a hook (to create further objects).
class CCountingCollection : public virtual DataModel::ICollection
{
public:
    explicit CCountingCollection(int maximum = -1) : m_maximum(maximum) {}

    int GetCount() const override { return m_count; }
    // A negative maximum means no limit; with a maximum of 4, SetCount(9) stores 4. The count is
    // stored before the hook runs, so a hook that calls GetCount sees the new, clamped number. The
    // hook also runs when the count stays the same, and neither event is raised.
    void SetCount(int count) override
    {
        ++setCalls;
        m_count = m_maximum >= 0 && count > m_maximum ? m_maximum : count;
        if (onChange)
        {
            onChange(m_count);
        }
    }
    void Disconnect() override {}
    Core::TIArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
    Core::IEventProvider& GetItemsChangedEvent() override { return m_itemsChanged; }
    DataModel::ICollectionItem* GetItem(int) override { return nullptr; }
    bool Precompile() override { return true; }
    Runtime::IDynamicObject* GetCountParam() override { return nullptr; }

    int setCalls = 0;
    std::function<void(int)> onChange;

private:
    int m_count = 0;
    int m_maximum;
    Core::TArgEventProvider<int> m_countChanged;
    Core::CEventProvider m_itemsChanged;
};

// The collection is registered under the ICollection type id, the key by which it can be looked up
// on the object. The result is a raw new object that the caller has to take over.
inline Runtime::CDynamicObject* MakeCollectionObject(DataModel::ICollection* collection)
{
    auto* object = new Runtime::CDynamicObject();
    object->AddInterface(new Core::TOwnership<DataModel::ICollection>(collection, false),
                         Runtime::TTypeIdentity<DataModel::ICollection>::Id);
    return object;
}

// An initializer factory that records what its initializers were given.
class CRecordingInitFactory : public virtual DataModel::Objects::ICustomPropertyInitFactory
{
public:
    struct Record
    {
        int created = 0;
        int connected = 0;
        int executed = 0;
        int executedOnNull = 0;
    };

    DataModel::Objects::ICustomPropertyInit* Create() override
    {
        ++record.created;
        // The initializer keeps a reference to the factory's record, so the factory must outlive
        // each initializer it creates.
        return new CInit(record);
    }

    Record record;

private:
    class CInit : public virtual DataModel::Objects::ICustomPropertyInit
    {
    public:
        explicit CInit(Record& record) : m_record(record) {}
        void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) override
        {
            m_record.connected += info != nullptr ? 1 : 0;
        }
        void Execute(DataModel::Objects::IDynamicPropertyValue* value) override
        {
            // The conditional yields the counter itself, not a copy, so the increment lands in the
            // record: a null value raises executedOnNull, any other raises executed.
            ++(value != nullptr ? m_record.executed : m_record.executedOnNull);
        }

    private:
        Record& m_record;
    };
};

// Works for entry types with a name that converts to std::string; order and duplicates are kept,
// so results can be compared as whole sequences.
template <class Entry> std::vector<std::string> NamesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
    {
        names.push_back(entry.name);
    }
    return names;
}
} // namespace Orvik::AppEngine::Testing
