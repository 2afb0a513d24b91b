#pragma once

#include "windowing/core/Types.h"

// A hook of the layers above: the layer's own pumps (PumpPending and the
// modal loops) offer each retrieved message to it before translating; a
// filter that answers true has consumed the message.
namespace wl::detail
{
using PumpFilter = bool (*)(const MSG& message);

// One filter for the process; NULL removes it.
void SetPumpFilter(PumpFilter filter);
bool RunPumpFilter(const MSG& message);
} // namespace wl::detail
