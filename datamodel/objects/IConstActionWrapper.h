#pragma once

#include "datamodel/objects/IAction.h"

#include "foundation/core/IDisconnect.h"

namespace Orvik::DataModel::Objects
{
// An action that forwards to another action and can be cut off from it.
class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
{
};
} // namespace Orvik::DataModel::Objects
