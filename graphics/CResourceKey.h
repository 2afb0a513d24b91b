/*
 * Combines a path and a scale into a key for hashed containers. Equality compares the scale
 * exactly, so 1.0 and 1.001 are different entries, and the hash must agree with that equality.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace Orvik::Graphics
{
// The key of cached bitmaps: exact path bytes and a scale (0 and -0 alike).
class CResourceKey
{
public:
    CResourceKey(std::string path, double scale) : path(std::move(path)), scale(scale) {}
    bool operator==(const CResourceKey& other) const { return path == other.path && scale == other.scale; }

    std::string path;
    double scale;
};

class CResourceKeyHash
{
public:
    std::size_t operator()(const CResourceKey& key) const
    {
        // 0.0 == -0.0 holds although their bits differ; without this step equal keys could hash
        // differently and lookups would miss.
        const double scale = key.scale == 0.0 ? 0.0 : key.scale;
        unsigned long long bits = 0;
        std::memcpy(&bits, &scale, sizeof(bits));
        const std::size_t pathHash = std::hash<std::string>()(key.path);
        return pathHash ^ (std::hash<unsigned long long>()(bits) + 0x9E3779B97F4A7C15ull + (pathHash << 6) +
                           (pathHash >> 2));
    }
};
} // namespace Orvik::Graphics
