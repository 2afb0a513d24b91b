#pragma once

#include "datamodel/objects/CMTCaptureCurve.h"
#include "datamodel/objects/CMTCaptureCustomProperty.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CMTCaptureString.h"
#include "datamodel/objects/CMTCaptureSurface.h"

#include "foundation/runtime/CDynamicObjectsDictionary.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "system/CMutexThreadInvoker.h"

#include <memory>

namespace Orvik::DataModel::Objects
{
class CNamedObjectsFactoryAggregate;

// The metadata of a model object's description: named items, each a live
// capture guarded by the metadata's one lock (that of its mutex invoker), from
// which others obtain, by item name and interface id, an object that says
// something about the model object ("is_reference", "locked", "max_slope",
// "persistence_context", "lock_context"). Further factories can be appended;
// they are asked first.
//
// Items are added while the metadata is built, on one thread; afterwards any
// thread may use the objects that Create gives, and give them back with
// DestroyObject under the same interface id.
class CMTSharedMetadata : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    CMTSharedMetadata();
    CMTSharedMetadata(const CMTSharedMetadata&) = delete;
    CMTSharedMetadata& operator=(const CMTSharedMetadata&) = delete;
    ~CMTSharedMetadata() override;

    // Each adds a capture holding a copy of the description, set to its
    // default, under the name, writable or read-only; the item is returned.
    // A name already taken keeps its item: the new one is discarded and null
    // is returned.
    CMTCaptureParam* AddParamItem(const char* name, const IConstParamInfo& info);
    CMTCaptureParam* AddConstParamItem(const char* name, const IConstParamInfo& info);
    CMTCaptureString* AddStringItem(const char* name, const IConstStringInfo& info);
    CMTCaptureString* AddConstStringItem(const char* name, const IConstStringInfo& info);
    CMTCaptureCurve* AddCurveItem(const char* name, const IConstCurveInfo& info);
    CMTCaptureCurve* AddConstCurveItem(const char* name, const IConstCurveInfo& info);
    CMTCaptureSurface* AddSurfaceItem(const char* name, const IConstSurfaceInfo& info);
    CMTCaptureSurface* AddConstSurfaceItem(const char* name, const IConstSurfaceInfo& info);
    CMTCaptureCustomProperty* AddCustomPropertyItem(const char* name, const IConstCustomPropertyInfo& info);
    CMTCaptureCustomProperty* AddConstCustomPropertyItem(const char* name,
                                                         const IConstCustomPropertyInfo& info);

    // The standard items.
    CMTCaptureParam* AddIsReferenceItem();
    // Read-only "locked", on.
    CMTCaptureParam* AddLockedItem();
    // Writable "locked" with the given default.
    CMTCaptureParam* AddLockedItemWithDefault(bool locked);
    CMTCaptureParam* AddMaxSlopeItem(double maxSlope);
    CMTCaptureString* AddPersistenceContextItem(const char* contexts);
    CMTCaptureString* AddLockContextItem(const char* contexts);

    // Appends a clone of the factory (the caller keeps its own).
    void AddNamedObjectsFactory(const Runtime::IClonableNamedObjectsFactory& factory);

    // The appended factories first; then the item of that name under the
    // requested interface, or null. The object belongs to the caller, who
    // gives it back with DestroyObject.
    void* Create(const char* name, const char* interfaceId, void* context) const override;
    bool CanCreate(const char* name, const char* interfaceId) const override;
    bool DestroyObject(void* object, const char* interfaceId) const override;
    // The item names, then the appended factories' names.
    Containers::IConstValueIterator<const char*>* GetNames() const override;
    // An independent copy with the items' current values, made under the lock.
    IClonableNamedObjectsFactory* Clone() const override;

private:
    template <class Capture, class Info> Capture* AddItem(const char* name, const Info& info, bool writable);
    // Adds to this metadata an item copied from the source object, under the
    // first capture view it offers; false when it offers none.
    bool CopyItem(const char* name, Runtime::IDynamicObject& source);

    mutable System::CMutexThreadInvoker m_invoker;
    Runtime::CDynamicObjectsDictionary m_items;
    std::unique_ptr<CNamedObjectsFactoryAggregate> m_factories;
};
} // namespace Orvik::DataModel::Objects
