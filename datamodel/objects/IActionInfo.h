#pragma once

#include "datamodel/IObjectInfo.h"
#include "datamodel/objects/IConstActionInfo.h"

namespace Orvik::DataModel::Objects
{
// The write side of an action's description.
class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
{
public:
    // An owned icon is deleted when it is replaced; sends no notification.
    virtual void SetIcon(const Graphics::I2DGraphics* icon, bool owned) = 0;
};
} // namespace Orvik::DataModel::Objects
