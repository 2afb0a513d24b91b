/*
 * Builds and serves a set of named items, each a capture wrapped in a dynamic object and held in a
 * dictionary. The Add methods funnel into AddItem, which fills the capture and registers it as
 * writable or read-only. Requests go to the appended factories first and then to a proxy factory
 * made on the spot over the items and the invoker. Items share the invoker's lock, and Clone holds
 * it while it rebuilds the items in a new metadata object with a lock of its own.
 */
#include "datamodel/objects/CMTSharedMetadata.h"

#include "datamodel/CDynamicObjectBuilder.h"
#include "datamodel/containers/TConstValueIteratorMux.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"
#include "datamodel/proxies/CNamedObjectsMTProxyFactory.h"
#include "datamodel/objects/ParamValueType.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/runtime/CDynamicObject.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

namespace Orvik::DataModel::Objects
{
namespace
{
// Custom-property descriptions are copied with CopyFrom, the others with Copy. The choice is made
// at compile time, so a capture type is compiled only against the call chosen for it.
template <class Capture, class Info> void CopyDescription(Capture& capture, const Info& info)
{
    if constexpr (std::is_same_v<Info, IConstCustomPropertyInfo>)
    {
        capture.GetWritableInfo().CopyFrom(info);
    }
    else
    {
        capture.GetWritableInfo().Copy(info);
    }
}

// The texts are numbered from 0, so with "No;Yes" the value 0 shows "No" and 1 shows "Yes".
CParamInfo BooleanInfo(double defaultValue, const char* name, const char* description, const char* texts)
{
    return CParamInfo(kParamTypeBoolean, 0.0, 1.0, defaultValue, name, "", description,
                      new CEnumToText(texts, 0));
}

// The lookup passes through void*, so the id and the cast must name the same type; both therefore
// come from View. An interface that is not offered gives null.
template <class View> View* FindView(Runtime::IDynamicObject& object)
{
    return static_cast<View*>(object.GetInterface(Runtime::TTypeIdentity<View>::Id));
}
} // namespace

CMTSharedMetadata::CMTSharedMetadata() = default;

CMTSharedMetadata::~CMTSharedMetadata()
{
    // The items were given the invoker's lock, so they have to go while m_invoker still exists.
    m_factories.reset();
    m_items.Clear();
}

template <class Capture, class Info>
Capture* CMTSharedMetadata::AddItem(const char* name, const Info& info, bool writable)
{
    auto* capture = new Capture(&m_invoker.GetLock());
    {
        // Description and default value are set under one hold of the lock, which ends before the
        // object is built and registered.
        const Core::CScopedLock lock(m_invoker.GetLock());
        CopyDescription(*capture, info);
        capture->SetValue(capture->GetInfo().GetDefaultValue());
    }
    const CDynamicObjectBuilder builder;
    // The static type passed to the builder decides what the item offers: the capture itself when
    // writable, its const interface otherwise. Both cases wrap the same capture, so the pointer
    // returned for a read-only item can still set its value, as CopyItem does.
    Runtime::CDynamicObject* object =
        writable
            ? builder.CreateDynamicObject(capture, true)
            : builder.CreateDynamicObject(
                  static_cast<const TIConstCaptureObject<typename Capture::Value, Info>*>(capture), true);
    // The returned pointer is borrowed: the item lives in the dictionary and ends with it.
    return m_items.Add(name, object, true) ? capture : nullptr;
}

CMTCaptureParam* CMTSharedMetadata::AddParamItem(const char* name, const IConstParamInfo& info)
{
    return AddItem<CMTCaptureParam>(name, info, true);
}

CMTCaptureParam* CMTSharedMetadata::AddConstParamItem(const char* name, const IConstParamInfo& info)
{
    return AddItem<CMTCaptureParam>(name, info, false);
}

CMTCaptureString* CMTSharedMetadata::AddStringItem(const char* name, const IConstStringInfo& info)
{
    return AddItem<CMTCaptureString>(name, info, true);
}

CMTCaptureString* CMTSharedMetadata::AddConstStringItem(const char* name, const IConstStringInfo& info)
{
    return AddItem<CMTCaptureString>(name, info, false);
}

CMTCaptureCurve* CMTSharedMetadata::AddCurveItem(const char* name, const IConstCurveInfo& info)
{
    return AddItem<CMTCaptureCurve>(name, info, true);
}

CMTCaptureCurve* CMTSharedMetadata::AddConstCurveItem(const char* name, const IConstCurveInfo& info)
{
    return AddItem<CMTCaptureCurve>(name, info, false);
}

CMTCaptureSurface* CMTSharedMetadata::AddSurfaceItem(const char* name, const IConstSurfaceInfo& info)
{
    return AddItem<CMTCaptureSurface>(name, info, true);
}

CMTCaptureSurface* CMTSharedMetadata::AddConstSurfaceItem(const char* name, const IConstSurfaceInfo& info)
{
    return AddItem<CMTCaptureSurface>(name, info, false);
}

CMTCaptureCustomProperty* CMTSharedMetadata::AddCustomPropertyItem(const char* name,
                                                                   const IConstCustomPropertyInfo& info)
{
    return AddItem<CMTCaptureCustomProperty>(name, info, true);
}

CMTCaptureCustomProperty* CMTSharedMetadata::AddConstCustomPropertyItem(const char* name,
                                                                        const IConstCustomPropertyInfo& info)
{
    return AddItem<CMTCaptureCustomProperty>(name, info, false);
}

CMTCaptureParam* CMTSharedMetadata::AddIsReferenceItem()
{
    return AddConstParamItem(
        "is_reference",
        BooleanInfo(1.0, "Is Reference Type", "Object can be cloned without much memory usage", "No;Yes"));
}

CMTCaptureParam* CMTSharedMetadata::AddLockedItem()
{
    return AddConstParamItem("locked",
                             BooleanInfo(1.0, "Locked", "Item is Locked when loading presets", "Off;On"));
}

// The flag becomes the default, and AddItem makes the default the first value: true gives 1.0,
// shown as "On".
CMTCaptureParam* CMTSharedMetadata::AddLockedItemWithDefault(bool locked)
{
    return AddParamItem("locked", BooleanInfo(locked ? 1.0 : 0.0, "Locked",
                                              "If true, item is Locked when loading presets", "Off;On"));
}

CMTCaptureParam* CMTSharedMetadata::AddMaxSlopeItem(double maxSlope)
{
    return AddConstParamItem(
        "max_slope", CParamInfo(kParamTypeReal, 0.0, maxSlope, maxSlope, "Max Parameter Slope", "", ""));
}

CMTCaptureString* CMTSharedMetadata::AddPersistenceContextItem(const char* contexts)
{
    return AddConstStringItem("persistence_context", CStringInfo("Persistence Context", "", contexts));
}

// Writable, unlike the persistence context, so users of the item can change the contexts later.
CMTCaptureString* CMTSharedMetadata::AddLockContextItem(const char* contexts)
{
    return AddStringItem("lock_context", CStringInfo("Lock Context", "", contexts));
}

void CMTSharedMetadata::AddNamedObjectsFactory(const Runtime::IClonableNamedObjectsFactory& factory)
{
    // The aggregate is made on the first append, so a null m_factories means that none was added;
    // the other methods test for this.
    if (m_factories == nullptr)
    {
        m_factories = std::make_unique<CNamedObjectsFactoryAggregate>();
    }
    m_factories->Append(factory.Clone());
}

void* CMTSharedMetadata::Create(const char* name, const char* interfaceId, void* context) const
{
    // An appended factory that returns an object for this name hides an item of the same name.
    if (m_factories != nullptr)
    {
        if (void* object = m_factories->Create(name, interfaceId, context))
        {
            return object;
        }
    }
    // An unknown name or a null interface id ends here, before a proxy factory is built.
    if (interfaceId == nullptr || m_items.Find(name) == nullptr)
    {
        return nullptr;
    }
    const CNamedObjectsMTProxyFactory items(&m_items, &m_invoker);
    return items.Create(name, interfaceId, context);
}

// Asks in the same order as Create: appended factories first, then the items.
bool CMTSharedMetadata::CanCreate(const char* name, const char* interfaceId) const
{
    if (m_factories != nullptr && m_factories->CanCreate(name, interfaceId))
    {
        return true;
    }
    const CNamedObjectsMTProxyFactory items(&m_items, &m_invoker);
    return items.CanCreate(name, interfaceId);
}

// The object does not say where it came from, so the appended factories are offered it first and a
// false from them passes it on. The proxy factory here is a new one, built over the same items and
// invoker as the one in Create.
bool CMTSharedMetadata::DestroyObject(void* object, const char* interfaceId) const
{
    if (m_factories != nullptr && m_factories->DestroyObject(object, interfaceId))
    {
        return true;
    }
    const CNamedObjectsMTProxyFactory items(&m_items, &m_invoker);
    return items.DestroyObject(object, interfaceId);
}

Containers::IConstValueIterator<const char*>* CMTSharedMetadata::GetNames() const
{
    Containers::IConstValueIterator<const char*>* names = m_items.GetNames();
    if (m_factories == nullptr)
    {
        return names;
    }
    return new Containers::TConstValueIteratorMux<const char*>(names, m_factories->GetNames());
}

// The Add call leaves the new item at its default, so the source's current value is set
// afterwards.
bool CMTSharedMetadata::CopyItem(const char* name, Runtime::IDynamicObject& source)
{
    // For each kind the writable view is tried before the const one; in the other order, a source
    // offering both would be copied as read-only.
    if (auto* item = FindView<ICaptureParam>(source))
    {
        AddParamItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<IConstCaptureParam>(source))
    {
        AddConstParamItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<ICaptureString>(source))
    {
        AddStringItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<IConstCaptureString>(source))
    {
        AddConstStringItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<ICaptureCurve>(source))
    {
        AddCurveItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<IConstCaptureCurve>(source))
    {
        AddConstCurveItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<ICaptureSurface>(source))
    {
        AddSurfaceItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<IConstCaptureSurface>(source))
    {
        AddConstSurfaceItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<ICaptureCustomProperty>(source))
    {
        AddCustomPropertyItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else if (auto* item = FindView<IConstCaptureCustomProperty>(source))
    {
        AddConstCustomPropertyItem(name, item->GetInfo())->SetValue(item->GetValue());
    }
    else
    {
        return false;
    }
    return true;
}

Runtime::IClonableNamedObjectsFactory* CMTSharedMetadata::Clone() const
{
    auto copy = std::make_unique<CMTSharedMetadata>();
    // Held until the copy is complete, so that sets made under this lock cannot fall between two
    // items and the copied values belong together.
    const Core::CScopedLock lock(m_invoker.GetLock());
    if (m_factories != nullptr)
    {
        // The aggregate is copied into a new one, so factories appended later to either metadata
        // object do not reach the other.
        copy->m_factories = std::make_unique<CNamedObjectsFactoryAggregate>(*m_factories);
    }
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(m_items.GetObjects());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_items.GetNames());
    objects->Reset();
    names->Reset();
    // Names and objects come from two iterators advanced together, so the pairing relies on the
    // dictionary listing both in the same order.
    for (; !objects->IsDone() && !names->IsDone(); objects->Next(), names->Next())
    {
        copy->CopyItem(names->GetValue(), *objects->GetValue());
    }
    // Ownership passes to the caller; until here the unique_ptr would delete the unfinished copy
    // if an exception were thrown.
    return copy.release();
}
} // namespace Orvik::DataModel::Objects
