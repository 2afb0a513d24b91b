#pragma once

#include "skin/parser/skinmodel/TSerializableNamedTypedPointer.h"
#include "skin/parser/skinmodel/TSerializableNamedValue.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/serialization/ISerializable.h"

#include <vector>

namespace Orvik::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Orvik::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Orvik::AppEngine
{
// A detached, storable snapshot of the values of a set of named model
// objects: parameter values, curves, surfaces, strings, custom property
// values and collection counts, with nested snapshots for object groups and
// for the metadata of objects. StoreObjects fills it from live objects,
// RestoreObjects applies it to them; both ask the process-wide persistence
// policy which objects take part in the state's context.
//
// Stored form: "version" (5), then, for each list that is not empty, an
// object "params", "curves", "surfaces", "strings", "collectionCounts",
// "properties", "groups", "meta" holding the count under the item prefix
// ("p", "c", "s", "s", "c", "p", "g", "m") followed by "Count" and the
// entries under the prefix followed by their index. A version tells which
// lists a state holds (1 the first four, 2 counts, 3 properties, 4 groups,
// 5 meta); a partial stream reads every list it has.
//
// Copies share their curve, surface and property value objects and copy
// nested states. Used on the thread that owns the model objects.
class CModelState : public virtual Serialization::ISerializable
{
public:
    using Param = TSerializableNamedValue<double>;
    using Curve = TSerializableNamedTypedPointer<Math::IFunction>;
    using Surface = TSerializableNamedTypedPointer<Math::IBinaryFunction>;
    using String = TSerializableNamedValue<char*>;
    using Property = TSerializableNamedTypedPointer<DataModel::Objects::IDynamicPropertyValue>;
    using Count = TSerializableNamedValue<int>;
    using Nested = TSerializableNamedValue<CModelState>;

    // The factory (not owned, may be null) makes the initializers of custom
    // property values.
    explicit CModelState(DataModel::Objects::ICustomPropertyInitFactory* factory = nullptr);
    CModelState(const CModelState& other);
    CModelState& operator=(const CModelState& other);
    ~CModelState() override;

    // Empties the eight lists and the context and clears both flags; the
    // factory stays.
    void Clear();

    // Returns the previous factory. A new one gives every property entry a
    // fresh initializer and passes on to the nested states.
    DataModel::Objects::ICustomPropertyInitFactory*
    SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory);
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const { return m_factory; }
    // Fresh, unconnected initializers everywhere and the inits-done flag
    // cleared, so that the next restore connects them to its objects.
    void ResetCustomPropertyInits();
    // Sorts every list by name, bytes compared unsigned, equal names keeping
    // their order.
    void SortEntries();

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // All or nothing: the stream is read into a copy of the state, which
    // replaces the state only when the read succeeds. A failed read (only a
    // complete stream fails) returns false with the state untouched. Counts
    // are checked before any entry is made; nested states deeper than the
    // data objects' nesting limit are not read.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Fills the state from the objects of the dictionary for the context
    // (null allowed). Groups met again inside themselves are skipped. True
    // when the state has a factory.
    bool StoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects,
                      const Containers::IConstNamedAttributes* context, bool partial);
    // Applies the state to the objects of the dictionary. Each stored
    // collection count is set at most once, and collections its change
    // created are still visited. True when the state has a factory.
    bool RestoreObjects(const Runtime::IConstDynamicObjectsDictionary& objects);

    std::vector<Param>& GetParams() { return m_params; }
    std::vector<Curve>& GetCurves() { return m_curves; }
    std::vector<Surface>& GetSurfaces() { return m_surfaces; }
    std::vector<String>& GetStrings() { return m_strings; }
    std::vector<Property>& GetProperties() { return m_properties; }
    std::vector<Count>& GetCollectionCounts() { return m_collectionCounts; }
    std::vector<Nested>& GetGroups() { return m_groups; }
    std::vector<Nested>& GetMeta() { return m_meta; }
    const Containers::CNamedAttributes& GetContext() const { return m_context; }
    // The context the persistence policy reads when the state is restored,
    // in place of the previous one.
    void SetContext(const Containers::IConstNamedAttributes& context) { m_context = context; }
    bool IsPartial() const { return m_partial; }
    bool AreInitsDone() const { return m_initsDone; }

    // Reads a nested state in place (the outermost read works on a copy).
    class CNestedReader : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CNestedReader(CModelState& state) : m_state(state) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    private:
        CModelState& m_state;
    };

private:
    class CGroupPath;

    bool ReadInPlace(const Serialization::IReadDataStream& stream);
    bool Store(const Runtime::IConstDynamicObjectsDictionary& objects,
               const Containers::IConstNamedAttributes* context, bool partial, CGroupPath& path);
    bool Restore(const Runtime::IConstDynamicObjectsDictionary& objects, CGroupPath& path);
    void RestoreCollectionCounts(const Runtime::IConstDynamicObjectsDictionary& objects);
    void ResetAbsentObjects(const Runtime::IConstDynamicObjectsDictionary& objects);

    std::vector<Param> m_params;
    std::vector<Curve> m_curves;
    std::vector<Surface> m_surfaces;
    std::vector<String> m_strings;
    std::vector<Property> m_properties;
    std::vector<Count> m_collectionCounts;
    std::vector<Nested> m_groups;
    std::vector<Nested> m_meta;
    DataModel::Objects::ICustomPropertyInitFactory* m_factory;
    bool m_initsDone;
    Containers::CNamedAttributes m_context;
    bool m_partial;
};
} // namespace Orvik::AppEngine
