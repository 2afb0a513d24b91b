/*
 * Checks the math library's functions against tables of exact expected values, through both the
 * free function and the class that wraps it. A row holds a function name, its arguments and the
 * result; the name is looked up in the class arrays of LibraryClasses.h, which supply the function
 * pointer and the maker. Further tests check that paired curves undo each other and that no
 * library entry lacks rows. Adding a function therefore means adding an array entry there and at
 * least one row here.
 */
#include "math/tests/LibraryClasses.h"
#include "math/tests/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::kOneVariableClasses;
using Orvik::Math::Testing::kTwoVariableClasses;

// Exact equality that tells -0 from +0 and takes any NaN for any NaN.
::testing::AssertionResult Same(double actual, double expected)
{
    // Plain == is not enough: it holds for 0.0 and -0.0 and fails for NaN against NaN. Same(0.0,
    // -0.0) passes the == test but fails on the sign bits, while two infinities of the same sign
    // pass both.
    if ((std::isnan(actual) && std::isnan(expected)) ||
        (actual == expected && std::signbit(actual) == std::signbit(expected)))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << actual << (std::signbit(actual) ? " (negative)" : "") << ", expected " << expected;
}

// Finds an entry by comparing characters, since equal literals need not share an address. The
// reference points into an array of static lifetime, so callers may keep it. An unknown name
// throws, which fails the calling test and skips its remaining rows.
const Testing::COneVariableClass& OneVariable(const char* name)
{
    for (const auto& entry : kOneVariableClasses)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            return entry;
        }
    }
    throw std::invalid_argument(name);
}

// Same lookup over the two-argument array, with the same exception for an unknown name.
const Testing::CTwoVariableClass& TwoVariable(const char* name)
{
    for (const auto& entry : kTwoVariableClasses)
    {
        if (std::strcmp(entry.name, name) == 0)
        {
            return entry;
        }
    }
    throw std::invalid_argument(name);
}

struct COneVariableCase
{
    // Must match the name of an entry in kOneVariableClasses exactly, including case.
    const char* name;
    double x;
    // Compared without tolerance, so it has to be the very double the function returns, down to
    // the last bit and the sign of zero.
    double expected;
};

const COneVariableCase kOneVariableCases[] = {
    {"Identity", -0.0, -0.0},
    {"Identity", NaN, NaN},
    {"Identity", -Inf, -Inf},
    {"Negate", 0.0, -0.0},
    {"Negate", -0.0, 0.0},
    {"Negate", 3.0, -3.0},
    {"Negate", NaN, NaN},
    {"Abs", -0.0, 0.0},
    {"Abs", -2.0, 2.0},
    {"Abs", -Inf, Inf},
    {"Abs", NaN, NaN},
    {"Square", -3.0, 9.0},
    {"Square", -0.0, 0.0},
    {"Square", NaN, NaN},
    {"SquareRoot", -4.0, 0.0},
    {"SquareRoot", 4.0, 2.0},
    {"SquareRoot", -0.0, 0.0},
    {"SquareRoot", NaN, 0.0},
    {"SquareRoot", Inf, Inf},
    {"SignedSquare", -3.0, -9.0},
    {"SignedSquare", 3.0, 9.0},
    {"SignedSquare", -0.0, 0.0},
    {"SignedSquare", NaN, NaN},
    {"SignedSquareRoot", -4.0, -2.0},
    {"SignedSquareRoot", 9.0, 3.0},
    {"SignedSquareRoot", -0.0, -0.0},
    {"SignedSquareRoot", NaN, NaN},
    {"Exp", 0.0, 1.0},
    {"Exp", 1.0, 2.718281828459045},
    {"Exp", -Inf, 0.0},
    {"Exp", NaN, NaN},
    {"Log", 1.0, 0.0},
    {"Log", 0.0, -Inf},
    {"Log", -0.0, -Inf},
    {"Log", -1.0, NaN},
    {"Log", NaN, NaN},
    {"Sin", 0.0, 0.0},
    {"Sin", -0.0, -0.0},
    {"Sin", Inf, NaN},
    {"Sin", NaN, NaN},
    {"Cos", -0.0, 1.0},
    {"Cos", NaN, NaN},
    {"Tan", -0.0, -0.0},
    {"Tan", NaN, NaN},
    {"Sinh", -0.0, -0.0},
    {"Sinh", -Inf, -Inf},
    {"Cosh", 0.0, 1.0},
    {"Cosh", -Inf, Inf},
    {"Tanh", Inf, 1.0},
    {"Tanh", -Inf, -1.0},
    {"Tanh", -0.0, -0.0},
    {"Floor", -0.5, -1.0},
    {"Floor", 2.7, 2.0},
    {"Floor", -0.0, -0.0},
    {"Floor", 1e300, 1e300},
    {"Floor", NaN, NaN},
    {"Ceil", -0.5, -0.0},
    {"Ceil", 2.1, 3.0},
    {"Ceil", -1e300, -1e300},
    {"Ceil", NaN, NaN},
    {"Not", 0.0, 1.0},
    {"Not", -0.0, 1.0},
    {"Not", NaN, 1.0},
    {"Not", 0.5, 0.0},
    {"Not", -3.0, 0.0},
    {"Not", Inf, 0.0},
    {"Round", 2.5, 3.0},
    {"Round", -2.5, -3.0},
    {"Round", -0.4, 0.0},
    {"Round", -0.0, 0.0},
    {"Round", 0.49999999999999994, 1.0},
    {"Round", 1e9, 1000000000.0},
    {"Round", 2147483646.7, 2147483647.0},
    {"Round", -2147483648.4, -2147483648.0},
    // Beyond the 32-bit range the result saturates, and NaN gives 0.
    {"Round", 1e10, 2147483647.0},
    {"Round", -1e10, -2147483648.0},
    {"Round", Inf, 2147483647.0},
    {"Round", -Inf, -2147483648.0},
    {"Round", NaN, 0.0},
    {"TodB", 1.0, 0.0},
    {"TodB", 10.0, 20.0},
    {"TodB", 0.5, -6.020599913279624},
    {"TodB", 0.0, -Inf},
    {"TodB", -1.0, NaN},
    {"TodB", NaN, NaN},
    {"FromdB", 20.0, 10.0},
    {"FromdB", 0.0, 1.0},
    {"FromdB", -Inf, 0.0},
    {"FromdB", NaN, NaN},
    {"NormLog", 0.0, 0.0},
    {"NormLog", 1.0, 1.0},
    {"NormLog", NaN, NaN},
    {"NormExp", 0.0, 0.0},
    {"NormExp", 1.0, 1.0},
    {"NormLog1", 0.0, 0.0},
    {"NormLog1", 1.0, 1.0},
    {"NormLog1", 0.5, 0.7472217363092141},
    {"NormLog1", -0.1, -Inf},
    {"NormLog1", -0.2, NaN},
    {"NormExp1", 0.0, 0.0},
    {"NormExp1", 0.5, 0.23166247903554005},
    {"NormLog2", 0.0, 0.0},
    {"NormLog2", 1.0, 1.0},
    {"NormLog2", -0.01, -Inf},
    {"NormExp2", 0.0, 0.0},
    {"NormLog3", 0.0, 0.0},
    {"NormLog3", 1.0, 1.0},
    {"NormExp3", 0.0, 0.0},
    {"NormExp3", NaN, NaN},
    {"NormSymSquare", 0.25, 0.375},
    {"NormSymSquare", 0.9, 0.8200000000000001},
    {"NormSymSquare", 0.5, 0.5},
    {"NormSymSquare", 0.0, 0.0},
    {"NormSymSquare", 1.0, 1.0},
    {"NormSymSquare", NaN, NaN},
    {"NormSymSquareRoot", 0.375, 0.25},
    {"NormSymSquareRoot", 0.5, 0.5},
    {"NormSymSquareRoot", 0.0, 0.0},
    {"NormSymSquareRoot", 1.0, 1.0},
    {"NormSymSquareRoot", NaN, NaN},
};

// Argument order matters: Modulo keeps the sign of x, so -7 and 3 give -1 while 7 and -3 give 1.
// Module is a different function, the length of the vector (x, y): 3 and 4 give 5.
struct CTwoVariableCase
{
    const char* name;
    double x;
    double y;
    double expected;
};

// Max and Min return the second argument unless the first is strictly greater or smaller, so
// Max(NaN, 1) is 1, Max(1, NaN) is NaN and Max(0, -0) is -0. Equality treats NaN as equal to
// anything and NotEqual is its complement, but the ordering comparisons are false for NaN. And and
// Or count NaN as false. For BitValue(5, 2) the mask is 4 and 101b & 100b is nonzero, giving 1;
// for BitValue(6, 1e300) the second argument saturates at 2^31 - 1, doubles to -2, and 6 & -2 is
// nonzero.
const CTwoVariableCase kTwoVariableCases[] = {
    {"Sum", 1.0, 2.0, 3.0},
    {"Sum", 0.0, -0.0, 0.0},
    {"Sum", -0.0, -0.0, -0.0},
    {"Sum", Inf, -Inf, NaN},
    {"Sum", NaN, 1.0, NaN},
    {"Difference", 1.0, 3.0, -2.0},
    {"Difference", -0.0, 0.0, -0.0},
    {"Difference", NaN, 1.0, NaN},
    {"Product", -2.0, 3.0, -6.0},
    {"Product", -0.0, 5.0, -0.0},
    {"Product", 0.0, Inf, NaN},
    {"Division", 1.0, 0.0, Inf},
    {"Division", 1.0, -0.0, -Inf},
    {"Division", 0.0, 0.0, NaN},
    {"Division", 6.0, 3.0, 2.0},
    {"Average", 1.0, 2.0, 1.5},
    {"Average", -0.0, -0.0, -0.0},
    {"Average", NaN, 1.0, NaN},
    {"Distance", 2.0, 5.0, 3.0},
    {"Distance", 5.0, 2.0, 3.0},
    {"Distance", -0.0, 0.0, 0.0},
    {"Module", 3.0, 4.0, 5.0},
    {"Module", -3.0, -4.0, 5.0},
    {"Module", 1e200, 1e200, Inf},
    {"Modulo", -7.0, 3.0, -1.0},
    {"Modulo", 7.0, -3.0, 1.0},
    {"Modulo", 5.5, 2.0, 1.5},
    {"Modulo", -0.0, 3.0, -0.0},
    {"Modulo", 1.0, 0.0, NaN},
    {"Power", 2.0, 10.0, 1024.0},
    {"Power", NaN, 0.0, 1.0},
    {"Power", 0.0, -1.0, Inf},
    {"Max", 0.0, -0.0, -0.0},
    {"Max", -0.0, 0.0, 0.0},
    {"Max", 3.0, 2.0, 3.0},
    {"Max", NaN, 1.0, 1.0},
    {"Max", 1.0, NaN, NaN},
    {"Min", 1.0, 1.0, 1.0},
    {"Min", 2.0, 3.0, 2.0},
    {"Min", 0.0, -0.0, -0.0},
    {"Min", NaN, 1.0, 1.0},
    {"Min", 1.0, NaN, NaN},
    {"X", 3.0, 4.0, 3.0},
    {"X", -0.0, NaN, -0.0},
    {"Y", 3.0, 4.0, 4.0},
    {"Y", NaN, -0.0, -0.0},
    {"Equality", 0.1 + 0.2, 0.3, 0.0},
    {"Equality", 0.0, -0.0, 1.0},
    {"Equality", 1.0, 2.0, 0.0},
    {"Equality", NaN, 1.0, 1.0},
    {"Equality", NaN, NaN, 1.0},
    {"NotEqual", 0.0, -0.0, 0.0},
    {"NotEqual", 1.0, 2.0, 1.0},
    {"NotEqual", NaN, 1.0, 0.0},
    {"GreaterThan", 1.0, 1.0, 0.0},
    {"GreaterThan", 2.0, 1.0, 1.0},
    {"GreaterThan", NaN, 1.0, 0.0},
    {"GreaterThan", 1.0, NaN, 0.0},
    {"GreaterThanEqual", 1.0, 1.0, 1.0},
    {"GreaterThanEqual", -0.0, 0.0, 1.0},
    {"GreaterThanEqual", NaN, NaN, 0.0},
    {"LowerThan", -1.0, 1.0, 1.0},
    {"LowerThan", 1.0, 1.0, 0.0},
    {"LowerThan", NaN, 1.0, 0.0},
    {"LowerThanEqual", 1.0, 1.0, 1.0},
    {"LowerThanEqual", 2.0, 1.0, 0.0},
    {"LowerThanEqual", 1.0, NaN, 0.0},
    {"And", 2.0, -0.5, 1.0},
    {"And", 2.0, 0.0, 0.0},
    {"And", -0.0, 1.0, 0.0},
    {"And", Inf, -Inf, 1.0},
    {"And", NaN, 1.0, 0.0},
    {"And", 1.0, NaN, 0.0},
    {"Or", 0.0, -0.0, 0.0},
    {"Or", 0.0, 0.001, 1.0},
    {"Or", NaN, 0.0, 0.0},
    {"Or", NaN, NaN, 0.0},
    {"Or", NaN, -1.0, 1.0},
    // The mask is twice the truncated second argument.
    {"BitValue", 5.0, 2.0, 1.0},
    {"BitValue", 5.0, 1.0, 0.0},
    {"BitValue", 6.0, 1.0, 1.0},
    {"BitValue", 6.0, 3.0, 1.0},
    {"BitValue", 1.0, 3.0, 0.0},
    {"BitValue", 7.9, 0.9, 0.0},
    {"BitValue", -1.0, 1.0, 1.0},
    // Out-of-range truncations saturate and NaN truncates to 0; the doubling
    // wraps in 32 bits (2^30 doubles to the sign bit, widened to every high bit).
    {"BitValue", NaN, 1.0, 0.0},
    {"BitValue", 6.0, NaN, 0.0},
    {"BitValue", 1e300, 1.0, 1.0},
    {"BitValue", -1e300, 1.0, 0.0},
    {"BitValue", 6.0, 1e300, 1.0},
    {"BitValue", 1.0, 1e300, 0.0},
    {"BitValue", 2147483648.0, 1073741824.0, 1.0},
    {"BitValue", 1073741824.0, 1073741824.0, 0.0},
};

TEST(OneVariableLibraryEvaluation, FreeFunctionsAndClassesGiveTheTableValues)
{
    for (const auto& row : kOneVariableCases)
    {
        const auto& entry = OneVariable(row.name);
        // The maker hands over a raw pointer, so the unique_ptr frees the instance at the end of
        // each row.
        const std::unique_ptr<IFunction> object(entry.make());
        // EXPECT rather than ASSERT lets the later rows run after a mismatch; the streamed name
        // and argument identify the failing one.
        EXPECT_TRUE(Same(entry.function(row.x), row.expected)) << row.name << "(" << row.x << ")";
        EXPECT_TRUE(Same(object->Evaluate(row.x), row.expected)) << row.name << "(" << row.x << ")";
    }
}

TEST(TwoVariableLibraryEvaluation, FreeFunctionsAndClassesGiveTheTableValues)
{
    for (const auto& row : kTwoVariableCases)
    {
        const auto& entry = TwoVariable(row.name);
        const std::unique_ptr<IBinaryFunction> object(entry.make());
        // The direct call and the virtual call below share one expected value, so a wrapper that
        // swapped x and y would fail on rows such as Difference(1, 3).
        EXPECT_TRUE(Same(entry.function(row.x, row.y), row.expected))
            << row.name << "(" << row.x << ", " << row.y << ")";
        EXPECT_TRUE(Same(object->Evaluate(row.x, row.y), row.expected))
            << row.name << "(" << row.x << ", " << row.y << ")";
    }
}

// Both compositions are tested, so each function of a pair is also fed plain sample points. A
// tolerance replaces Same here because two rounded steps need not return exactly x.
TEST(ShapingCurves, EachCurveAndItsInverseRoundTripOnTheUnitInterval)
{
    const std::pair<const char*, const char*> pairs[] = {{"NormLog", "NormExp"},
                                                         {"NormLog1", "NormExp1"},
                                                         {"NormLog2", "NormExp2"},
                                                         {"NormLog3", "NormExp3"},
                                                         {"NormSymSquare", "NormSymSquareRoot"},
                                                         {"TodB", "FromdB"},
                                                         {"SignedSquare", "SignedSquareRoot"}};
    for (const auto& [forward, inverse] : pairs)
    {
        const auto f = OneVariable(forward).function;
        const auto g = OneVariable(inverse).function;
        // Reset for each pair; any finite first value exceeds it. The samples leave out 0 since
        // TodB(0) is itself -Inf and would fail the strict comparison.
        double previous = -Inf;
        for (int i = 1; i <= 20; ++i)
        {
            // Runs from 0.05 to 1. Dividing the counter, instead of adding 0.05 repeatedly, avoids
            // accumulated error and makes the last sample exactly 1.
            const double x = i / 20.0;
            EXPECT_NEAR(g(f(x)), x, 1e-12) << forward << " at " << x;
            EXPECT_NEAR(f(g(x)), x, 1e-12) << inverse << " at " << x;
            EXPECT_GT(f(x), previous) << forward << " increases";
            previous = f(x);
        }
    }
}

// Covers the direction the evaluation tests cannot see: they throw for a row without a library
// entry, while an entry without rows would simply go untested. Together they keep both sets of
// names equal.
TEST(LibraryCoverage, EveryLibraryFunctionHasCasesInTheTables)
{
    for (const auto& entry : kOneVariableClasses)
    {
        bool found = false;
        for (const auto& row : kOneVariableCases)
        {
            // Once a match is found the flag stays true and strcmp is no longer called.
            found = found || std::strcmp(row.name, entry.name) == 0;
        }
        EXPECT_TRUE(found) << entry.name;
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        bool found = false;
        for (const auto& row : kTwoVariableCases)
        {
            found = found || std::strcmp(row.name, entry.name) == 0;
        }
        EXPECT_TRUE(found) << entry.name;
    }
}
} // namespace
