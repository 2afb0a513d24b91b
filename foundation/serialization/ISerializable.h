#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/ISerialize.h"

namespace Orvik::Serialization
{
// An object that can both save and restore its state.
class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
};
} // namespace Orvik::Serialization
