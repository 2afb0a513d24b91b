/*
 * Turns formula text into function objects, running a builder for each kind of formula and
 * converting memory exhaustion into a null result. The constant and plain function entries return
 * what their builder parses. The parametrized entries share BuildParametrized, which creates the
 * target first, parses against it and then gives it the parsed function.
 */
#include "math/FormulaBuilders.h"

#include "math/CConstantFormulaBuilder.h"
#include "math/CFunctionFormulaBuilder.h"
#include "math/TParametrizedFunctionFormulaBuilder.h"

#include <memory>
#include <new>

namespace
{
using namespace Orvik::Math;

// A build that runs out of memory gives null; what it made is deleted on the way.
template <class Build> auto NullOnExhaustion(Build build) -> decltype(build())
{
    // Only bad_alloc becomes null; other exceptions pass through to the caller.
    try
    {
        return build();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// The number of names follows the kind of formula: none for a constant, one for a function, two
// for a binary function.
template <class T, class... VariableNames>
TIParametrizedFunction<T>* BuildParametrized(const char* text, VariableNames... names)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    return NullOnExhaustion(
        [&]() -> TIParametrizedFunction<T>*
        {
            // The unique_ptr deletes the target on a failed parse or an exception, until release
            // hands it to the caller. It is declared before the builder, which refers to it.
            auto target = std::make_unique<TParametrizedFunction<T>>();
            TParametrizedFunctionFormulaBuilder<T> builder(*target, names...);
            T* function = builder.Parse(text);
            if (function == nullptr)
            {
                return nullptr;
            }
            target->SetFunction(function);
            return target.release();
        });
}
} // namespace

IConstant* BuildConstantFromFormula(const char* text)
{
    return NullOnExhaustion([text] { return CConstantFormulaBuilder().Parse(text); });
}

IFunction* BuildFunctionFromFormula(const char* text, const char* variableName)
{
    return NullOnExhaustion([&] { return CFunctionFormulaBuilder(variableName).Parse(text); });
}

TIParametrizedFunction<IConstant>* BuildParametrizedConstantFromFormula(const char* text)
{
    return BuildParametrized<IConstant>(text);
}

TIParametrizedFunction<IFunction>* BuildParametrizedFunctionFromFormula(const char* text,
                                                                        const char* variableName)
{
    return BuildParametrized<IFunction>(text, variableName);
}

TIParametrizedFunction<IBinaryFunction>*
BuildParametrizedBinaryFunctionFromFormula(const char* text, const char* firstVariableName,
                                           const char* secondVariableName)
{
    return BuildParametrized<IBinaryFunction>(text, firstVariableName, secondVariableName);
}
