#pragma once

#include "datamodel/IConstObjectInfo.h"

namespace Orvik::Graphics
{
class I2DGraphics;
}

namespace Orvik::DataModel::Objects
{
// The read side of an action's description.
class IConstActionInfo : public virtual IConstObjectInfo
{
public:
    // Null when the action has no icon.
    virtual const Graphics::I2DGraphics* GetIcon() const = 0;
};
} // namespace Orvik::DataModel::Objects
