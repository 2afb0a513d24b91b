/*
 * Builds two constant arrays that describe the math library's functions, one for functions of one
 * argument and one for two, so that tests can loop over them. Each entry comes from a helper
 * template that takes the function as a template argument and derives the class identity, the
 * maker and the registration flag from it. The name and the shared-instance accessor are passed
 * separately. Tests read the entries by field and look them up by name.
 */
#pragma once

#include "math/SharedFunctions.h"
#include "math/TBinaryFunction.h"
#include "math/TFunction.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Math::Testing
{
// One row per library class: its free function, its class GUID, a maker of a
// fresh instance, its shared instance's accessor (null when it has none) and
// the flag of its load-time registration.
struct COneVariableClass
{
    // The key that the tests' case tables use for lookup, so it must be unique within its array.
    const char* name;
    double (*function)(double);
    const char* classId;
    // Returns a new object on each call, owned by the caller, who must delete it.
    IFunction* (*make)();
    // Test for null before calling; FromdB, for example, has no accessor.
    const IFunction& (*shared)();
    // A pointer rather than a copied bool, so a reader sees the flag's current value and not the
    // one it had when the array was initialised.
    const bool* registered;
};

// A separate type because the function, maker and accessor signatures differ from the one-argument
// ones; the field order is the same.
struct CTwoVariableClass
{
    const char* name;
    double (*function)(double, double);
    const char* classId;
    IBinaryFunction* (*make)();
    const IBinaryFunction& (*shared)();
    const bool* registered;
};

// Because F is a template argument, each library function gets its own TFunction type, and the
// fields derived from F cannot disagree with one another. Nothing ties name or shared to F,
// though, so the caller must pass the matching ones.
template <double (*F)(double)> COneVariableClass OneVariable(const char* name, const IFunction& (*shared)())
{
    // Values fill the fields in declaration order. Keep the two in step: name and classId are both
    // const char*, so swapping them would still compile. The lambda captures nothing, which is
    // what lets it convert to the plain function pointer in make.
    return {name,
            F,
            Runtime::TTypeIdentity<TFunction<F>>::Id,
            []() -> IFunction* { return new TFunction<F>(); },
            shared,
            &Runtime::TStaticFactory<TFunction<F>, IFunction>::registered};
}

// The two-argument counterpart, built on TBinaryFunction and IBinaryFunction; the same care over
// name and shared applies.
template <double (*F)(double, double)>
CTwoVariableClass TwoVariable(const char* name, const IBinaryFunction& (*shared)())
{
    return {name,
            F,
            Runtime::TTypeIdentity<TBinaryFunction<F>>::Id,
            []() -> IBinaryFunction* { return new TBinaryFunction<F>(); },
            shared,
            &Runtime::TStaticFactory<TBinaryFunction<F>, IBinaryFunction>::registered};
}

// Declared inline so that the source files including this header share one array. The rows are
// alphabetical for readers only, since lookup scans from the start. A new row also needs a case in
// FunctionsLibraryTest.cpp, or its coverage test fails.
inline const COneVariableClass kOneVariableClasses[] = {
    OneVariable<&FunctionsLibrary::Abs>("Abs", &GetAbsFunction),
    OneVariable<&FunctionsLibrary::Ceil>("Ceil", &GetCeilFunction),
    OneVariable<&FunctionsLibrary::Cos>("Cos", &GetCosFunction),
    OneVariable<&FunctionsLibrary::Cosh>("Cosh", &GetCoshFunction),
    OneVariable<&FunctionsLibrary::Exp>("Exp", &GetExpFunction),
    OneVariable<&FunctionsLibrary::Floor>("Floor", &GetFloorFunction),
    OneVariable<&FunctionsLibrary::FromdB>("FromdB", nullptr),
    OneVariable<&FunctionsLibrary::Identity>("Identity", &GetIdentityFunction),
    OneVariable<&FunctionsLibrary::Log>("Log", &GetLogFunction),
    OneVariable<&FunctionsLibrary::Negate>("Negate", &GetNegateFunction),
    OneVariable<&FunctionsLibrary::NormExp>("NormExp", &GetNormExpFunction),
    OneVariable<&FunctionsLibrary::NormExp1>("NormExp1", &GetNormExp1Function),
    OneVariable<&FunctionsLibrary::NormExp2>("NormExp2", &GetNormExp2Function),
    OneVariable<&FunctionsLibrary::NormExp3>("NormExp3", &GetNormExp3Function),
    OneVariable<&FunctionsLibrary::NormLog>("NormLog", &GetNormLogFunction),
    OneVariable<&FunctionsLibrary::NormLog1>("NormLog1", &GetNormLog1Function),
    OneVariable<&FunctionsLibrary::NormLog2>("NormLog2", &GetNormLog2Function),
    OneVariable<&FunctionsLibrary::NormLog3>("NormLog3", &GetNormLog3Function),
    OneVariable<&FunctionsLibrary::NormSymSquare>("NormSymSquare", nullptr),
    OneVariable<&FunctionsLibrary::NormSymSquareRoot>("NormSymSquareRoot", nullptr),
    OneVariable<&FunctionsLibrary::Not>("Not", &GetNotFunction),
    OneVariable<&FunctionsLibrary::Round>("Round", &GetRoundFunction),
    OneVariable<&FunctionsLibrary::SignedSquare>("SignedSquare", nullptr),
    OneVariable<&FunctionsLibrary::SignedSquareRoot>("SignedSquareRoot", nullptr),
    OneVariable<&FunctionsLibrary::Sin>("Sin", &GetSinFunction),
    OneVariable<&FunctionsLibrary::Sinh>("Sinh", &GetSinhFunction),
    OneVariable<&FunctionsLibrary::Square>("Square", &GetSquareFunction),
    OneVariable<&FunctionsLibrary::SquareRoot>("SquareRoot", &GetSquareRootFunction),
    OneVariable<&FunctionsLibrary::Tan>("Tan", &GetTanFunction),
    OneVariable<&FunctionsLibrary::Tanh>("Tanh", &GetTanhFunction),
    OneVariable<&FunctionsLibrary::TodB>("TodB", &GetTodBFunction),
};

// Distance and Module pass nullptr because they have no shared accessor here; their makers still
// work. Module and Modulo are easily confused, and since both take two doubles, the compiler would
// accept one in place of the other.
inline const CTwoVariableClass kTwoVariableClasses[] = {
    TwoVariable<&FunctionsLibrary::And>("And", &GetAndBinaryFunction),
    TwoVariable<&FunctionsLibrary::Average>("Average", &GetAverageBinaryFunction),
    TwoVariable<&FunctionsLibrary::BitValue>("BitValue", &GetBitValueBinaryFunction),
    TwoVariable<&FunctionsLibrary::Difference>("Difference", &GetDifferenceBinaryFunction),
    TwoVariable<&FunctionsLibrary::Distance>("Distance", nullptr),
    TwoVariable<&FunctionsLibrary::Division>("Division", &GetDivisionBinaryFunction),
    TwoVariable<&FunctionsLibrary::Equality>("Equality", &GetEqualityBinaryFunction),
    TwoVariable<&FunctionsLibrary::GreaterThan>("GreaterThan", &GetGreaterThanBinaryFunction),
    TwoVariable<&FunctionsLibrary::GreaterThanEqual>("GreaterThanEqual", &GetGreaterThanEqualBinaryFunction),
    TwoVariable<&FunctionsLibrary::LowerThan>("LowerThan", &GetLowerThanBinaryFunction),
    TwoVariable<&FunctionsLibrary::LowerThanEqual>("LowerThanEqual", &GetLowerThanEqualBinaryFunction),
    TwoVariable<&FunctionsLibrary::Max>("Max", &GetMaxBinaryFunction),
    TwoVariable<&FunctionsLibrary::Min>("Min", &GetMinBinaryFunction),
    TwoVariable<&FunctionsLibrary::Module>("Module", nullptr),
    TwoVariable<&FunctionsLibrary::Modulo>("Modulo", &GetModuloBinaryFunction),
    TwoVariable<&FunctionsLibrary::NotEqual>("NotEqual", &GetNotEqualBinaryFunction),
    TwoVariable<&FunctionsLibrary::Or>("Or", &GetOrBinaryFunction),
    TwoVariable<&FunctionsLibrary::Power>("Power", &GetPowerBinaryFunction),
    TwoVariable<&FunctionsLibrary::Product>("Product", &GetProductBinaryFunction),
    TwoVariable<&FunctionsLibrary::Sum>("Sum", &GetSumBinaryFunction),
    TwoVariable<&FunctionsLibrary::X>("X", &GetXBinaryFunction),
    TwoVariable<&FunctionsLibrary::Y>("Y", &GetYBinaryFunction),
};
} // namespace Orvik::Math::Testing
