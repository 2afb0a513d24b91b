#pragma once

#include <cstring>

namespace Orvik::CoreUtilities
{
// Key equality of the maps keyed by C strings: byte comparison up to the
// terminating zero, so "Gain" and "gain" are different keys.
struct CCharEquals
{
    bool operator()(const char* left, const char* right) const { return std::strcmp(left, right) == 0; }
};
} // namespace Orvik::CoreUtilities
