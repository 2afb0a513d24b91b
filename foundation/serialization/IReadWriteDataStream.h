#pragma once

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

namespace Orvik::Serialization
{
// A stream that can be both written and read; both views share one context.
class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
};
} // namespace Orvik::Serialization
