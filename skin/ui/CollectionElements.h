#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// COLLECTION and FOREACH in a skin: the model factory creates the collection
// and records its content; the end hands it a factory of skin items.
void RegisterCollectionElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
