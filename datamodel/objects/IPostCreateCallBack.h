#pragma once

#include "foundation/core/TIArgCommand.h"
#include "foundation/core/TIConnect.h"

namespace Orvik::DataModel::Objects
{
// Sees every new value of a capture before the capture stores it: Connect
// receives the capture's description once, Execute each new value.
template <class V, class IConstInfo>
class IPostCreateCallBack : public virtual Core::TIConnect<const IConstInfo>,
                            public virtual Core::TIArgCommand<V>
{
};
} // namespace Orvik::DataModel::Objects
