/*
 * Builds the functions that the tests evaluate, all of them from tables sampled from one damped
 * cosine. MakeTable creates a table of a given class, MakeLookupTableFunctions collects one named
 * instance per class, and MakeCombinationTree joins smaller tables into a nested expression.
 * Objects start as raw pointers, so that they can be set up through their own class or handed to a
 * parent, and end up owned by a unique_ptr to the common interface.
 */
#pragma once

#include "math/CConstantFunction.h"
#include "math/CFunctionProxy.h"
#include "math/CFunctionsCombination.h"
#include "math/CFunctionsComposition.h"
#include "math/SharedFunctions.h"
#include "math/TCircularLUTFunction.h"
#include "math/TDeprecatedCircularLUTFunction.h"
#include "math/TFunctionsOperation.h"
#include "math/TLUTFunction.h"

#include <cmath>
#include <memory>
#include <vector>

// The functions whose evaluation the allocation test checks and the benchmark
// times: every lookup-table function class and a combination tree.
namespace Orvik::Math::Testing
{
// T(6) keeps the whole calculation in T, so a float table is sampled in float and not promoted to
// double. The curve starts at 1 for x = 0 and stays between -1 and 1 on the table range.
template <class T> T Response(T x)
{
    return std::exp(-x) * std::cos(T(6) * x);
}

// The caller owns the result. The number type comes from F, so the sampling function matches the
// table; 257 points over [0, 2] make 256 intervals of exactly 1/128, and 65 points make 64 of
// 1/32.
template <class F> F* MakeTable(int count = 257)
{
    using T = typename F::ValueType;
    return new F(count, &Response<T>, T(0), T(2));
}

// Movable but not copyable because of the unique_ptr. The name is only a pointer, so it must refer
// to text that outlives the entry, such as a literal.
struct CNamedFunction
{
    const char* name;
    std::unique_ptr<IFunction> function;
};

// One instance of each lookup-table function class, 257 points over [0, 2].
inline std::vector<CNamedFunction> MakeLookupTableFunctions()
{
    // The window and the offset are set while the concrete type is still known; the list below
    // holds plain IFunction pointers.
    auto* ring = MakeTable<CFloatNearestCircularLUTFunction>();
    ring->SetWindow(100, 30, 200);
    auto* shifted = MakeTable<CFloatSplineDeprecatedCircularLUTFunction>();
    shifted->SetOffsetValue(0.5f);
    std::vector<CNamedFunction> functions;
    // Entries are added one at a time because an initializer list would have to copy them, which
    // the unique_ptr forbids.
    functions.push_back({"float nearest", std::unique_ptr<IFunction>(MakeTable<CFloatNearestLUTFunction>())});
    functions.push_back({"float linear", std::unique_ptr<IFunction>(MakeTable<CFloatLinearLUTFunction>())});
    functions.push_back({"float spline", std::unique_ptr<IFunction>(MakeTable<CFloatSplineLUTFunction>())});
    functions.push_back(
        {"double nearest", std::unique_ptr<IFunction>(MakeTable<CDoubleNearestLUTFunction>())});
    functions.push_back({"double linear", std::unique_ptr<IFunction>(MakeTable<CDoubleLinearLUTFunction>())});
    functions.push_back({"double spline", std::unique_ptr<IFunction>(MakeTable<CDoubleSplineLUTFunction>())});
    functions.push_back({"float nearest ring", std::unique_ptr<IFunction>(ring)});
    functions.push_back(
        {"float linear ring", std::unique_ptr<IFunction>(MakeTable<CFloatLinearCircularLUTFunction>())});
    functions.push_back(
        {"float spline ring", std::unique_ptr<IFunction>(MakeTable<CFloatSplineCircularLUTFunction>())});
    functions.push_back(
        {"double spline ring", std::unique_ptr<IFunction>(MakeTable<CDoubleSplineCircularLUTFunction>())});
    functions.push_back({"float spline shifted", std::unique_ptr<IFunction>(shifted)});
    return functions;
}

// A tree of 20 function objects, every combination, composition, proxy and
// operation class of one variable among them:
// sum(combination(nearest, linear; product),
//     composition(spline, square, spline),
//     proxy(difference(linear, nearest)),
//     quotient(ring, combination(shifted, 3; average), ring)).
inline std::unique_ptr<IFunction> MakeCombinationTree()
{
    auto* pair = new CFunctionsCombination(MakeTable<CFloatNearestLUTFunction>(65),
                                           MakeTable<CDoubleLinearLUTFunction>(65),
                                           GetProductBinaryFunction().Clone(), true);
    auto* chain = new CFunctionsComposition(3, true);
    chain->SetFunction(0, MakeTable<CFloatSplineLUTFunction>(65));
    chain->SetFunction(1, GetSquareFunction().Clone());
    chain->SetFunction(2, MakeTable<CDoubleSplineLUTFunction>(65));
    auto* difference = new CDifferenceOperation(2, true);
    difference->SetFunction(0, MakeTable<CFloatLinearLUTFunction>(65));
    difference->SetFunction(1, MakeTable<CDoubleNearestLUTFunction>(65));
    auto* quotient = new CDivisionOperation(3, true);
    quotient->SetFunction(0, MakeTable<CFloatSplineCircularLUTFunction>(65));
    quotient->SetFunction(
        1, new CFunctionsCombination(MakeTable<CFloatSplineDeprecatedCircularLUTFunction>(65),
                                     new CConstantFunction(3), GetAverageFunction().Clone(), true));
    quotient->SetFunction(2, MakeTable<CDoubleSplineCircularLUTFunction>(65));
    // The 20 objects are this sum, 4 in the pair with its product function, 4 in the chain, 3 in
    // the difference, 1 proxy and 7 in the quotient, whose middle operand alone has 4. Destroying
    // the root releases them all, as each parent was built with true.
    auto* root = new CSumOperation(4, true);
    root->SetFunction(0, pair);
    root->SetFunction(1, chain);
    root->SetFunction(2, new CFunctionProxy(difference, true));
    root->SetFunction(3, quotient);
    return std::unique_ptr<IFunction>(root);
}
} // namespace Orvik::Math::Testing
