#pragma once

#include "datamodel/CaptureIdentities.h"

namespace Orvik::Runtime
{
class CDynamicObject;
}

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::DataModel
{
class IConstObjectsGroup;
class IDataModelPersistencyPolicy;
class IObjectsGroup;

// Builds the dynamic object through which a model object is found by name:
// its capture or group views under their type ids, its event, gesture and
// description views, and its value writer (read-only kinds) or writer and
// reader (writable kinds), which the dynamic object owns. The model object
// itself is owned by the dynamic object only when the caller says so. The
// collections of the skin model build their dynamic objects themselves.
// Custom properties also get a file saver (read-only) or a file loader
// (writable), served by the loaders and savers their metadata makes.
class CDynamicObjectBuilder
{
public:
    // The policy (borrowed, may be null) goes to the groups' content writers
    // and readers; the invoker (borrowed, may be null) is the thread on which
    // custom-property values that finish loading later are applied.
    explicit CDynamicObjectBuilder(const IDataModelPersistencyPolicy* policy = nullptr,
                                   System::IThreadInvoker* invoker = nullptr);

    // Each returns a new dynamic object owned by the caller; extraCount is the
    // number of further interfaces the caller will add (a sizing hint).
    Runtime::CDynamicObject* CreateDynamicObject(const IConstCaptureParam* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(ICaptureParam* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(const IConstCaptureString* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(ICaptureString* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(const IConstCaptureCurve* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(ICaptureCurve* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(const IConstCaptureSurface* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(ICaptureSurface* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(const IConstCaptureCustomProperty* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(ICaptureCustomProperty* capture, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(const IConstObjectsGroup* group, bool owned,
                                                 int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(IObjectsGroup* group, bool owned, int extraCount = 0) const;
    Runtime::CDynamicObject* CreateDynamicObject(Objects::IConstAction* action, bool owned,
                                                 int extraCount = 0) const;

private:
    const IDataModelPersistencyPolicy* m_policy;
    System::IThreadInvoker* m_invoker;
};
} // namespace Orvik::DataModel
