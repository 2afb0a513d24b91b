#pragma once

#include <cstdint>

namespace OrvikExt::VSTPlugin
{
// The effect's answer to the host's canDo text: 1 for what it does, the
// extension marker for "hasCockosExtensions", else 0 (also for null).
std::intptr_t CanDoAnswer(const char* text);
// The host's plug-in category of the product's category.
std::int32_t PlugCategoryOfProduct(int category);
// The host's tail size of the filter's tail: 1 for none, 0 for infinite.
std::int32_t HostTailSize(int tailSize);
} // namespace OrvikExt::VSTPlugin
