#pragma once

#include "foundation/core/CCharString.h"

#include <cstddef>
#include <cstdint>

namespace Orvik::CoreUtilities
{
// Hash of the framework's hash maps keyed by strings (key equality is the
// string's operator==): FNV-1a of the text's bytes followed by a 64-bit mix,
// so that the low bits used as a power-of-two bucket index depend on every
// byte.
struct CCharStringHash
{
    std::size_t operator()(const Core::TNCDynamicVector<char, Core::CExpGrowthStrategy>& key) const;

    // The mix applied to the FNV-1a value.
    static std::uint64_t Mix(std::uint64_t hash);
};
} // namespace Orvik::CoreUtilities
