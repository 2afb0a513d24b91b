#pragma once

#include <cstdint>

// The text form of numbers in stored files, shared by every data object that
// keeps numbers as text. Formatting and parsing never depend on the thread's
// locale: the decimal point is always '.'.
//
// Formatting is general notation (as printf's %g) with 20 significant digits
// for doubles and 11 for floats, enough for every value to read back exactly.
// Infinities and not-a-number are written "inf", "-inf", "nan" and "-nan".
//
// Parsing skips leading white space, accepts one "+" or "-", and converts the
// longest numeric prefix ("1.5x" reads as 1.5). Besides decimal numbers it
// reads "inf", "infinity" and "nan" in any letter case, "nan(...)" (such as
// "nan(ind)"), and the forms "1.#INF", "1.#QNAN", "1.#SNAN" and "1.#IND" that
// other C runtimes print; the sign applies to all of them, so "-nan" reads as
// a not-a-number with its sign bit set. Hexadecimal notation is not read: "0x1"
// reads as 0. A text from which nothing converts gives 0 and leaves the value
// untouched.
namespace Orvik::Serialization
{
// Room for every formatted number with its terminating zero.
inline constexpr int kNumberTextCapacity = 32;

// Writes the value and a terminating zero into text; returns the length.
int DoubleToText(double value, char (&text)[kNumberTextCapacity]);
// The float is widened to double and written with 11 significant digits.
int FloatToText(float value, char (&text)[kNumberTextCapacity]);

// Each returns the number of bytes consumed (white space and sign included),
// 0 when nothing converts or the text is null. Doubles out of range read as
// infinity or zero as strtod gives them; floats are parsed as floats, never
// through a double.
int DoubleFromText(const char* text, double& value);
int FloatFromText(const char* text, float& value);

// Decimal integers with the same prefix rule; a number outside the type's
// range converts nothing.
int IntFromText(const char* text, int& value);
int Int64FromText(const char* text, std::int64_t& value);
} // namespace Orvik::Serialization
