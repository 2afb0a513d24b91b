/*
 * Prints a double into a text template and reads such numbers back. ValueToText copies the
 * template and hands each value token to AppendValue, which rounds, scales, prints and trims in
 * that order; FormatValue uses the same step, so both give the same number. TextToValue handles
 * the number and its suffix but does not look at the template. A format reaches printf only after
 * passing the check here or when built from a checked part, and the setters notify listeners once
 * the new state is complete.
 */
#include "datamodel/objects/CParamValueToText.h"

#include "datamodel/objects/ParamValueType.h"

#include "foundation/core/TextUtilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Orvik::DataModel::Objects
{
namespace
{
// Enough for the longest output the format check lets through: the largest double under "%.99f"
// takes a sign, 309 digits, a point and 99 decimals, 410 characters in all. Allowing longer widths
// or precisions would need a larger buffer.
constexpr int kValueTextCapacity = 512;
constexpr const char* kDefaultFormat = "%.1f";
constexpr const char* kFlagCharacters = "-+ #0";
constexpr const char* kConversionCharacters = "fFeEgG";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips at most two digits; returns the position after them.
const char* SkipShortNumber(const char* p)
{
    // A third digit stays unread, so IsValidValueFormat finds it left over and refuses the text.
    for (int i = 0; i < 2 && IsDigit(*p); ++i)
    {
        ++p;
    }
    return p;
}

// True when format is "%", a valid value-format text and one conversion.
bool IsSafeFormat(const char* format)
{
    const std::size_t length = format != nullptr ? std::strlen(format) : 0;
    if (length < 2 || format[0] != '%' || std::strchr(kConversionCharacters, format[length - 1]) == nullptr)
    {
        return false;
    }
    // "%.2f" leaves ".2" and "%f" leaves "". Since only flags, digits and a point may remain, a
    // second "%", a "*" or a length modifier cannot get through to printf, which is given exactly
    // one double.
    const std::string inner(format + 1, length - 2);
    return CParamValueToText::IsValidValueFormat(inner.c_str());
}

// The SI suffix for powers of 1000 from 10^-9 ("p" stands for nano here) to
// 10^12, indexed by the power plus 3; index 3 (no scaling) has none.
constexpr const char* kSuffixes[] = {"p", "u", "m", nullptr, "k", "M", "G", "T"};

// The reverse of kSuffixes, so a change to one needs the same change in the other. Case matters:
// "m" is 1e-3 and "M" is 1e6. Other characters, the end of the text included, leave the number
// unscaled.
double SuffixFactor(char c)
{
    switch (c)
    {
    case 'G':
        return 1e9;
    case 'M':
        return 1e6;
    case 'T':
        return 1e12;
    case 'k':
        return 1e3;
    case 'm':
        return 1e-3;
    case 'p':
        return 1e-9;
    case 'u':
        return 1e-6;
    default:
        return 1.0;
    }
}
} // namespace

CParamValueToText::CParamValueToText(const char* format, bool useSuffix, const char* textTemplate)
    : m_template(textTemplate), m_format(IsSafeFormat(format) ? format : kDefaultFormat),
      m_useSuffix(useSuffix), m_significantDigits(-1), m_dropTrailingZeros(false), m_addSpaceAfterValue(false)
{
}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText(), m_template(other.m_template), m_format(other.m_format),
      m_valueFormat(other.m_valueFormat), m_useSuffix(other.m_useSuffix),
      m_significantDigits(other.m_significantDigits), m_dropTrailingZeros(other.m_dropTrailingZeros),
      m_addSpaceAfterValue(other.m_addSpaceAfterValue)
{
}

void CParamValueToText::ValueToText(double value, char*& text) const
{
    const char* t = m_template.GetCString();
    const std::size_t length = std::strlen(t);
    std::string result;
    result.reserve(length + kValueTextCapacity);
    std::size_t i = 0;
    while (i < length)
    {
        if (t[i] != '{')
        {
            const char* brace = std::strchr(t + i, '{');
            const std::size_t literal =
                brace != nullptr ? static_cast<std::size_t>(brace - (t + i)) : length - i;
            result.append(t + i, literal);
            i += literal;
            continue;
        }
        // Reading one character ahead stays within the text, as the terminator follows the last
        // one.
        if (t[i + 1] == '{')
        {
            result += '{';
            i += 2;
            continue;
        }
        const char* close = std::strchr(t + i + 1, '}');
        // An unclosed brace is no error: the rest of the template is copied as it stands.
        if (close == nullptr)
        {
            result.append(t + i);
            break;
        }
        // The token runs to the first "}" and counts both braces, which makes "{value}" seven
        // characters long. Any other token is copied with its braces.
        const std::size_t tokenLength = static_cast<std::size_t>(close - (t + i)) + 1;
        if (tokenLength == 7 && std::strncmp(t + i, "{value}", 7) == 0)
        {
            AppendValue(value, result);
        }
        else
        {
            result.append(t + i, tokenLength);
        }
        i += tokenLength;
    }
    text = CoreUtilities::DuplicateString(result.c_str());
}

Core::CCharString CParamValueToText::FormatValue(double value) const
{
    std::string text;
    AppendValue(value, text);
    return Core::CCharString(text.c_str());
}

void CParamValueToText::AppendValue(double value, std::string& text) const
{
    // Rounding comes before the choice of suffix: with four digits 999.96 becomes 1000 and is then
    // printed with "k".
    if (m_significantDigits > 0)
    {
        value = CoreUtilities::RoundToSignificantDigits(value, m_significantDigits);
    }
    const char* suffix = nullptr;
    // The logarithm needs a positive number, so zero and negative numbers are printed without
    // scaling.
    if (m_useSuffix && value > 0.0 && std::isfinite(value))
    {
        // 1500 has exponent 3, so k is 1 and it prints as 1.5 with "k". Both steps cut towards
        // zero: 0.02 gives -1 and k 0 and stays unscaled, while 0.0005 gives -3 and k -1 and
        // becomes 0.5 with "m".
        const int exponent = static_cast<int>(std::trunc(std::log10(value)));
        const int k = exponent / 3;
        // These bounds keep k + 3 within the eight entries of kSuffixes; 1e15 would give k 5 and
        // is printed in full.
        if (k >= -3 && k <= 4 && k != 0)
        {
            suffix = kSuffixes[k + 3];
            value *= static_cast<double>(std::pow(10.0f, static_cast<float>(-3 * k)));
        }
    }
    char printed[kValueTextCapacity];
    {
        // The decimal point must be "." whatever locale the host has set, because the trimming
        // below searches for it.
        const CoreUtilities::CCLocaleScope cLocale;
        std::snprintf(printed, sizeof(printed), m_format.GetCString(), value);
    }
    // Exponent digits are no trailing zeros of the fraction.
    if (m_dropTrailingZeros && std::strchr(printed, '.') != nullptr && std::strpbrk(printed, "eE") == nullptr)
    {
        // At least keep + 1 characters stay, the digits and the point: with three significant
        // digits "2.5000" becomes "2.50", without rounding "2.5".
        const int keep = m_significantDigits > 0 ? m_significantDigits : 0;
        int last = static_cast<int>(std::strlen(printed)) - 1;
        while (last >= keep + 1 && printed[last] == '0')
        {
            printed[last--] = '\0';
        }
        // A fraction of zeros alone leaves a bare point, so "2.000" ends as "2".
        if (last >= 0 && printed[last] == '.')
        {
            printed[last] = '\0';
        }
    }
    text += printed;
    // The space stands between number and suffix, as in "1.5 k", and is added even when no suffix
    // follows.
    if (m_addSpaceAfterValue)
    {
        text += ' ';
    }
    if (suffix != nullptr)
    {
        text += suffix;
    }
}

bool CParamValueToText::TextToValue(const char* text, double& value) const
{
    double parsed = 0.0;
    if (!ParseValueText(text, parsed, kParamTypeReal))
    {
        return false;
    }
    if (m_useSuffix)
    {
        // The skipped set contains the blank, so "1.5 k" as printed with the added space is read
        // as 1500.
        const char* p = text + std::strspn(text, "0123456789.,+- ");
        parsed *= SuffixFactor(*p);
    }
    if (!std::isfinite(parsed))
    {
        return false;
    }
    value = parsed;
    return true;
}

IParamValueToText* CParamValueToText::Clone() const
{
    return new CParamValueToText(*this);
}

bool CParamValueToText::IsValidValueFormat(const char* text)
{
    if (text == nullptr)
    {
        return true;
    }
    // The parts must come in printf's order: "+08.3" splits into the flags "+0", width 8 and
    // precision 3, while "5-" fails at the "-".
    const char* p = text + std::strspn(text, kFlagCharacters);
    p = SkipShortNumber(p);
    if (*p == '.')
    {
        p = SkipShortNumber(p + 1);
    }
    return *p == '\0';
}

void CParamValueToText::SetFormat(const char* format)
{
    if (!IsSafeFormat(format) || m_format == format)
    {
        return;
    }
    m_format = format;
    // The check above ensures at least two characters, so the subtraction cannot wrap; "%+.2e"
    // gives "+.2".
    m_valueFormat = std::string(format + 1, std::strlen(format) - 2).c_str();
    m_changed.Notify();
}

void CParamValueToText::SetValueFormat(const char* text)
{
    const char* effective = (text != nullptr && IsValidValueFormat(text)) ? text : "";
    if (m_valueFormat == effective)
    {
        return;
    }
    if (*effective == '\0')
    {
        m_valueFormat = "";
        m_format = kDefaultFormat;
    }
    else
    {
        m_valueFormat = effective;
        m_format = "%";
        m_format.Append(effective);
        m_format.Append("f");
    }
    m_changed.Notify();
}

void CParamValueToText::SetUseSuffix(bool useSuffix)
{
    // Setting the same value again raises no event, so a listener that writes the value back does
    // not start a loop.
    if (m_useSuffix != useSuffix)
    {
        m_useSuffix = useSuffix;
        m_changed.Notify();
    }
}

void CParamValueToText::SetDropTrailingZeros(bool drop)
{
    if (m_dropTrailingZeros != drop)
    {
        m_dropTrailingZeros = drop;
        m_changed.Notify();
    }
}

void CParamValueToText::SetSignificantDigits(int digits)
{
    if (m_significantDigits != digits)
    {
        m_significantDigits = digits;
        m_changed.Notify();
    }
}

void CParamValueToText::SetAddSpaceAfterValue(bool addSpace)
{
    if (m_addSpaceAfterValue != addSpace)
    {
        m_addSpaceAfterValue = addSpace;
        m_changed.Notify();
    }
}
} // namespace Orvik::DataModel::Objects
