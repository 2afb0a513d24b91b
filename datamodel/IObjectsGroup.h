#pragma once

#include "datamodel/IConstObjectsGroup.h"
#include "datamodel/core/ICapture.h"

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::DataModel
{
// An objects group whose members can be changed. The group never owns its
// members: they must outlive their membership.
class IObjectsGroup : public virtual IConstObjectsGroup, public virtual Core::ICapture
{
public:
    // False, with the group unchanged, when the name is taken (or null).
    virtual bool AddObject(const char* name, Runtime::IDynamicObject* object) = 0;
    // Nothing for a name that is not a member; the object is not deleted.
    virtual void RemoveObject(const char* name) = 0;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IObjectsGroup>
{
    static constexpr const char* Name = "IObjectsGroup";
    static constexpr const char* Id = "{12663D68-42B5-49C5-B0FD-980E2E9CC844}";
};
} // namespace Orvik::Runtime
