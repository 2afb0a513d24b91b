#pragma once

#include "foundation/serialization/CXmlBaseDataObject.h"

namespace Orvik::AppEngine
{
// The deepest nesting of model states (groups and metadata inside a state)
// that is stored or read: that of the elements of a data object, so that a
// memory stream is held to what an XML one can carry.
inline constexpr int kMaxModelStateNesting = Serialization::kXmlMaxElementDepth;
} // namespace Orvik::AppEngine
