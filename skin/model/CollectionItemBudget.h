#pragma once

namespace Orvik::AppEngine
{
class ISkinModel;

// How many collection items may live under one top-level model, nested
// collections included; and under one collection.
inline constexpr int kMaxItemsPerModel = 16384;
inline constexpr int kMaxItemsPerCollection = 4096;

// Takes up to wanted items from the model's budget; returns how many it got.
int ReserveCollectionItems(const ISkinModel* model, int wanted);
// Gives items back.
void ReleaseCollectionItems(const ISkinModel* model, int count);
} // namespace Orvik::AppEngine
