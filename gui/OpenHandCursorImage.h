#pragma once

#include <array>
#include <cstdint>

namespace Orvik::GUI
{
constexpr std::size_t kOpenHandCursorImageSize = 326;

// The cursor file of the built-in open hand: one 32 x 32 image of one bit per
// pixel with its transparency mask, hotspot (15, 15).
std::array<std::uint8_t, kOpenHandCursorImageSize> MakeOpenHandCursorImage();
} // namespace Orvik::GUI
