/*
 * Checks that evaluating tables, function trees, surfaces and constants allocates no memory. Each
 * test builds its objects first, since construction may allocate, and then counts the allocations
 * during a loop of evaluations. The table template is tested directly for both number types and
 * three interpolators, and then through the function classes that the shared header builds.
 */
#include "math/CBinaryFunctionComposition.h"
#include "math/CBinaryFunctionProxy.h"
#include "math/CBinaryFunctionsCombination.h"
#include "math/CConstant.h"
#include "math/CConstantComposition.h"
#include "math/CConstantsCombination.h"
#include "math/TConstrainedSplineInterpolator.h"
#include "math/TLinearInterpolator.h"
#include "math/TLookupTable.h"
#include "math/TNearestInterpolator.h"
#include "math/tests/EvaluatedFunctions.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::MakeCombinationTree;
using Orvik::Math::Testing::MakeLookupTableFunctions;
using Orvik::Math::Testing::Response;
using Orvik::TestSupport::CAllocationCounter;

template <class T, template <class, class> class Interpolator> double SumOverTable()
{
    const Orvik::Core::TLookupTable<T, Interpolator<T, T>> table(129, &Response<T>, T(0), T(2));
    double sum = 0;
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            // The arguments run from -0.02 to 2.02 in steps of 0.002, so both the inside of the
            // table range [0, 2] and the arguments beyond its ends are evaluated.
            for (int i = -10; i <= 1010; ++i)
            {
                sum += table.Evaluate(static_cast<T>(i / 500.0));
            }
        });
    EXPECT_EQ(allocations, 0u);
    // Returning the sum gives the evaluations a result that is used.
    return sum;
}

TEST(EvaluateAllocations, NoTableTypeAllocates)
{
    SumOverTable<float, Orvik::Core::TNearestInterpolator>();
    SumOverTable<float, Orvik::Core::TLinearInterpolator>();
    SumOverTable<float, Orvik::Core::TConstrainedSplineInterpolator>();
    SumOverTable<double, Orvik::Core::TNearestInterpolator>();
    SumOverTable<double, Orvik::Core::TLinearInterpolator>();
    SumOverTable<double, Orvik::Core::TConstrainedSplineInterpolator>();
    for (const auto& [name, entry] : MakeLookupTableFunctions())
    {
        // A lambda may not capture a structured binding before C++20, so a plain reference stands
        // in for it.
        const auto& function = entry;
        double sum = 0;
        EXPECT_EQ(CAllocationCounter::CountDuring(
                      [&]
                      {
                          for (int i = -10; i <= 1010; ++i)
                          {
                              sum += function->Evaluate(i / 500.0);
                          }
                      }),
                  0u)
            << name;
    }
}

TEST(EvaluateAllocations, ACombinationTreeAllocatesNothing)
{
    const auto tree = MakeCombinationTree();
    // Computes (x + y)^2 * y, for example 1.5^2 * 0.5 = 1.125 at (1, 0.5). The shared functions
    // are cloned because the parents, built with true, take over their operands.
    const CBinaryFunctionProxy surface(
        new CBinaryFunctionsCombination(
            new CBinaryFunctionComposition(GetSquareFunction().Clone(), GetSumBinaryFunction().Clone(), true),
            GetYBinaryFunction().Clone(), GetProductBinaryFunction().Clone(), true),
        true);
    // Its value is 3^2 + 2 = 11, worked out through the tree of constants.
    const CConstantsCombination constant(
        new CConstantComposition(GetSquareFunction().Clone(), new CConstant(3), true), new CConstant(2),
        GetSumBinaryFunction().Clone(), true);
    double sum = 0;
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int i = 0; i <= 1000; ++i)
            {
                sum += tree->Evaluate(i / 500.0) + surface.Evaluate(i, 0.5) + constant.GetValue();
            }
        });
    EXPECT_EQ(allocations, 0u);
}
} // namespace
