#pragma once

#include "datamodel/objects/IConstAction.h"
#include "datamodel/proxies/IProxyValueUpdate.h"

namespace Orvik::DataModel::Objects
{
// A read-only action that stands for an action on another thread.
class IConstActionProxy : public virtual IConstAction, public virtual IProxyValueUpdate
{
};
} // namespace Orvik::DataModel::Objects
