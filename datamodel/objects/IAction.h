#pragma once

#include "datamodel/objects/IConstAction.h"

#include "foundation/core/IEnable.h"

namespace Orvik::DataModel::Objects
{
// An action that can be enabled and disabled.
class IAction : public virtual IConstAction, public virtual Core::IEnable
{
};
} // namespace Orvik::DataModel::Objects
