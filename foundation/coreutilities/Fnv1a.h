#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Orvik::CoreUtilities
{
// 64-bit FNV-1a over a byte string: each byte, taken unsigned, is XORed into
// the hash, which is then multiplied by the FNV prime.
constexpr std::uint64_t Fnv1a64(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Hash of the maps keyed by C strings: FNV-1a of the key's bytes up to its
// terminating zero. Pairs with CCharEquals.
struct CCharHash
{
    std::size_t operator()(const char* key) const { return Fnv1a64(key); }
};
} // namespace Orvik::CoreUtilities
