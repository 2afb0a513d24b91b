#pragma once

#include "skin/parser/SkinParserLimits.h"

namespace Orvik::AppEngine
{
// How many collection items may live under one top-level skin or model,
// nested collections included (counted in its CLiveResources); and under one
// collection.
inline constexpr int kMaxItemsPerModel = SkinParserLimits::kMaxCollectionItems;
inline constexpr int kMaxItemsPerCollection = 4096;
} // namespace Orvik::AppEngine
