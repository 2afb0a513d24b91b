/*
 * Hashes the key's bytes by pointer and length, then scrambles the result with Mix.
 */
#include "foundation/coreutilities/CCharStringHash.h"

#include "foundation/coreutilities/Fnv1a.h"

#include <string_view>

namespace Orvik::CoreUtilities
{
std::size_t
CCharStringHash::operator()(const Core::TNCDynamicVector<char, Core::CExpGrowthStrategy>& key) const
{
    return Mix(Fnv1a64(std::string_view(key.GetCString(), static_cast<std::size_t>(key.GetLength()))));
}

// Each step is reversible modulo 2^64 (odd multipliers, xor-shifts), so different inputs keep
// different results.
std::uint64_t CCharStringHash::Mix(std::uint64_t hash)
{
    hash = (hash << 21) + ~hash;
    hash ^= hash >> 24;
    hash *= 265;
    hash ^= hash >> 14;
    hash *= 21;
    hash ^= hash >> 28;
    hash *= 0x80000001ULL;
    return hash;
}
} // namespace Orvik::CoreUtilities
