/*
 * Turns a curve name from an attribute into an index, and an index into a pair of shared
 * functions, one for each direction. The index is the link between the two steps, so the name
 * table and the switch have to agree on the numbering. Both steps fall back to the linear curve,
 * so a bad name or index still gives a usable pair.
 */
#include "datamodel/objects/ResponseCurves.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "math/SharedFunctions.h"

#include <cstring>

namespace Orvik::DataModel::Objects
{
namespace
{
struct NamedCurve
{
    const char* name;
    int index;
};

// The indices 3, 6 and 9 have no name here. Index 6 is what the parser returns when no entry
// matches.
constexpr NamedCurve kCurveNames[] = {
    {"log3", 0}, {"log2", 1},   {"log1", 2},  {"square_root", 4}, {"log", 5},
    {"exp", 7},  {"square", 8}, {"exp1", 10}, {"exp2", 11},       {"exp3", 12},
};
} // namespace

int ParseResponseCurveName(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* text = attributes.GetValue(name);
    if (text != nullptr)
    {
        for (const NamedCurve& curve : kCurveNames)
        {
            if (std::strcmp(text, curve.name) == 0)
            {
                return curve.index;
            }
        }
    }
    return kResponseCurveLinear;
}

// Each branch sets both pointers, so the caller need not initialise them.
void GetResponseCurveFunctions(int index, const Math::IFunction*& forward, const Math::IFunction*& inverse)
{
    using namespace Math;
    switch (index)
    {
    case 0:
        forward = &GetNormLog3Function();
        inverse = &GetNormExp3Function();
        return;
    case 1:
        forward = &GetNormLog2Function();
        inverse = &GetNormExp2Function();
        return;
    case 2:
        forward = &GetNormLog1Function();
        inverse = &GetNormExp1Function();
        return;
    case 4:
        // Index 4 maps 0.25 to 0.5, and its inverse maps 0.5 back to 0.25. Index 8, which is 12 -
        // 4, holds the same two functions swapped; a change to one case needs the matching change
        // in its mirror.
        forward = &GetSquareRootFunction();
        inverse = &GetSquareFunction();
        return;
    case 5:
        forward = &GetNormLogFunction();
        inverse = &GetNormExpFunction();
        return;
    case 7:
        forward = &GetNormExpFunction();
        inverse = &GetNormLogFunction();
        return;
    case 8:
        forward = &GetSquareFunction();
        inverse = &GetSquareRootFunction();
        return;
    case 10:
        forward = &GetNormExp1Function();
        inverse = &GetNormLog1Function();
        return;
    case 11:
        forward = &GetNormExp2Function();
        inverse = &GetNormLog2Function();
        return;
    case 12:
        forward = &GetNormExp3Function();
        inverse = &GetNormLog3Function();
        return;
    // Indices 3, 6 and 9 arrive here along with those outside 0 to 12; the identity is its own
    // inverse.
    default:
        forward = &GetIdentityFunction();
        inverse = &GetIdentityFunction();
        return;
    }
}
} // namespace Orvik::DataModel::Objects
