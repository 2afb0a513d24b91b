// Feeds arbitrary bytes to the formula builders as formula text (up to the
// first zero byte), in every kind, plain and parametrized. Whatever builds
// must evaluate, clone, and store in an XML data object that reads it back
// as a function of the same values.
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "math/FormulaBuilders.h"
#include "math/MathRegistration.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Orvik::Math;
using namespace Orvik::Serialization;

double ValueOf(const IConstant& function)
{
    return function.GetValue();
}

double ValueOf(const IFunction& function)
{
    return function.Evaluate(0.75);
}

double ValueOf(const IBinaryFunction& function)
{
    return function.Evaluate(0.75, -2.5);
}

bool SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Evaluates, clones and stores the function; a stored function must read
// back and give the same value.
template <class T> void Exercise(const T* function)
{
    if (function == nullptr)
    {
        return;
    }
    const double value = ValueOf(*function);
    const std::unique_ptr<T> clone(function->Clone());
    if (!SameValue(ValueOf(*clone), value))
    {
        std::abort();
    }
    CXmlDataObject stored("Formula", kXmlElements);
    if (!stored.WriteObject("value", CTypeSerializer(function)))
    {
        std::abort();
    }
    char* text = nullptr;
    stored.ToText(text);
    const std::unique_ptr<char[]> printed(text);
    CXmlDataObject reread("Formula", kXmlElements);
    T* read = nullptr;
    TRuntimeDeSerializer<T> reader(&read);
    if (!reread.Parse(printed.get()) || !reread.ReadObject("value", reader))
    {
        std::abort();
    }
    const std::unique_ptr<T> restored(read);
    if (!SameValue(ValueOf(*restored), value))
    {
        std::abort();
    }
}

template <class T> void ExerciseParametrized(TIParametrizedFunction<T>* built)
{
    const std::unique_ptr<TIParametrizedFunction<T>> parametrized(built);
    if (parametrized != nullptr)
    {
        Exercise(parametrized->GetFunction());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Orvik::Runtime::RegisterFoundationClasses();
    RegisterMathClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* formula = text.c_str();
    const std::unique_ptr<IConstant> constant(BuildConstantFromFormula(formula));
    Exercise(constant.get());
    const std::unique_ptr<IFunction> function(BuildFunctionFromFormula(formula, "x"));
    Exercise(function.get());
    ExerciseParametrized(BuildParametrizedConstantFromFormula(formula));
    ExerciseParametrized(BuildParametrizedFunctionFromFormula(formula, "x"));
    ExerciseParametrized(BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    return 0;
}
