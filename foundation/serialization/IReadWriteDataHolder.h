#pragma once

#include "foundation/serialization/IReadDataHolder.h"
#include "foundation/serialization/IWriteDataHolder.h"

namespace Orvik::Serialization
{
// One slot that holds one value of one kind, readable and writable.
class IReadWriteDataHolder : public virtual IReadDataHolder, public virtual IWriteDataHolder
{
};
} // namespace Orvik::Serialization
