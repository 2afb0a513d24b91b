#pragma once

#include <cstdint>

namespace OrvikExt::VSTPlugin
{
// The host's vendor version of a dotted version text: 1000 per unit of the
// first number, then each further number scaled into the remaining decimal
// places by its digit count and leading zeros ("0.1" 100, "1.2.3" 1230,
// "1.25" 1250). Null or empty text gives 0.
std::int32_t VendorVersionFromText(const char* version);
} // namespace OrvikExt::VSTPlugin
