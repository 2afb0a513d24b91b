#pragma once

namespace Orvik::Runtime
{
class IConstDynamicObjectsDictionary;
class IDynamicObject;
class INamedObjectsFactory;
} // namespace Orvik::Runtime

namespace Orvik::Serialization
{
class IReadDataStream;
class IValueDeSerialize;
class IValueSerialize;
class IWriteDataStream;
} // namespace Orvik::Serialization

namespace Orvik::DataModel
{
class IConstObjectInfo;
class IDataModelPersistencyPolicy;
template <class V, class IConstInfo> class TICaptureObject;
namespace Objects
{
class IConstParamInfo;
}

// Model objects stored as named values of a stream: each object's value under
// its name, preceded, when the object's description has metadata and the
// policy accepts at least one of its items, by a record named after the
// object followed by ".meta" that holds the accepted metadata values the same
// way (recursively). A null policy accepts everything; the context asked is
// the stream's.

// Writes every object of the dictionary, in its order; false when an object
// has no value writer or a write failed, but every object is tried.
bool WriteModelObjects(Serialization::IWriteDataStream& stream,
                       const Runtime::IConstDynamicObjectsDictionary& objects,
                       const IDataModelPersistencyPolicy* policy);
// One object: its metadata record, then its value when the policy lets it be
// saved. False when it has no value writer.
bool WriteModelObject(Serialization::IWriteDataStream& stream, const char* name,
                      const Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy);
// The metadata record of one object (null info: nothing); whether the
// object's value is to be written.
bool WriteMetaData(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                   const IDataModelPersistencyPolicy* policy);
// One metadata item, with its own record.
bool WriteMetaDataValue(Serialization::IWriteDataStream& stream, const char* name,
                        const Runtime::INamedObjectsFactory& metadata,
                        const IDataModelPersistencyPolicy* policy);
bool WriteModelValue(Serialization::IWriteDataStream& stream, const char* name,
                     const Serialization::IValueSerialize& value);

// Reads every object of the dictionary: first those whose metadata has a
// positive "persistence_priority", then the others, each pass in dictionary
// order. Every object reads, whether or not the stream holds its name, so a
// missing value applies its reader's rule; names of the stream that match no
// object are never read.
bool ReadModelObjects(const Serialization::IReadDataStream& stream,
                      const Runtime::IConstDynamicObjectsDictionary& objects,
                      const IDataModelPersistencyPolicy* policy);
bool ReadModelObject(const Serialization::IReadDataStream& stream, const char* name,
                     Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy);
// Reads the metadata record of one object; a record missing from a complete
// stream reads its items from nothing (each applies its rule for a missing
// value). Whether the object's value is to be read.
bool ReadMetaData(const Serialization::IReadDataStream& stream, const char* name,
                  const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy);
bool ReadMetaDataValue(const Serialization::IReadDataStream& stream, const char* name,
                       const Runtime::INamedObjectsFactory& metadata,
                       const IDataModelPersistencyPolicy* policy);
bool ReadModelValue(const Serialization::IReadDataStream& stream, const char* name,
                    Serialization::IValueDeSerialize& value);

// The metadata item "locked" as a writable parameter capture, or null (also
// for null metadata). The caller gives it back with the metadata's
// DestroyObject under the writable parameter capture's identifier.
TICaptureObject<double, Objects::IConstParamInfo>*
FindLockedMetaData(const Runtime::INamedObjectsFactory* metadata);

// The identifier of the first read-only view the object offers, asked in the
// order parameter, string, curve, surface, custom property, objects group;
// null when it offers none.
const char* GetModelObjectTypeId(const Runtime::IDynamicObject& object);

// Sets every capture view of the object to its description's default and
// descends into groups; false when the object is none of these.
bool ResetToDefaults(Runtime::IDynamicObject& object);
} // namespace Orvik::DataModel
