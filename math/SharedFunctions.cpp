/*
 * Gives each library function one shared object and hands it out as a reference to its interface.
 * An accessor picks a class by naming a FunctionsLibrary function as template argument, of
 * TFunction for one variable or TBinaryFunction for two, and SharedInstance returns the single
 * object of that class; GetAverageFunction alone forwards to another accessor. Nothing is built
 * before an accessor runs, so there is no set-up order to keep. The address stays the same from
 * call to call, so callers may hold on to the reference.
 */
#include "math/SharedFunctions.h"

#include "math/TBinaryFunction.h"
#include "math/TFunction.h"

namespace Orvik::Math
{
namespace
{
// One function, and so one static object, exists for each T. The library function is part of T, so
// TFunction<&FunctionsLibrary::Sin> and TFunction<&FunctionsLibrary::Cos> get separate objects,
// while repeated calls with the same T return the same address. The unnamed namespace confines the
// template to this file, so other code reaches the objects through the accessors.
template <class T> const T& SharedInstance()
{
    // Initialised when control first passes here; C++ makes concurrent callers wait until that is
    // complete. A const object without an initialiser compiles only if T can be
    // default-constructed as const, so a data member added to T needs a default value or a
    // user-written constructor.
    static const T instance;
    return instance;
}
} // namespace

// The object converts to its interface on return, so callers need only IFunction and not the
// TFunction header.
const IFunction& GetAbsFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Abs>>();
}

const IFunction& GetCeilFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Ceil>>();
}

const IFunction& GetCosFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Cos>>();
}

const IFunction& GetCoshFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Cosh>>();
}

const IFunction& GetExpFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Exp>>();
}

const IFunction& GetFloorFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Floor>>();
}

const IFunction& GetIdentityFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Identity>>();
}

const IFunction& GetLogFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Log>>();
}

const IFunction& GetNegateFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Negate>>();
}

const IFunction& GetNormExpFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormExp>>();
}

const IFunction& GetNormExp1Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormExp1>>();
}

const IFunction& GetNormExp2Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormExp2>>();
}

const IFunction& GetNormExp3Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormExp3>>();
}

const IFunction& GetNormLogFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormLog>>();
}

const IFunction& GetNormLog1Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormLog1>>();
}

const IFunction& GetNormLog2Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormLog2>>();
}

const IFunction& GetNormLog3Function()
{
    return SharedInstance<TFunction<&FunctionsLibrary::NormLog3>>();
}

const IFunction& GetNotFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Not>>();
}

const IFunction& GetRoundFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Round>>();
}

const IFunction& GetSinFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Sin>>();
}

const IFunction& GetSinhFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Sinh>>();
}

const IFunction& GetSquareFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Square>>();
}

const IFunction& GetSquareRootFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::SquareRoot>>();
}

const IFunction& GetTanFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Tan>>();
}

const IFunction& GetTanhFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::Tanh>>();
}

const IFunction& GetTodBFunction()
{
    return SharedInstance<TFunction<&FunctionsLibrary::TodB>>();
}

// TBinaryFunction takes a double (*)(double, double), so naming a library function of another
// signature in this or the following accessors fails to compile.
const IBinaryFunction& GetAndBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::And>>();
}

const IBinaryFunction& GetAverageBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Average>>();
}

const IBinaryFunction& GetBitValueBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::BitValue>>();
}

const IBinaryFunction& GetDifferenceBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Difference>>();
}

const IBinaryFunction& GetDivisionBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Division>>();
}

const IBinaryFunction& GetEqualityBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Equality>>();
}

const IBinaryFunction& GetGreaterThanBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::GreaterThan>>();
}

const IBinaryFunction& GetGreaterThanEqualBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::GreaterThanEqual>>();
}

const IBinaryFunction& GetLowerThanBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::LowerThan>>();
}

const IBinaryFunction& GetLowerThanEqualBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::LowerThanEqual>>();
}

const IBinaryFunction& GetMaxBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Max>>();
}

const IBinaryFunction& GetMinBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Min>>();
}

// Modulo and Module are two library functions with separate class GUIDs; binding the other one
// here would change both the evaluation and the type id that this object and its clones report.
const IBinaryFunction& GetModuloBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Modulo>>();
}

const IBinaryFunction& GetNotEqualBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::NotEqual>>();
}

const IBinaryFunction& GetOrBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Or>>();
}

const IBinaryFunction& GetPowerBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Power>>();
}

const IBinaryFunction& GetProductBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Product>>();
}

const IBinaryFunction& GetSumBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Sum>>();
}

const IBinaryFunction& GetXBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::X>>();
}

const IBinaryFunction& GetYBinaryFunction()
{
    return SharedInstance<TBinaryFunction<&FunctionsLibrary::Y>>();
}

// Forwards instead of naming the class again, so that both names stay tied to one object if the
// binding in GetAverageBinaryFunction changes. The result takes two variables, although the name
// follows the pattern of the one-variable accessors.
const IBinaryFunction& GetAverageFunction()
{
    return GetAverageBinaryFunction();
}
} // namespace Orvik::Math
