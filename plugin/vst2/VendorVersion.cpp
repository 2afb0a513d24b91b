/*
 * Packs dotted version text into one integer: the first number times 1000, then each later number
 * at a shrinking decimal scale until no places remain.
 */
#include "plugin/vst2/VendorVersion.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace OrvikExt::VSTPlugin
{
namespace
{
// Keeps the products with 1000 and with scale far inside 64 bits, so only the final result needs
// clamping.
constexpr std::int64_t kLimit = 1000000000;

// The decimal number at the start of the component; 0 when there is none.
std::int64_t ComponentValue(const char* begin, const char* end)
{
    std::int64_t value = 0;
    // Without digits, or on overflow, from_chars leaves value at 0.
    std::from_chars(begin, end, value);
    return value < 0 ? 0 : value > kLimit ? kLimit : value;
}
} // namespace

std::int32_t VendorVersionFromText(const char* version)
{
    if (!version)
        return 0;
    const char* end = version + std::strlen(version);
    const char* dot = std::find(version, end, '.');
    std::int64_t result = 1000 * ComponentValue(version, dot);
    std::int64_t scale = 100;
    while (dot != end && scale > 0)
    {
        const char* begin = dot + 1;
        dot = std::find(begin, end, '.');
        int zeros = 0;
        while (begin + zeros < dot && begin[zeros] == '0')
            ++zeros;
        std::int64_t value = ComponentValue(begin, dot);
        int digits = 1;
        for (std::int64_t v = value; v >= 10; v /= 10)
            ++digits;
        std::int64_t power = 1;
        // For "1.05", one zero and one digit make power 10, so 100 * 5 / 10 adds 50 and gives
        // 1050.
        for (int e = digits + zeros - 1; e > 0 && power < kLimit; --e)
            power *= 10;
        result += scale * value / power;
        scale = scale / 10 / power;
    }
    return static_cast<std::int32_t>(result > 0x7FFFFFFF ? 0x7FFFFFFF : result);
}
} // namespace OrvikExt::VSTPlugin
