/*
 * Wraps a model object in a dynamic object that offers it under several interface ids. The public
 * overloads choose a template by capture kind, and the templates add views in layers: read-only
 * views and writer first, then the mutable views and reader for writable kinds. Parameters and
 * strings keep their serializer inside the entry, while other kinds get separately allocated
 * serializers that the dynamic object owns. At most one view of an object carries ownership, and
 * the rest are plain aliases of it.
 */
#include "datamodel/CDynamicObjectBuilder.h"

#include "datamodel/IObjectInfo.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/serialization/CCustomPropertyDeSerializer.h"
#include "datamodel/serialization/CCustomPropertyFileLoader.h"
#include "datamodel/serialization/CCustomPropertyFileSaver.h"
#include "datamodel/serialization/CObjectsGroupContentValueDeSerializer.h"
#include "datamodel/serialization/ModelTypedValueSerializer.h"
#include "datamodel/serialization/ModelValueSerializer.h"

#include "foundation/runtime/CDynamicObject.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include <type_traits>

namespace Orvik::DataModel
{
namespace
{
// How many interfaces the builder adds to a read-only kind and to a writable
// one (the dynamic object's sizing hint).
constexpr int kConstEntries = 6;
// A writable custom property fills all ten: five read-only views without a file saver, two mutable
// ones, a file loader and two reader views. The read-only six are those five plus the file saver.
constexpr int kWritableEntries = 10;
// The views of a parameter or string entry, which it has room for in itself
// (a timer proxy's further view goes to the heap).
constexpr int kConstValueViews = 5;
// Five read-only views, two mutable ones and two for reading. A view added to the value path needs
// this count raised too.
constexpr int kWritableValueViews = 9;

// Adds the view under its interface's type id; read-only views are held as
// their mutable type, as the dynamic object hands out untyped pointers. Every
// object built here is new and gets each interface once, so nothing is
// searched.
template <class I> void Add(Runtime::CDynamicObject& object, const I* view, bool owned)
{
    using Held = std::remove_const_t<I>;
    // The id is taken from the type without const, so a lookup must use that same type to find the
    // view.
    object.AddNewView(const_cast<Held*>(view), owned, Runtime::TTypeIdentity<Held>::Id);
}

// The entries shared by captures and groups: the read-only view (owned per
// the caller) and its change and gesture views.
template <class View> void AddConstViews(Runtime::CDynamicObject& object, const View* view, bool owned)
{
    // The caller's ownership flag goes on this view alone. The next two point at the same object,
    // and marking them owned as well would have it released more than once.
    Add<View>(object, view, owned);
    Add<Core::IValueChangedEventProvider>(object, view, false);
    Add<Core::IConstCapture>(object, view, false);
}

// Both views are unowned because the read-only view of the same capture or group, added earlier,
// already carries the ownership flag.
template <class View> void AddWritableViews(Runtime::CDynamicObject& object, View* view)
{
    Add<View>(object, view, false);
    Add<Core::ICapture>(object, view, false);
}

// Takes over the reader. It is one object under two interfaces, so just the first view owns it.
void AddReader(Runtime::CDynamicObject& object, Serialization::IValueSerializable* reader)
{
    Add<Serialization::IValueSerializable>(object, reader, true);
    Add<Serialization::IValueDeSerialize>(object, reader, false);
}

// Parameters and strings: the value kinds whose serializers the entry holds
// in itself, beside room for its views, so that their entries (made by the
// thousand for skin model companions) take one allocation each.
template <class V> constexpr bool kIsValueKind = std::is_same_v<V, double> || std::is_same_v<V, const char*>;

// N is the number of views the entry has room for. The serializer is a member of the derived part,
// so it lives exactly as long as the entry and is destroyed before the base that keeps the views.
template <class S, int N> class TValueEntry final : public Runtime::TInlineDynamicObject<N>
{
public:
    // Just binds the serializer to the capture. The entry has no views until the build function
    // adds them, so it must not be handed out before that.
    template <class C> explicit TValueEntry(C* capture) : m_serializer(capture) {}

    S& Serializer() { return m_serializer; }

private:
    S m_serializer;
};

// The read-only views of a capture and its description.
template <class V, class IConstInfo>
void AddCaptureViews(Runtime::CDynamicObject& object, const TIConstCaptureObject<V, IConstInfo>* capture,
                     bool owned)
{
    AddConstViews(object, capture, owned);
    // The description belongs to the capture and is reached by reference, so its view is never
    // owned, even when the capture is.
    Add<IConstObjectInfo>(object, &capture->GetInfo(), false);
}

// Builds the read-only layer, on its own or as the base of a writable object. The extraCount
// matters just for kinds that are not values, since a value entry has a fixed number of places.
// The readOnly flag has an effect for custom properties alone.
template <class V, class IConstInfo>
Runtime::CDynamicObject* BuildConst(const TIConstCaptureObject<V, IConstInfo>* capture, bool owned,
                                    int extraCount, bool readOnly)
{
    if constexpr (kIsValueKind<V>)
    {
        auto* object = new TValueEntry<ModelValueSerializer<V, IConstInfo>, kConstValueViews>(capture);
        AddCaptureViews(*object, capture, owned);
        // Unowned, because the serializer is part of the entry itself and must not be deleted
        // separately.
        Add<Serialization::IValueSerialize>(*object, &object->Serializer(), false);
        return object;
    }
    else
    {
        using T = std::remove_cvref_t<V>;
        auto* object = new Runtime::CDynamicObject(extraCount + kConstEntries);
        AddCaptureViews(*object, capture, owned);
        // Here the writer is an allocation of its own, so its view must own it. T drops const and
        // reference from V, as the serializer is written for the plain value type.
        Add<Serialization::IValueSerialize>(*object, new ModelTypedValueSerializer<T, IConstInfo>(capture),
                                            true);
        if constexpr (std::is_same_v<IConstInfo, Objects::IConstCustomPropertyInfo>)
        {
            // A writable build passes false here and adds a file loader instead, so one object
            // never gets both from these functions.
            if (readOnly)
            {
                Add<IFileSaver>(*object, new CCustomPropertyFileSaver(capture), true);
            }
        }
        return object;
    }
}

// Value kinds repeat the read-only steps instead of calling BuildConst, because the entry's type
// differs: its one serializer must be able to read as well as write.
template <class V, class IConstInfo>
Runtime::CDynamicObject* BuildWritable(TICaptureObject<V, IConstInfo>* capture, bool owned, int extraCount,
                                       System::IThreadInvoker* invoker)
{
    if constexpr (kIsValueKind<V>)
    {
        // One serializer writes and reads the value.
        auto* object = new TValueEntry<ModelValueDeSerializer<V, IConstInfo>, kWritableValueViews>(capture);
        auto& serializer = object->Serializer();
        AddCaptureViews(*object, capture, owned);
        Add<Serialization::IValueSerialize>(*object, &serializer, false);
        AddWritableViews(*object, capture);
        Add<Serialization::IValueSerializable>(*object, &serializer, false);
        Add<Serialization::IValueDeSerialize>(*object, &serializer, false);
        return object;
    }
    else
    {
        // The added 4 reserves the writable part: with extraCount 0, BuildConst sizes the object
        // for 4 + 6 = 10. A custom property uses all ten, while a curve or surface uses nine,
        // having no file loader.
        Runtime::CDynamicObject* object = BuildConst<V, IConstInfo>(capture, owned, extraCount + 4, false);
        AddWritableViews(*object, capture);
        if constexpr (std::is_same_v<IConstInfo, Objects::IConstCustomPropertyInfo>)
        {
            // Loader and reader are separate objects, each owned through its own view. Both get
            // the invoker, which the other kinds have no use for.
            Add<IFileLoader>(*object, new CCustomPropertyFileLoader(capture, invoker), true);
            AddReader(*object, new CCustomPropertyDeSerializer(capture, invoker));
        }
        else
        {
            AddReader(*object, new ModelTypedValueDeSerializer<std::remove_cvref_t<V>, IConstInfo>(capture));
        }
        return object;
    }
}

Runtime::CDynamicObject* BuildConstGroup(const IConstObjectsGroup* group, bool owned, int extraCount,
                                         int ownCount, const IDataModelPersistencyPolicy* policy)
{
    // ownCount is 6 from the read-only overload and 10 from the writable one. This function adds
    // five views and the writable overload four more, so one place stays spare either way.
    auto* object = new Runtime::CDynamicObject(extraCount + ownCount);
    AddConstViews(*object, group, owned);
    Add<IConstObjectInfo>(*object, static_cast<const IConstObjectInfo*>(&group->GetInfo()), false);
    Add<Serialization::IValueSerialize>(*object, new CObjectsGroupContentValueSerializer(*group, policy),
                                        true);
    return object;
}
} // namespace

// Both pointers are kept as given and passed on without a null check, so the serializers receive a
// null when the caller gave none.
CDynamicObjectBuilder::CDynamicObjectBuilder(const IDataModelPersistencyPolicy* policy,
                                             System::IThreadInvoker* invoker)
    : m_policy(policy), m_invoker(invoker)
{
}

// The static type of the pointer picks the overload: a writable capture passed as its read-only
// interface gets neither mutable views nor a reader. The other kinds follow the same pattern.
Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(const IConstCaptureParam* capture,
                                                                    bool owned, int extraCount) const
{
    return BuildConst(capture, owned, extraCount, true);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(ICaptureParam* capture, bool owned,
                                                                    int extraCount) const
{
    return BuildWritable(capture, owned, extraCount, m_invoker);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(const IConstCaptureString* capture,
                                                                    bool owned, int extraCount) const
{
    return BuildConst(capture, owned, extraCount, true);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(ICaptureString* capture, bool owned,
                                                                    int extraCount) const
{
    return BuildWritable(capture, owned, extraCount, m_invoker);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(const IConstCaptureCurve* capture,
                                                                    bool owned, int extraCount) const
{
    return BuildConst(capture, owned, extraCount, true);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(ICaptureCurve* capture, bool owned,
                                                                    int extraCount) const
{
    return BuildWritable(capture, owned, extraCount, m_invoker);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(const IConstCaptureSurface* capture,
                                                                    bool owned, int extraCount) const
{
    return BuildConst(capture, owned, extraCount, true);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(ICaptureSurface* capture, bool owned,
                                                                    int extraCount) const
{
    return BuildWritable(capture, owned, extraCount, m_invoker);
}

// Among the read-only capture overloads, this is the one for which the flag passed as true adds a
// file saver.
Runtime::CDynamicObject*
CDynamicObjectBuilder::CreateDynamicObject(const IConstCaptureCustomProperty* capture, bool owned,
                                           int extraCount) const
{
    return BuildConst(capture, owned, extraCount, true);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(ICaptureCustomProperty* capture,
                                                                    bool owned, int extraCount) const
{
    return BuildWritable(capture, owned, extraCount, m_invoker);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(const IConstObjectsGroup* group,
                                                                    bool owned, int extraCount) const
{
    return BuildConstGroup(group, owned, extraCount, kConstEntries, m_policy);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(IObjectsGroup* group, bool owned,
                                                                    int extraCount) const
{
    Runtime::CDynamicObject* object = BuildConstGroup(group, owned, extraCount, kWritableEntries, m_policy);
    AddWritableViews(*object, group);
    // The reader gets the same policy as the writer made in BuildConstGroup, so saving and
    // restoring the group's content consult one set of rules.
    AddReader(*object, new CObjectsGroupContentValueDeSerializer(*group, m_policy));
    return object;
}

// An action gets a single view, with no events, description or serializer, hence the 1 in the
// size.
Runtime::CDynamicObject* CDynamicObjectBuilder::CreateDynamicObject(Objects::IConstAction* action, bool owned,
                                                                    int extraCount) const
{
    auto* object = new Runtime::CDynamicObject(extraCount + 1);
    Add<Objects::IConstAction>(*object, action, owned);
    return object;
}
} // namespace Orvik::DataModel
