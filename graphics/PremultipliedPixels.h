#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvik::Graphics
{
// Turns count pixels of R, G, B, A bytes into premultiplied B, G, R, A
// (each colour channel times alpha / 255, rounded to nearest; alpha kept)
// and and-s every pixel into alphas, whose top byte thus ends below 0xFF
// when any alpha is.
void PremultiplyRGBAIntoBGRA(std::uint32_t* pixels, std::size_t count, std::uint32_t& alphas);
} // namespace Orvik::Graphics
