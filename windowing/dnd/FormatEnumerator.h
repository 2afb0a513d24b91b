#pragma once

#include "windowing/dnd/IEnumFORMATETC.h"

#include <vector>

namespace wl
{
// A new enumerator (one reference) over a copy of the formats.
IEnumFORMATETC* CreateFormatEnumerator(std::vector<FORMATETC> formats);
} // namespace wl
