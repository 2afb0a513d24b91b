/*
 * Brings stored names and parameter values into the form that a hosted effect is given.
 */
#include "hosting/vst2/VSTStoredValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvik::Audio::VSTHost
{
void CopyVSTName(const char* text, std::size_t length, char (&name)[kVSTNameBufferSize])
{
    std::size_t size = 0;
    while (text && size < length && text[size] != '\0')
        ++size;
    if (size >= kVSTNameBufferSize)
    {
        size = kVSTNameBufferSize - 1;
        // A cut inside a character drops the character's leading bytes too.
        std::size_t start = size;
        // If a two-byte character occupies bytes 23 and 24, byte 24 is a continuation byte, the
        // search stops at 23 and the name keeps 23 bytes.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        if ((static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            size = start;
    }
    if (size > 0)
        std::memcpy(name, text, size);
    name[size] = '\0';
}

bool ToVSTParameterValue(double stored, float& value)
{
    // Tested before the clamp, whose comparisons would let a NaN through.
    if (!std::isfinite(stored))
        return false;
    value = static_cast<float>(std::clamp(stored, 0.0, 1.0));
    return true;
}
} // namespace Orvik::Audio::VSTHost
