/*
 * Writes and restores named model objects through a stream, each with the metadata that describes
 * it. The metadata goes first, into a nested record beside the value; the policy may then hold
 * back the value itself. Metadata items can have metadata of their own, so both directions
 * recurse: a parameter "Gain" with a "locked" item gives "Gain.meta", holding "locked", and then
 * "Gain". A record shares one name walker with the function that opens it, which first moves the
 * walker to an accepted item. Lookups and a reset to defaults work on the same objects without a
 * stream.
 */
#include "datamodel/serialization/ModelValues.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstObjectInfo.h"
#include "datamodel/IDataModelPersistencyPolicy.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/serialization/IValueSerializable.h"
#include "datamodel/serialization/MetaDataFlags.h"

#include "foundation/core/CCharString.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "foundation/serialization/CEmptyDataObject.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <memory>
#include <type_traits>

namespace Orvik::DataModel
{
namespace
{
using Names = Containers::IConstValueIterator<const char*>;

// A metadata item made under interface I, given back to its metadata when it goes.
template <class I> class CMetaDataItem
{
public:
    CMetaDataItem(const Runtime::INamedObjectsFactory& metadata, const char* name)
        : m_metadata(&metadata), m_item(static_cast<I*>(metadata.Create(
                                     name, Runtime::TTypeIdentity<std::remove_const_t<I>>::Id, nullptr)))
    {
    }
    CMetaDataItem(CMetaDataItem&& other) noexcept : m_metadata(other.m_metadata), m_item(other.m_item)
    {
        // The source lets go of the item, so one destructor alone hands it to DestroyObject.
        other.m_item = nullptr;
    }
    CMetaDataItem(const CMetaDataItem&) = delete;
    CMetaDataItem& operator=(const CMetaDataItem&) = delete;
    CMetaDataItem& operator=(CMetaDataItem&&) = delete;
    ~CMetaDataItem()
    {
        if (m_item != nullptr)
        {
            // The id has to be the one given to Create, as the factory gets only an untyped
            // pointer.
            m_metadata->DestroyObject(const_cast<std::remove_const_t<I>*>(m_item),
                                      Runtime::TTypeIdentity<std::remove_const_t<I>>::Id);
        }
    }

    I* Get() const { return m_item; }

private:
    const Runtime::INamedObjectsFactory* m_metadata;
    I* m_item;
};

// GetInterface answers with an untyped pointer, so the cast holds only because the id asked for is
// that of I; another view of the object needs a lookup of its own. This overload also drops const,
// so callers with a const object ask for a const I.
template <class I> I* FindInterface(const Runtime::IDynamicObject& object)
{
    return static_cast<I*>(
        const_cast<void*>(object.GetInterface(Runtime::TTypeIdentity<std::remove_const_t<I>>::Id)));
}

template <class I> I* FindInterface(Runtime::IDynamicObject& object)
{
    return static_cast<I*>(object.GetInterface(Runtime::TTypeIdentity<std::remove_const_t<I>>::Id));
}

const Runtime::INamedObjectsFactory* MetaDataOf(const IConstObjectInfo* info)
{
    return info != nullptr ? info->GetMetaData() : nullptr;
}

Core::CCharString RecordName(const char* name)
{
    // The suffix keeps the record apart from the value, which is stored under the plain name in
    // the same stream.
    Core::CCharString record(name);
    record.Append(".meta");
    return record;
}

// Writes the metadata values of one object into its record: the first
// accepted value (found by the caller) with its own record, then every
// further name as its policy allows.
class CMetaDataValueSerializer : public virtual Serialization::ISerialize
{
public:
    CMetaDataValueSerializer(const Runtime::INamedObjectsFactory& metadata, Names& names,
                             const IDataModelPersistencyPolicy* policy)
        : m_metadata(metadata), m_names(names), m_policy(policy)
    {
    }

    // Starts at the item where the caller left the walker and runs it to the end, so one
    // serializer serves for one record. The answer is that of the first value; those of the later
    // ones are not passed on.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = true;
        if (!m_names.IsDone())
        {
            const char* name = m_names.GetValue();
            // SeekFirstSavedItem has already put this name to CanSaveMetaDataItem, so the question
            // is not repeated here.
            const CMetaDataItem<Serialization::IValueSerializable> writer(m_metadata, name);
            const CMetaDataItem<const IConstObjectInfo> info(m_metadata, name);
            if (writer.Get() != nullptr && WriteMetaData(stream, name, info.Get(), m_policy))
            {
                result = WriteModelValue(stream, name, *writer.Get());
            }
            m_names.Next();
        }
        for (; !m_names.IsDone(); m_names.Next())
        {
            // The search stopped before these names, so each goes through the full set of checks.
            WriteMetaDataValue(stream, m_names.GetValue(), m_metadata, m_policy);
        }
        return result;
    }

private:
    const Runtime::INamedObjectsFactory& m_metadata;
    Names& m_names;
    const IDataModelPersistencyPolicy* m_policy;
};

// The reading counterpart; it records whether the stream ran it.
class CMetaDataValueDeserializer : public virtual Serialization::IDeSerialize
{
public:
    CMetaDataValueDeserializer(const Runtime::INamedObjectsFactory& metadata, Names& names,
                               const IDataModelPersistencyPolicy* policy)
        : m_visited(false), m_metadata(metadata), m_names(names), m_policy(policy)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        // Set before the first item is read, so a record whose items fail still counts as visited
        // and ReadRecord does not run a second pass over nothing.
        m_visited = true;
        bool result = true;
        if (!m_names.IsDone())
        {
            const char* name = m_names.GetValue();
            const CMetaDataItem<Serialization::IValueDeSerialize> reader(m_metadata, name);
            const CMetaDataItem<const IConstObjectInfo> info(m_metadata, name);
            if (reader.Get() != nullptr && ReadMetaData(stream, name, info.Get(), m_policy))
            {
                result = ReadModelValue(stream, name, *reader.Get());
            }
            m_names.Next();
        }
        for (; !m_names.IsDone(); m_names.Next())
        {
            ReadMetaDataValue(stream, m_names.GetValue(), m_metadata, m_policy);
        }
        return result;
    }

    bool WasVisited() const { return m_visited; }

private:
    bool m_visited;
    const Runtime::INamedObjectsFactory& m_metadata;
    Names& m_names;
    const IDataModelPersistencyPolicy* m_policy;
};

// Moves the walker to the first metadata value that takes part in a write.
void SeekFirstSavedItem(const Serialization::IWriteDataStream& stream,
                        const Runtime::INamedObjectsFactory& metadata, Names& names,
                        const IDataModelPersistencyPolicy* policy)
{
    // The walker stops on the accepted item, not past it, since the serializer begins with the
    // current name. If the policy refuses "a" and "b" cannot be serialized, it is left on "c"; if
    // no name is accepted it is done, and WriteRecord opens no record.
    for (; !names.IsDone(); names.Next())
    {
        const char* name = names.GetValue();
        if (policy != nullptr && !policy->CanSaveMetaDataItem(stream.GetContext(), &metadata, name))
        {
            continue;
        }
        // The item is made just for this test and given back at the end of the condition. Asking
        // for the interface that both writes and reads leaves out values that could be written but
        // not read back.
        if (CMetaDataItem<Serialization::IValueSerializable>(metadata, name).Get() == nullptr)
        {
            continue;
        }
        if (policy != nullptr)
        {
            const CMetaDataItem<const IConstObjectInfo> info(metadata, name);
            // Asked before the record is opened, so a value that the policy holds back does not
            // cause a record by itself.
            if (!policy->CanSaveObject(stream.GetContext(), info.Get()))
            {
                continue;
            }
        }
        return;
    }
}

// Moves the walker to the first metadata value that takes part in a read.
void SeekFirstRestoredItem(const Serialization::IReadDataStream& stream,
                           const Runtime::INamedObjectsFactory& metadata, Names& names,
                           const IDataModelPersistencyPolicy* policy)
{
    // Checks only that an item may be restored and can be read. CanRestoreObject is left to
    // ReadMetaData, which asks it after the item's own record has been read.
    for (; !names.IsDone(); names.Next())
    {
        const char* name = names.GetValue();
        if (policy != nullptr && !policy->CanRestoreMetaDataItem(stream.GetContext(), &metadata, name))
        {
            continue;
        }
        if (CMetaDataItem<Serialization::IValueDeSerialize>(metadata, name).Get() != nullptr)
        {
            return;
        }
    }
}

void WriteRecord(Serialization::IWriteDataStream& stream, const char* name,
                 const Runtime::INamedObjectsFactory& metadata, const IDataModelPersistencyPolicy* policy)
{
    const std::unique_ptr<Names> names(metadata.GetNames());
    if (names == nullptr)
    {
        return;
    }
    names->Reset();
    SeekFirstSavedItem(stream, metadata, *names, policy);
    if (!names->IsDone())
    {
        // The name and the serializer are temporaries that last until WriteObject returns. Its
        // answer is not passed on, so a failed record does not keep the object's value from being
        // written.
        stream.WriteObject(RecordName(name).GetCString(), CMetaDataValueSerializer(metadata, *names, policy));
    }
}

void ReadRecord(const Serialization::IReadDataStream& stream, const char* name,
                const Runtime::INamedObjectsFactory& metadata, const IDataModelPersistencyPolicy* policy)
{
    const std::unique_ptr<Names> names(metadata.GetNames());
    if (names == nullptr)
    {
        return;
    }
    names->Reset();
    SeekFirstRestoredItem(stream, metadata, *names, policy);
    if (names->IsDone())
    {
        return;
    }
    CMetaDataValueDeserializer reader(metadata, *names, policy);
    stream.ReadObject(RecordName(name).GetCString(), reader);
    // A record missing from a complete stream is read as an empty one, so the accepted items apply
    // their rule for a missing value; parameters and strings, for example, return to their
    // defaults. On a partial stream a missing record leaves the metadata as it is.
    if (!reader.WasVisited() && !stream.GetFlag())
    {
        Serialization::CEmptyDataObject nothing(stream.GetContext(), stream.GetFlag());
        reader.DeSerialize(nothing);
    }
}

// False means that the object does not offer this writable view, which lets ResetToDefaults try
// one view after another.
template <class View> bool ResetView(Runtime::IDynamicObject& object)
{
    auto* capture = FindInterface<View>(object);
    if (capture == nullptr)
    {
        return false;
    }
    capture->SetValue(capture->GetInfo().GetDefaultValue());
    return true;
}
} // namespace

bool WriteModelObjects(Serialization::IWriteDataStream& stream,
                       const Runtime::IConstDynamicObjectsDictionary& objects,
                       const IDataModelPersistencyPolicy* policy)
{
    const std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> walker(
        objects.GetConstObjects());
    const std::unique_ptr<Names> names(objects.GetNames());
    if (walker == nullptr || names == nullptr)
    {
        return true;
    }
    bool result = true;
    walker->Reset();
    names->Reset();
    // Objects and names come from separate walkers moved in step, so each name is paired with the
    // object at the same position; the loop ends with the shorter of the two.
    for (; !walker->IsDone() && !names->IsDone(); walker->Next(), names->Next())
    {
        // The call stands to the left of &&, so an earlier failure does not skip later objects. If
        // the second of three fails, the third is still written and the answer is false.
        result = WriteModelObject(stream, names->GetValue(), *walker->GetValue(), policy) && result;
    }
    return result;
}

bool WriteModelObject(Serialization::IWriteDataStream& stream, const char* name,
                      const Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy)
{
    const auto* value = FindInterface<const Serialization::IValueSerialize>(object);
    if (value == nullptr)
    {
        // An object that cannot be written is a failure, while one the policy holds back, below,
        // counts as a success.
        return false;
    }
    if (!WriteMetaData(stream, name, FindInterface<const IConstObjectInfo>(object), policy))
    {
        return true;
    }
    return WriteModelValue(stream, name, *value);
}

// Answers whether the value may follow. The record is written before the policy is asked, so an
// object whose value is refused can still leave its metadata in the stream. Without metadata the
// answer is true and the policy is not asked.
bool WriteMetaData(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                   const IDataModelPersistencyPolicy* policy)
{
    const Runtime::INamedObjectsFactory* metadata = MetaDataOf(info);
    if (metadata == nullptr)
    {
        return true;
    }
    WriteRecord(stream, name, *metadata, policy);
    return policy == nullptr || policy->CanSaveObject(stream.GetContext(), info);
}

// Carries the recursion: the item's own metadata goes through WriteMetaData, which may open a
// further record inside the current one. An item that is refused or cannot be serialized is
// skipped and gives true.
bool WriteMetaDataValue(Serialization::IWriteDataStream& stream, const char* name,
                        const Runtime::INamedObjectsFactory& metadata,
                        const IDataModelPersistencyPolicy* policy)
{
    if (policy != nullptr && !policy->CanSaveMetaDataItem(stream.GetContext(), &metadata, name))
    {
        return true;
    }
    const CMetaDataItem<Serialization::IValueSerializable> writer(metadata, name);
    if (writer.Get() == nullptr)
    {
        return true;
    }
    const CMetaDataItem<const IConstObjectInfo> info(metadata, name);
    if (!WriteMetaData(stream, name, info.Get(), policy))
    {
        return true;
    }
    return WriteModelValue(stream, name, *writer.Get());
}

bool WriteModelValue(Serialization::IWriteDataStream& stream, const char* name,
                     const Serialization::IValueSerialize& value)
{
    // The holder ties the stream to the name, so the value can write itself without knowing what
    // it is called.
    Serialization::CWriteDataStreamAttribute holder(stream, name);
    return value.Serialize(holder);
}

bool ReadModelObjects(const Serialization::IReadDataStream& stream,
                      const Runtime::IConstDynamicObjectsDictionary& objects,
                      const IDataModelPersistencyPolicy* policy)
{
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> walker(objects.GetObjects());
    const std::unique_ptr<Names> names(objects.GetNames());
    if (walker == nullptr || names == nullptr)
    {
        return true;
    }
    bool result = true;
    // Objects with "persistence_priority" set are read in the first pass and the others in the
    // second, each pass in dictionary order: with A, B and C and the flag on B, the order is B, A,
    // C. Both walkers start over for each pass, which keeps names and objects paired.
    for (const bool priority : {true, false})
    {
        walker->Reset();
        names->Reset();
        for (; !walker->IsDone() && !names->IsDone(); walker->Next(), names->Next())
        {
            Runtime::IDynamicObject& object = *walker->GetValue();
            if (HasPersistencePriority(object) == priority)
            {
                result = ReadModelObject(stream, names->GetValue(), object, policy) && result;
            }
        }
    }
    return result;
}

bool ReadModelObject(const Serialization::IReadDataStream& stream, const char* name,
                     Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy)
{
    auto* value = FindInterface<Serialization::IValueDeSerialize>(object);
    if (value == nullptr)
    {
        return false;
    }
    if (!ReadMetaData(stream, name, FindInterface<const IConstObjectInfo>(object), policy))
    {
        // The policy kept the value from being read; the object keeps what it has, and this is no
        // failure.
        return true;
    }
    return ReadModelValue(stream, name, *value);
}

bool ReadMetaData(const Serialization::IReadDataStream& stream, const char* name,
                  const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy)
{
    const Runtime::INamedObjectsFactory* metadata = MetaDataOf(info);
    if (metadata == nullptr)
    {
        return true;
    }
    // Comes before the policy's answer, as in WriteMetaData, so the metadata is read even when the
    // value is then refused.
    ReadRecord(stream, name, *metadata, policy);
    return policy == nullptr || policy->CanRestoreObject(stream.GetContext(), info);
}

bool ReadMetaDataValue(const Serialization::IReadDataStream& stream, const char* name,
                       const Runtime::INamedObjectsFactory& metadata,
                       const IDataModelPersistencyPolicy* policy)
{
    if (policy != nullptr && !policy->CanRestoreMetaDataItem(stream.GetContext(), &metadata, name))
    {
        return true;
    }
    // Reading needs only the reading half, whereas WriteMetaDataValue asks for both halves.
    const CMetaDataItem<Serialization::IValueDeSerialize> reader(metadata, name);
    if (reader.Get() == nullptr)
    {
        return true;
    }
    const CMetaDataItem<const IConstObjectInfo> info(metadata, name);
    if (!ReadMetaData(stream, name, info.Get(), policy))
    {
        return true;
    }
    return ReadModelValue(stream, name, *reader.Get());
}

bool ReadModelValue(const Serialization::IReadDataStream& stream, const char* name,
                    Serialization::IValueDeSerialize& value)
{
    // The holder is made whether or not the stream has the name. The value finds out when it reads
    // and applies its own rule: default on a complete stream, unchanged on a partial one.
    const Serialization::CReadDataStreamAttribute holder(stream, name);
    return value.DeSerialize(holder);
}

// The capture is handed over still made, so the caller gives it back through the same metadata's
// DestroyObject with the ICaptureParam id, as CMetaDataItem does for its items.
ICaptureParam* FindLockedMetaData(const Runtime::INamedObjectsFactory* metadata)
{
    if (metadata == nullptr)
    {
        return nullptr;
    }
    return static_cast<ICaptureParam*>(
        metadata->Create("locked", Runtime::TTypeIdentity<ICaptureParam>::Id, nullptr));
}

const char* GetModelObjectTypeId(const Runtime::IDynamicObject& object)
{
    // The first match wins, so the order decides for an object with several of these interfaces.
    // The read-only ids are asked for, and null means that none matched.
    for (const char* id :
         {Runtime::TTypeIdentity<IConstCaptureParam>::Id, Runtime::TTypeIdentity<IConstCaptureString>::Id,
          Runtime::TTypeIdentity<IConstCaptureCurve>::Id, Runtime::TTypeIdentity<IConstCaptureSurface>::Id,
          Runtime::TTypeIdentity<IConstCaptureCustomProperty>::Id,
          Runtime::TTypeIdentity<IConstObjectsGroup>::Id})
    {
        if (object.GetInterface(id) != nullptr)
        {
            return id;
        }
    }
    return nullptr;
}

bool ResetToDefaults(Runtime::IDynamicObject& object)
{
    bool reset = ResetView<ICaptureParam>(object);
    // ResetView stands to the left of || so that it runs even after an earlier view was reset; the
    // other way round, the first success would skip the rest.
    reset = ResetView<ICaptureString>(object) || reset;
    reset = ResetView<ICaptureCurve>(object) || reset;
    reset = ResetView<ICaptureSurface>(object) || reset;
    reset = ResetView<ICaptureCustomProperty>(object) || reset;
    auto* group = FindInterface<IObjectsGroup>(object);
    if (group == nullptr)
    {
        return reset;
    }
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> members(
        group->GetObjects().GetObjects());
    for (members->Reset(); !members->IsDone(); members->Next())
    {
        // Nested groups are reset by the same call, down to their innermost members. The members'
        // answers are not used: a group gives true even when it is empty.
        ResetToDefaults(*members->GetValue());
    }
    return true;
}
} // namespace Orvik::DataModel
