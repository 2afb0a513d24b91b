/*
 * Implements stateless scalar functions over doubles, largely thin wrappers around the standard
 * library. The private helpers hold the conventions the others share: Sign for the functions that
 * mirror around a centre, IsTrue and Truth for logic, and SaturatingTruncate for Round and
 * BitValue, which pass through integers.
 */
#include "math/FunctionsLibrary.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvik::Math::FunctionsLibrary
{
namespace
{
// Never returns 0: both zeros give 1, and NaN gives -1 because the comparison fails.
double Sign(double v)
{
    return v >= 0.0 ? 1.0 : -1.0;
}

bool IsTrue(double v)
{
    // Not the same as v != 0.0, which would make NaN true.
    return v < 0.0 || v > 0.0;
}

double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

// Truncation toward zero that saturates at the ends of the integer range and
// gives 0 for NaN, where a plain conversion would be undefined.
template <class Integer> Integer SaturatingTruncate(double v)
{
    // Both ends of the range as doubles: -min is 2^31 (2^63), exact in a double.
    constexpr double lowerBound = static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double upperBound = -lowerBound;
    if (std::isnan(v))
    {
        return 0;
    }
    // The upper bound is one past the largest integer, so equality must saturate too. The 64-bit
    // maximum itself has no exact double.
    if (v >= upperBound)
    {
        return std::numeric_limits<Integer>::max();
    }
    // In 32 bits, -2147483648.5 still truncates to the minimum, so saturation starts one lower. In
    // 64 bits the subtraction rounds back to -2^63, where returning the minimum is equally right.
    if (v <= lowerBound - 1.0)
    {
        return std::numeric_limits<Integer>::min();
    }
    return static_cast<Integer>(v);
}
} // namespace

double Identity(double x)
{
    return x;
}

double Negate(double x)
{
    return -x;
}

double Abs(double x)
{
    return std::fabs(x);
}

double Square(double x)
{
    return x * x;
}

double SquareRoot(double x)
{
    return x > 0.0 ? std::sqrt(x) : 0.0;
}

double SignedSquare(double x)
{
    return (x * x) * Sign(x);
}

double SignedSquareRoot(double x)
{
    // Multiplying by the sign makes the root's argument non-negative, and the second
    // multiplication restores it: -9 gives sqrt(9) * -1 = -3.
    const double s = Sign(x);
    return std::sqrt(s * x) * s;
}

double Exp(double x)
{
    return std::exp(x);
}

double Log(double x)
{
    return std::log(x);
}

double Sin(double x)
{
    return std::sin(x);
}

double Cos(double x)
{
    return std::cos(x);
}

double Tan(double x)
{
    return std::tan(x);
}

double Sinh(double x)
{
    return std::sinh(x);
}

double Cosh(double x)
{
    return std::cosh(x);
}

double Tanh(double x)
{
    return std::tanh(x);
}

double Floor(double x)
{
    return std::floor(x);
}

double Ceil(double x)
{
    return std::ceil(x);
}

double Not(double x)
{
    return Truth(!IsTrue(x));
}

double Round(double x)
{
    // Shifting away from zero before truncating handles both signs: -2.5 becomes -3.0 and gives
    // -3, -2.4 becomes -2.9 and gives -2.
    const double shifted = x > 0.0 ? x + 0.5 : x - 0.5;
    return static_cast<double>(SaturatingTruncate<std::int32_t>(shifted));
}

double TodB(double x)
{
    return std::log10(x) * 20.0;
}

double FromdB(double x)
{
    // 0.05 is 1 / 20, undoing the factor in TodB: 20 gives 10^1 = 10.
    return std::pow(10.0, x * 0.05);
}

double NormLog(double x)
{
    // The factor is 1 / ln 2, making this log2(x + 1). At 0.5 it gives about 0.585, against 0.747,
    // 0.852 and 0.900 for NormLog1 to NormLog3.
    return std::log(x + 1.0) * 1.4426950408889634;
}

double NormExp(double x)
{
    return std::exp(x * 0.6931471805599453) - 1.0;
}

double NormLog1(double x)
{
    return std::log(x * 10.0 + 1.0) / std::log(11.0);
}

double NormExp1(double x)
{
    // Computes (11^x - 1) / 10. The 10 and 11 must match NormLog1, or the two stop being inverses;
    // the next pairs work alike with 100 and 1000.
    return (std::exp(std::log(11.0) * x) - 1.0) * 0.1;
}

double NormLog2(double x)
{
    return std::log(x * 100.0 + 1.0) / std::log(101.0);
}

double NormExp2(double x)
{
    return (std::exp(std::log(101.0) * x) - 1.0) * 0.01;
}

double NormLog3(double x)
{
    return std::log(x * 1000.0 + 1.0) / std::log(1001.0);
}

double NormExp3(double x)
{
    return (std::exp(std::log(1001.0) * x) - 1.0) * 0.001;
}

double NormSymSquare(double x)
{
    const double d = x - 0.5;
    // 0.75 gives 0.0625 * 2 + 0.5 = 0.625.
    return ((d * d) * Sign(d)) * 2.0 + 0.5;
}

double NormSymSquareRoot(double x)
{
    // Halving before the root undoes the doubling in NormSymSquare: 0.625 gives sqrt(0.0625) + 0.5
    // = 0.75.
    const double d = (x - 0.5) * 0.5;
    const double s = Sign(d);
    return std::sqrt(s * d) * s + 0.5;
}

double Sum(double x, double y)
{
    return x + y;
}

double Difference(double x, double y)
{
    return x - y;
}

double Product(double x, double y)
{
    return x * y;
}

double Division(double x, double y)
{
    return x / y;
}

double Average(double x, double y)
{
    return (x + y) * 0.5;
}

double Distance(double x, double y)
{
    return std::fabs(x - y);
}

double Module(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

double Modulo(double x, double y)
{
    // Unsuitable for wrapping negative values: Modulo(-1, 4) is -1, not 3.
    return std::fmod(x, y);
}

double Power(double x, double y)
{
    return std::pow(x, y);
}

double Max(double x, double y)
{
    // Differs from std::fmax, which skips a NaN: Max(1, NaN) is NaN.
    return x > y ? x : y;
}

double Min(double x, double y)
{
    return x < y ? x : y;
}

double X(double x, double)
{
    return x;
}

double Y(double, double y)
{
    return y;
}

double Equality(double x, double y)
{
    // The exact negation of the NotEqual test, so one of the two is 1.0 even for NaN.
    return Truth(!(x < y || x > y));
}

double NotEqual(double x, double y)
{
    return Truth(x < y || x > y);
}

double GreaterThan(double x, double y)
{
    return Truth(x > y);
}

double GreaterThanEqual(double x, double y)
{
    return Truth(x >= y);
}

double LowerThan(double x, double y)
{
    return Truth(x < y);
}

double LowerThanEqual(double x, double y)
{
    return Truth(x <= y);
}

double And(double x, double y)
{
    return Truth(IsTrue(x) && IsTrue(y));
}

double Or(double x, double y)
{
    return Truth(IsTrue(x) || IsTrue(y));
}

double BitValue(double x, double y)
{
    const std::int64_t value = SaturatingTruncate<std::int64_t>(x);
    // The doubling wraps in 32 bits, as the stored formulas expect of it.
    const auto doubled =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(SaturatingTruncate<std::int32_t>(y)) * 2u);
    // Widening with the sign matters at the top bit: y = 2^30 doubles to -2^31, whose mask covers
    // bits 31 to 63.
    const auto mask = static_cast<std::int64_t>(doubled);
    // For x = 5 and y = 2 the mask is 4, and 5 & 4 = 4 gives 1.0.
    return Truth((value & mask) != 0);
}
} // namespace Orvik::Math::FunctionsLibrary
