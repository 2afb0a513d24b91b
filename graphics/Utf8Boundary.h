#pragma once

#include <cstddef>

namespace Orvik::Graphics
{
// The largest cut of the UTF-8 text at or before length bytes that does not
// split a code point (continuation bytes are 10xxxxxx).
inline std::size_t CodePointBoundary(const char* text, std::size_t length)
{
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
    {
        --length;
    }
    return length;
}
} // namespace Orvik::Graphics
