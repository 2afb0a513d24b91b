#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel::Objects
{
// The value types of parameters: they say how a parameter's double value is
// quantised, printed and parsed. Any other code behaves as real.
inline constexpr int kParamTypeBoolean = 0;
inline constexpr int kParamTypeInteger = 1;
inline constexpr int kParamTypeReal = 2;
// Momentary reset commands; quantised like booleans.
inline constexpr int kParamTypeTrigger = 3;

// Quantises value by type, without clamping it to [min, max]. Booleans and
// triggers become max when value lies above the midpoint of the range, else
// min (the midpoint itself and NaN give min). Integers go to the nearest
// integer, halves away from zero; zero keeps its sign, NaN stays NaN. Other
// types keep the value.
double RoundValueByType(double value, double min, double max, int type);

// A new text (array new, owned by the caller): the value printed with "%.2f"
// for real types (2, above 3 or negative) and "%.0f" for the others, with the
// decimal point "." whatever the thread's locale.
char* FormatValueByType(double value, int type);

// Parses the leading number of text by type and returns true when something
// was read; value is written only then. Integers (type 1) read a decimal
// prefix with sign, saturated to the 32-bit range ("12abc" gives 12, "1.5"
// gives 1). Booleans and triggers read an integer first, else exactly "true"
// or "yes" (1) and "false" or "no" (0). Other types read a real-number prefix
// in the "C" locale; a number that is not finite ("nan", "inf", "1e999") is
// refused. Null gives false.
bool ParseValueText(const char* text, double& value, int type);

// The value type named by the attribute: "boolean" is 0, "integer" and
// "enumeration" are 1; a missing attribute or any other text (compared
// exactly) gives defaultType.
int ParseParamTypeName(const Containers::IConstNamedAttributes& attributes, const char* name,
                       int defaultType);
} // namespace Orvik::DataModel::Objects
