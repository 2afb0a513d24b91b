// Feeds arbitrary bytes to the formula builders as formula text (up to the
// first zero byte), in every kind, plain and parametrized. Whatever builds
// must evaluate, clone, and store in an XML data object that reads it back
// as a function of the same values; only a tree too deep for the document
// may fail the save instead.
#include "foundation/runtime/FoundationRegistration.h"
#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"
#include "math/FormulaBuilders.h"
#include "math/MathRegistration.h"
#include "math/formula/CFormulaSyntaxTree.h"

#include <algorithm>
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

// Trees up to this deep store in an XML document with levels to spare; a
// deeper one may take more elements than the document holds.
constexpr int kStorableDepth = 24;

int DepthOf(const CFormulaNode& node)
{
    int depth = 0;
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        depth = std::max(depth, DepthOf(node.GetChild(i)));
    }
    return depth + 1;
}

bool IsStorable(const char* formula)
{
    const CFormulaSyntaxTree tree(formula);
    return tree.IsValid() && DepthOf(tree.GetRoot()) <= kStorableDepth;
}

bool SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Evaluates, clones and stores the function; a stored function must read
// back and give the same value.
template <class T> void Exercise(const char* formula, const T* function)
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
        if (IsStorable(formula))
        {
            std::abort();
        }
        return;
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

template <class T> void ExerciseParametrized(const char* formula, TIParametrizedFunction<T>* built)
{
    const std::unique_ptr<TIParametrizedFunction<T>> parametrized(built);
    if (parametrized != nullptr)
    {
        Exercise(formula, parametrized->GetFunction());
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
    Exercise(formula, constant.get());
    const std::unique_ptr<IFunction> function(BuildFunctionFromFormula(formula, "x"));
    Exercise(formula, function.get());
    ExerciseParametrized(formula, BuildParametrizedConstantFromFormula(formula));
    ExerciseParametrized(formula, BuildParametrizedFunctionFromFormula(formula, "x"));
    ExerciseParametrized(formula, BuildParametrizedBinaryFunctionFromFormula(formula, "x", "y"));
    return 0;
}
