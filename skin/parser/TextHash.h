#pragma once

#include "foundation/coreutilities/CCharStringHash.h"
#include "foundation/coreutilities/Fnv1a.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvik::AppEngine
{
// Hash of the parser's maps keyed by text (handlers, definitions, templates,
// the file-exists cache): FNV-1a of the bytes and the framework's 64-bit mix.
// Transparent, so a map of strings is probed with a plain text.
struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        return CoreUtilities::CCharStringHash::Mix(CoreUtilities::Fnv1a64(text));
    }
    std::size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
    std::size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }
};

struct TextEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// The number of buckets every text-keyed map of the parser starts with.
inline constexpr std::size_t kInitialBuckets = 16;
} // namespace Orvik::AppEngine
