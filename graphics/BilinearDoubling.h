#pragma once

#include <cstdint>

namespace Orvik::Graphics
{
// Doubles both sides of a top-down image of premultiplied 32-bit pixels
// (rows of width words) into target (rows of 2 x width words) with the
// bilinear filter at 7-bit weights and padded edges, giving the very
// pixels cairo draws for a bilinear pattern scaled by 2 with extend pad.
void DoubleBilinear(const std::uint32_t* source, int width, int height, std::uint32_t* target);
} // namespace Orvik::Graphics
