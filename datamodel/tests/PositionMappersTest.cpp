/*
 * Checks the mapping between parameter values and slider-like positions from 0 to 1, on a
 * logarithmic scale and through a pair of functions. A function mapper applies the forward
 * function from position to value and the inverse on the way back. The response curve table
 * supplies such pairs by index, and an attribute text selects the index.
 */
#include "datamodel/objects/CFunctionPositionMapper.h"
#include "datamodel/objects/CLogPositionMapper.h"
#include "datamodel/objects/ParamValueType.h"
#include "datamodel/objects/ResponseCurves.h"

#include "foundation/containers/CNamedAttributes.h"
#include "math/IFunction.h"
#include "math/SharedFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::Math::IFunction;

TEST(LogPositionMapper, MapsLogarithmically)
{
    const CLogPositionMapper mapper(kParamTypeReal, 20, 20000);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(20), 0);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(20000), 1);
    // The geometric mean, about 632.5, lies at half the logarithmic distance between 20 and 20000.
    EXPECT_NEAR(mapper.ValueToPosition(std::sqrt(20.0 * 20000.0)), 0.5, 1e-12);
    EXPECT_NEAR(mapper.PositionToValue(0.5), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_NEAR(mapper.PositionToValue(1.5), 20000 * std::sqrt(1000.0), 1e-6) << "no clamping";

    const CLogPositionMapper integer(kParamTypeInteger, 1, 1000);
    // The exact value is the square root of 1000, about 31.62, which an integer parameter rounds
    // to 32.
    EXPECT_EQ(integer.PositionToValue(0.5), 32);
}

TEST(LogPositionMapper, MinimumZeroGivesOnlyTheEnds)
{
    // There is no logarithm of 0, so no scale can be formed: the maximum maps to 1 and 0.5 to 0.
    const CLogPositionMapper mapper(kParamTypeReal, 0, 1);
    EXPECT_EQ(mapper.ValueToPosition(1), 1);
    EXPECT_EQ(mapper.ValueToPosition(0.5), 0);
    // Equal ends give a logarithmic span of 0, by which the mapper must not divide.
    const CLogPositionMapper flat(kParamTypeReal, 5, 5);
    EXPECT_EQ(flat.ValueToPosition(5), 0);
    EXPECT_DOUBLE_EQ(flat.PositionToValue(0.3), 5);
}

TEST(LogPositionMapper, CloneKeepsTheScale)
{
    const CLogPositionMapper mapper(kParamTypeReal, 10, 1000);
    const std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
    EXPECT_DOUBLE_EQ(clone->ValueToPosition(100), 0.5);
}

TEST(FunctionPositionMapper, ShapesPositionsThroughTheFunctions)
{
    // The mapper takes over the function objects, so it is given clones of the shared ones.
    const CFunctionPositionMapper mapper(kParamTypeReal, 10, 20, Orvik::Math::GetSquareFunction().Clone(),
                                         Orvik::Math::GetSquareRootFunction().Clone());
    // Squaring 0.5 gives 0.25, and 10 + 0.25 * 10 = 12.5. Back again, the root of 2.5 / 10 is 0.5.
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.5), 12.5);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(12.5), 0.5);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(20), 1);

    const std::unique_ptr<IParamPositionMapper> clone(mapper.Clone());
    EXPECT_DOUBLE_EQ(clone->PositionToValue(0.5), 12.5);

    const CFunctionPositionMapper flat(kParamTypeInteger, 3, 3, nullptr, nullptr);
    EXPECT_EQ(flat.ValueToPosition(4.4), 1) << "a range of 0 counts as 1";
    // From position to value the true range of 0 is used, so each position gives 3; a range of 1
    // would give 3.7.
    EXPECT_EQ(flat.PositionToValue(0.7), 3);
}

TEST(ResponseCurves, NamesSelectTheirIndex)
{
    Orvik::Containers::CNamedAttributes attributes;
    const struct
    {
        const char* text;
        // Matching is exact, so "Log" and an empty text get the linear index 6, just as a missing
        // attribute does.
        int index;
    } cases[] = {{"log3", 0},   {"log2", 1},   {"log1", 2},  {"square_root", 4}, {"log", 5},
                 {"exp", 7},    {"square", 8}, {"exp1", 10}, {"exp2", 11},       {"exp3", 12},
                 {"linear", 6}, {"Log", 6},    {"", 6}};
    for (const auto& c : cases)
    {
        attributes.SetAttribute("response_curve", c.text);
        EXPECT_EQ(ParseResponseCurveName(attributes, "response_curve"), c.index) << c.text;
    }
    EXPECT_EQ(ParseResponseCurveName(attributes, "missing"), kResponseCurveLinear);

    const IFunction* forward = nullptr;
    const IFunction* inverse = nullptr;
    GetResponseCurveFunctions(4, forward, inverse);
    // Comparing addresses is valid because the table hands out the shared instances, which the
    // caller does not own.
    EXPECT_EQ(forward, &Orvik::Math::GetSquareRootFunction());
    EXPECT_EQ(inverse, &Orvik::Math::GetSquareFunction());
}

TEST(ResponseCurves, EveryCurveIsInvertedByItsInverseAndMirrorIndex)
{
    for (int index = 0; index <= 12; ++index)
    {
        const IFunction* forward = nullptr;
        const IFunction* inverse = nullptr;
        GetResponseCurveFunctions(index, forward, inverse);
        const IFunction* mirrorForward = nullptr;
        const IFunction* mirrorInverse = nullptr;
        // Indexes pair up around the linear 6: for example 4 is the root with the square as
        // inverse, and 8 is the opposite.
        GetResponseCurveFunctions(12 - index, mirrorForward, mirrorInverse);
        EXPECT_EQ(mirrorForward, inverse) << index;
        // Fixed ends keep the parameter's minimum and maximum reachable whatever the curve.
        EXPECT_NEAR(forward->Evaluate(0), 0, 1e-12) << index;
        EXPECT_NEAR(forward->Evaluate(1), 1, 1e-12) << index;
        // 0.125 is exact in binary, so the sum meets 1.0 exactly and the end point is included.
        for (double x = 0; x <= 1.0; x += 0.125)
        {
            EXPECT_NEAR(inverse->Evaluate(forward->Evaluate(x)), x, 1e-12) << index << " at " << x;
            EXPECT_NEAR(forward->Evaluate(inverse->Evaluate(x)), x, 1e-12) << index << " at " << x;
        }
    }
    const IFunction* forward = nullptr;
    const IFunction* inverse = nullptr;
    // An index outside the table gives the identity both ways, not null pointers.
    GetResponseCurveFunctions(99, forward, inverse);
    EXPECT_EQ(forward, &Orvik::Math::GetIdentityFunction());
    EXPECT_EQ(inverse, &Orvik::Math::GetIdentityFunction());
}
} // namespace
