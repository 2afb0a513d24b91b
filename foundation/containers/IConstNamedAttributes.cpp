/*
 * Turns attribute text into numbers, truth values, colours and paths, using nothing of the
 * concrete set but its virtual lookup and iterators, so it keeps no state of its own. The integer
 * and double getters try a number first and only then hand the text to a shared fallback, which
 * knows two words and otherwise returns the caller's default. Colours go through a hexadecimal
 * reader that saturates instead of failing. The prefixed copy runs in two phases, reading
 * everything before it writes.
 */
#include "foundation/containers/IConstNamedAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/coreutilities/Paths.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::Containers
{
namespace
{
using CoreUtilities::ParseDouble;
using CoreUtilities::ParseLong;
using CoreUtilities::SafeStrLen;

// The value of the words "true" (1) and "false" (0), else the default.
template <class T> T WordOrDefault(const char* text, T defaultValue)
{
    if (text == nullptr)
    {
        return defaultValue;
    }
    if (std::strcmp(text, "true") == 0)
    {
        return T(1);
    }
    if (std::strcmp(text, "false") == 0)
    {
        return T(0);
    }
    return defaultValue;
}

// The text read as an unsigned 32-bit hexadecimal number with strtoul rules in
// the "C" locale: its leading part, 0 when it has no digit, a minus sign
// negating modulo 2^32, the maximum when the digits exceed 32 bits.
std::uint32_t ParseHex32(const char* text)
{
    const locale_t cLocale = CoreUtilities::GetCLocale();
    const char* digits = text + std::strspn(text, " \t\n\v\f\r");
    const bool negative = *digits == '-';
    if (*digits == '-' || *digits == '+')
    {
        ++digits;
    }
    // Needed because strtoull_l would itself skip blanks and take a sign: without this test "--5"
    // would be read as a number after the first sign was consumed here.
    if (isxdigit_l(static_cast<unsigned char>(*digits), cLocale) == 0)
    {
        return 0;
    }
    // strtoull_l never resets errno, so a stale ERANGE would look like an overflow.
    errno = 0;
    const unsigned long long magnitude = strtoull_l(digits, nullptr, 16, cLocale);
    // ERANGE covers more than 64 bits; the comparison catches values that fit 64 bits but not 32.
    if (errno == ERANGE || magnitude > std::numeric_limits<std::uint32_t>::max())
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    // Unsigned wrap-around, then truncation: "-1" gives 0xFFFFFFFF.
    return static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
}
} // namespace

int IConstNamedAttributes::GetInt(const char* name, int defaultValue) const
{
    const char* text = GetValue(name);
    int value = 0;
    if (ParseLong(text, value, 10) > 0)
    {
        return value;
    }
    return WordOrDefault(text, defaultValue);
}

int IConstNamedAttributes::GetIntStrict(const char* name, int defaultValue) const
{
    const char* text = GetValue(name);
    int value = 0;
    const int length = SafeStrLen(text);
    // The parser's result is compared with the length, so "12px" stops at 2 of 4 characters and is
    // refused. The length test keeps an empty value from passing as 0 == 0.
    if (length > 0 && ParseLong(text, value, 10) == length)
    {
        return value;
    }
    return WordOrDefault(text, defaultValue);
}

double IConstNamedAttributes::GetDouble(const char* name, double defaultValue) const
{
    const char* text = GetValue(name);
    double value = 0.0;
    if (ParseDouble(text, value) > 0)
    {
        return value;
    }
    return WordOrDefault(text, defaultValue);
}

double IConstNamedAttributes::GetDoubleStrict(const char* name, double defaultValue) const
{
    const char* text = GetValue(name);
    if (text == nullptr)
    {
        return defaultValue;
    }
    double value = 0.0;
    // There is no length test here, unlike in GetIntStrict, so an empty value with nothing read
    // counts as a full match and yields 0.0.
    if (ParseDouble(text, value) == SafeStrLen(text))
    {
        return value;
    }
    return WordOrDefault(text, defaultValue);
}

float IConstNamedAttributes::GetFloat(const char* name, float defaultValue) const
{
    return static_cast<float>(GetDouble(name, defaultValue));
}

bool IConstNamedAttributes::IsTrue(const char* name) const
{
    const char* text = GetValue(name);
    // Not the opposite of IsFalse: for an absent attribute or a text such as "yes" both return
    // false.
    return text != nullptr && (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

bool IConstNamedAttributes::IsFalse(const char* name) const
{
    const char* text = GetValue(name);
    return text != nullptr && (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0);
}

bool IConstNamedAttributes::Equals(const char* name, const char* text) const
{
    return CoreUtilities::StringsEqual(GetValue(name), text);
}

Core::CColor IConstNamedAttributes::GetColor(const char* name, const Core::CColor& defaultColor) const
{
    const char* text = GetValue(name);
    if (text == nullptr || std::strchr(text, '#') == nullptr)
    {
        return defaultColor;
    }
    // Finding '#' proves the text is not empty, so text + 1 stays inside it.
    const std::uint32_t bits = ParseHex32(text + 1);
    // The casts keep the low byte of each shift: 0xFF8000 gives 0xFF, 0x80, 0x00. Short forms are
    // not expanded, so "#F80" gives 0x00, 0x0F, 0x80.
    return Core::CColor(static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                        static_cast<unsigned char>(bits));
}

char* IConstNamedAttributes::GetPathValue(const char* name, const char* baseFolder) const
{
    const char* text = GetValue(name);
    if (text == nullptr)
    {
        return nullptr;
    }
    Core::CCharString path(text);
    System::NormalizePath(path);
    // Tested on the normalised text; the joined path is normalised again because the base folder
    // enters it as given.
    if (!System::IsAbsolutePath(path.GetCString()))
    {
        Core::CCharString joined(baseFolder != nullptr ? baseFolder : "");
        System::AppendPathComponent(joined, path.GetCString());
        System::NormalizePath(joined);
        return joined.Duplicate();
    }
    return path.Duplicate();
}

void IConstNamedAttributes::CopyToWithPrefix(INamedAttributes& target, const char* prefix) const
{
    // Copies of the pairs are gathered first, so that the target may be this set itself.
    const std::string prefixText = prefix != nullptr ? prefix : "";
    // The optional keeps a null value distinct from an empty one.
    std::vector<std::pair<std::string, std::optional<std::string>>> pairs;
    std::unique_ptr<IConstValueIterator<const char*>> names(GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(GetValues());
    // Names and values are paired by position alone, which relies on both iterators using the same
    // order.
    for (names->Reset(), values->Reset(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        const char* attributeName = names->GetValue();
        // An empty prefix compares zero characters and so matches every name.
        if (std::strncmp(attributeName, prefixText.c_str(), prefixText.size()) == 0)
        {
            const char* value = values->GetValue();
            // A name equal to the prefix leaves an empty name, which SetAttribute ignores by its
            // contract.
            pairs.emplace_back(attributeName + prefixText.size(),
                               value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    for (const auto& [attributeName, value] : pairs)
    {
        target.SetAttribute(attributeName.c_str(), value ? value->c_str() : nullptr);
    }
}
} // namespace Orvik::Containers
