#pragma once

namespace Orvik::Math::FunctionsLibrary
{
// The pure functions of the library. Each is called directly and also serves
// as the template argument of TFunction (one variable) or TBinaryFunction (two
// variables). None has state, none reports an error; arguments outside a
// function's domain give the IEEE result (an infinity or a NaN).
//
// Truth values: comparisons and logic return exactly 1.0 or 0.0; an operand is
// true when it is less than or greater than zero, so both zeros and NaN are false.

// One variable.
double Identity(double x);
// A sign flip: Negate(+0) is -0.
double Negate(double x);
double Abs(double x);
double Square(double x);
// The square root of positive arguments; 0 for every other argument, NaN included.
double SquareRoot(double x);
// x * x carrying the sign of x (the sign of x >= 0 counts as positive).
double SignedSquare(double x);
// The inverse of SignedSquare over all numbers.
double SignedSquareRoot(double x);
double Exp(double x);
// The natural logarithm.
double Log(double x);
double Sin(double x);
double Cos(double x);
double Tan(double x);
double Sinh(double x);
double Cosh(double x);
double Tanh(double x);
double Floor(double x);
double Ceil(double x);
// 1.0 when x is false (either zero, or NaN), else 0.0.
double Not(double x);
// Halves away from zero, in 32-bit integers: x + 0.5 truncated for positive x,
// x - 0.5 truncated otherwise. Results beyond the 32-bit range saturate at its
// ends, and NaN gives 0.
double Round(double x);
// 20 * log10(x).
double TodB(double x);
// 10 ^ (x * 0.05).
double FromdB(double x);

// Normalised shaping curves: each maps 0 to 0 and 1 to 1, increases on [0, 1]
// and has its inverse beside it. The higher the digit, the stronger the bend.
double NormLog(double x);
double NormExp(double x);
double NormLog1(double x);
double NormExp1(double x);
double NormLog2(double x);
double NormExp2(double x);
double NormLog3(double x);
double NormExp3(double x);
// Keeps 0.5 fixed and bends the two halves in opposite directions around it.
double NormSymSquare(double x);
double NormSymSquareRoot(double x);

// Two variables.
double Sum(double x, double y);
double Difference(double x, double y);
double Product(double x, double y);
// x / y with no guard.
double Division(double x, double y);
double Average(double x, double y);
// |x - y|.
double Distance(double x, double y);
// sqrt(x * x + y * y), without scaling against overflow.
double Module(double x, double y);
// The remainder of x / y truncated toward zero, with the sign of x.
double Modulo(double x, double y);
double Power(double x, double y);
// x when x > y, else y: equal operands and a NaN in either place give y.
double Max(double x, double y);
// x when x < y, else y.
double Min(double x, double y);
double X(double x, double y);
double Y(double x, double y);
// 1.0 unless x < y or x > y, so a NaN operand gives 1.0.
double Equality(double x, double y);
double NotEqual(double x, double y);
// The order comparisons give 0.0 whenever an operand is NaN.
double GreaterThan(double x, double y);
double GreaterThanEqual(double x, double y);
double LowerThan(double x, double y);
double LowerThanEqual(double x, double y);
double And(double x, double y);
double Or(double x, double y);
// Tests x truncated to a 64-bit integer against the mask 2 * n, n being y
// truncated to a 32-bit integer and doubled in 32-bit arithmetic (wrapping),
// then widened with its sign: (x, 1) tests the bit of value 2, (x, 2) the bit
// of value 4, (x, 0) is always 0.0. Out-of-range truncations saturate and NaN
// truncates to 0.
double BitValue(double x, double y);
} // namespace Orvik::Math::FunctionsLibrary
