#pragma once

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
} // namespace Orvik::DataModel::Objects
