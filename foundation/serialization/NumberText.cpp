/*
 * Converts numbers to and from text the same way whatever the thread's locale is. Both
 * floating-point readers share one template and both integer readers another, chosen by the type
 * of the value argument. Each template first strips white space and one sign, then converts an
 * unsigned remainder and puts the sign back at the end. A reader stores its value only once
 * conversion has succeeded, so a return of 0 means the caller's value is unchanged.
 */
#include "foundation/serialization/NumberText.h"

#include "foundation/core/TextUtilities.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace Orvik::Serialization
{
namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Skips white space and one sign; returns the position of the number.
const char* SkipSpaceAndSign(const char* text, bool& negative)
{
    // The terminating zero is not white space, so the loop stops at the end of an all-blank text.
    while (IsSpace(*text))
    {
        ++text;
    }
    negative = *text == '-';
    if (*text == '+' || *text == '-')
    {
        ++text;
    }
    return text;
}

// The length of word at text, compared without letter case; 0 when it is not there.
int MatchWord(const char* text, const char* word)
{
    int length = 0;
    for (; word[length] != 0; ++length)
    {
        // A text shorter than the word mismatches at its terminating zero, so nothing past its end
        // is read.
        if (Lower(text[length]) != Lower(word[length]))
        {
            return 0;
        }
    }
    return length;
}

enum class ESpecial
{
    kNone,
    kInfinity,
    kNaN
};

// The "1.#INF", "1.#QNAN", "1.#SNAN" and "1.#IND" forms, with the digits some
// runtimes print after them. Sets length to the bytes they take.
ESpecial MatchForeignSpecial(const char* text, int& length)
{
    if (text[0] != '1' || text[1] != '.' || text[2] != '#')
    {
        return ESpecial::kNone;
    }
    static const struct
    {
        const char* word;
        ESpecial kind;
    } forms[] = {{"INF", ESpecial::kInfinity},
                 {"QNAN", ESpecial::kNaN},
                 {"SNAN", ESpecial::kNaN},
                 {"IND", ESpecial::kNaN}};
    for (const auto& form : forms)
    {
        const int wordLength = MatchWord(text + 3, form.word);
        if (wordLength > 0)
        {
            length = 3 + wordLength;
            // Trailing digits count as consumed: "1.#INF00" gives 3 + 3 + 2 = 8.
            while (IsDigit(text[length]))
            {
                ++length;
            }
            return form.kind;
        }
    }
    return ESpecial::kNone;
}

// Whether a floating-point number may start here: a digit, a point, or the
// first letter of "inf" or "nan". A second sign or white space may not.
bool CanStartNumber(char c)
{
    const char lower = Lower(c);
    return IsDigit(c) || c == '.' || lower == 'i' || lower == 'n';
}

template <class T> T Convert(const char* text, char** end)
{
    if constexpr (std::is_same_v<T, float>)
    {
        // Parsing straight to float rounds once; going through double would round twice and could
        // land on a neighbouring float.
        return strtof_l(text, end, CoreUtilities::GetCLocale());
    }
    else
    {
        return strtod_l(text, end, CoreUtilities::GetCLocale());
    }
}

template <class T> int FloatingFromText(const char* text, T& value)
{
    if (text == nullptr)
    {
        return 0;
    }
    bool negative = false;
    const char* number = SkipSpaceAndSign(text, negative);
    const T sign = negative ? T(-1) : T(1);
    int length = 0;
    // This must come before the general conversion, which would stop at '#' and read "1.#INF" as
    // 1.
    switch (MatchForeignSpecial(number, length))
    {
    case ESpecial::kInfinity:
        value = sign * std::numeric_limits<T>::infinity();
        return static_cast<int>(number - text) + length;
    case ESpecial::kNaN:
        // copysign sets the sign bit directly, since multiplying a not-a-number by -1 need not
        // change it.
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), sign);
        return static_cast<int>(number - text) + length;
    case ESpecial::kNone:
        break;
    }
    // strtod skips white space and a sign of its own, so without this test "- 5" and "+-5" would
    // convert.
    if (!CanStartNumber(*number))
    {
        return 0;
    }
    // strtod would read hexadecimal, so only the zero is taken: "-0x1" gives -0.0 and consumes 2
    // bytes.
    if (number[0] == '0' && Lower(number[1]) == 'x')
    {
        value = sign * T(0);
        return static_cast<int>(number - text) + 1;
    }
    char* end = nullptr;
    const T parsed = Convert<T>(number, &end);
    // Reached by texts that only look like a start, such as "." or "next".
    if (end == number)
    {
        return 0;
    }
    value = std::copysign(parsed, sign);
    return static_cast<int>(end - text);
}

template <class T> int IntegerFromText(const char* text, T& value)
{
    if (text == nullptr)
    {
        return 0;
    }
    bool negative = false;
    const char* digits = SkipSpaceAndSign(text, negative);
    using U = std::make_unsigned_t<T>;
    // The negative range reaches one further: for a 32-bit int the limit is 2147483647, or
    // 2147483648 after a minus.
    const U limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
    U magnitude = 0;
    const char* end = digits;
    for (; IsDigit(*end); ++end)
    {
        const U digit = static_cast<U>(*end - '0');
        // Tests before multiplying, so magnitude never passes limit or wraps. With limit
        // 2147483647 and magnitude 214748364, digit 7 gives (limit - 7) / 10 = 214748364 and
        // passes; digit 8 gives 214748363 and is refused.
        if (magnitude > (limit - digit) / 10)
        {
            return 0;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (end == digits)
    {
        return 0;
    }
    // Two's complement: the negated magnitude of the most negative value wraps to itself.
    value = negative ? static_cast<T>(U(0) - magnitude) : static_cast<T>(magnitude);
    return static_cast<int>(end - text);
}

int ToText(double value, int precision, char (&text)[kNumberTextCapacity])
{
    // One byte is held back because to_chars writes no terminating zero.
    const auto result =
        std::to_chars(text, text + kNumberTextCapacity - 1, value, std::chars_format::general, precision);
    *result.ptr = 0;
    return static_cast<int>(result.ptr - text);
}
} // namespace

int DoubleToText(double value, char (&text)[kNumberTextCapacity])
{
    return ToText(value, 20, text);
}

int FloatToText(float value, char (&text)[kNumberTextCapacity])
{
    return ToText(static_cast<double>(value), 11, text);
}

int DoubleFromText(const char* text, double& value)
{
    return FloatingFromText(text, value);
}

int FloatFromText(const char* text, float& value)
{
    return FloatingFromText(text, value);
}

int IntFromText(const char* text, int& value)
{
    return IntegerFromText(text, value);
}

int Int64FromText(const char* text, std::int64_t& value)
{
    return IntegerFromText(text, value);
}
} // namespace Orvik::Serialization
