#pragma once

#include "math/SharedFunctions.h"
#include "math/TFormulaKind.h"
#include "math/formula/CFormulaNode.h"
#include "math/formula/CFormulaSyntaxTree.h"
#include "math/formula/FormulaTokenType.h"

#include "foundation/core/CCharString.h"

#include <cstring>
#include <memory>

// Builds a function object of kind T (IConstant, IFunction or IBinaryFunction)
// from formula text: numbers, "pi", "true" and "false" become constants of
// the kind, operators and calls of library functions become combinations and
// compositions of clones of the shared library functions, "if" with three
// arguments becomes a conditional. The derived builders say what a bare name
// means. Every build makes new objects; a failed build deletes what it made.
template <class T> class TLocalFormulaBuilder
{
public:
    using Node = Orvik::Math::CFormulaNode;

    virtual ~TLocalFormulaBuilder() = default;

    // The function of text, owned by the caller; null when the text is null,
    // does not parse (see CFormulaSyntaxTree) or does not build.
    T* Parse(const char* text)
    {
        const Orvik::Math::CFormulaSyntaxTree tree(text);
        return tree.IsValid() ? Build(tree.GetRoot()) : nullptr;
    }

protected:
    using Kind = Orvik::Math::TFormulaKind<T>;
    using FunctionPtr = std::unique_ptr<const Orvik::Math::IFunction>;
    using BinaryFunctionPtr = std::unique_ptr<const Orvik::Math::IBinaryFunction>;

    // A PARAM node: the meaning of the bare name.
    virtual T* BuildIdentifier(const Node& node) = 0;

    // function applied to the node's one child.
    virtual T* ApplyFunction(const Node& node, FunctionPtr function)
    {
        if (node.GetChildCount() != 1)
        {
            return nullptr;
        }
        std::unique_ptr<T> operand(Build(node.GetChild(0)));
        if (operand == nullptr)
        {
            return nullptr;
        }
        T* result = Kind::Compose(function.get(), operand.get());
        function.release();
        operand.release();
        return result;
    }

    // A call with one argument: a library function of one variable.
    virtual T* BuildFunctionCall(const Node& node)
    {
        const Orvik::Math::IFunction* function = FindFunction(node.GetText());
        return function != nullptr ? ApplyFunction(node, FunctionPtr(function->Clone())) : nullptr;
    }

    // A call with two arguments: "min", "max" or "bitvalue".
    virtual T* BuildBinaryCall(const Node& node)
    {
        const Orvik::Math::IBinaryFunction* function = FindBinaryFunction(node.GetText());
        return function != nullptr ? Combine(node, BinaryFunctionPtr(function->Clone())) : nullptr;
    }

    // A call with three arguments: "if" (condition, then, else).
    virtual T* BuildTernaryCall(const Node& node)
    {
        if (node.GetChildCount() != 3 || !IsName(node.GetText(), "if"))
        {
            return nullptr;
        }
        std::unique_ptr<T> operands[3];
        for (int i = 0; i < 3; ++i)
        {
            operands[i].reset(Build(node.GetChild(i)));
            if (operands[i] == nullptr)
            {
                return nullptr;
            }
        }
        T* result = Kind::If(operands[0].get(), operands[1].get(), operands[2].get());
        for (std::unique_ptr<T>& operand : operands)
        {
            operand.release();
        }
        return result;
    }

    T* Build(const Node& node)
    {
        using namespace Orvik::Math;
        switch (node.GetType())
        {
        case kFormulaParam:
            return BuildIdentifier(node);
        case kFormulaNegate:
            return ApplyFunction(node, FunctionPtr(GetNegateFunction().Clone()));
        case kFormulaNot:
            return ApplyFunction(node, FunctionPtr(GetNotFunction().Clone()));
        case kFormulaOr:
            return CombineShared(node, GetOrBinaryFunction());
        case kFormulaAnd:
            return CombineShared(node, GetAndBinaryFunction());
        case kFormulaEquals:
            return CombineShared(node, GetEqualityBinaryFunction());
        case kFormulaNotEquals:
            return CombineShared(node, GetNotEqualBinaryFunction());
        case kFormulaLowerThan:
            return CombineShared(node, GetLowerThanBinaryFunction());
        case kFormulaLowerThanEqual:
            return CombineShared(node, GetLowerThanEqualBinaryFunction());
        case kFormulaGreaterThan:
            return CombineShared(node, GetGreaterThanBinaryFunction());
        case kFormulaGreaterThanEqual:
            return CombineShared(node, GetGreaterThanEqualBinaryFunction());
        case kFormulaPlus:
            return CombineShared(node, GetSumBinaryFunction());
        case kFormulaMinus:
            return CombineShared(node, GetDifferenceBinaryFunction());
        case kFormulaMult:
            return CombineShared(node, GetProductBinaryFunction());
        case kFormulaDiv:
            return CombineShared(node, GetDivisionBinaryFunction());
        case kFormulaMod:
            return CombineShared(node, GetModuloBinaryFunction());
        case kFormulaPow:
            return CombineShared(node, GetPowerBinaryFunction());
        case kFormulaInteger:
        case kFormulaFloat:
            return BuildNumber(node);
        case kFormulaBoolean:
            return BuildBoolean(node);
        case kFormulaIdent:
            return BuildCall(node);
        default:
            return nullptr;
        }
    }

    // function applied to the node's two children, left and right.
    T* Combine(const Node& node, BinaryFunctionPtr function)
    {
        if (node.GetChildCount() != 2)
        {
            return nullptr;
        }
        std::unique_ptr<T> first(Build(node.GetChild(0)));
        if (first == nullptr)
        {
            return nullptr;
        }
        std::unique_ptr<T> second(Build(node.GetChild(1)));
        if (second == nullptr)
        {
            return nullptr;
        }
        T* result = Kind::Combine(first.get(), second.get(), function.get());
        function.release();
        first.release();
        second.release();
        return result;
    }

    T* BuildCall(const Node& node)
    {
        switch (node.GetChildCount())
        {
        case 1:
            return BuildFunctionCall(node);
        case 2:
            return BuildBinaryCall(node);
        case 3:
            return BuildTernaryCall(node);
        default:
            return nullptr;
        }
    }

    // The name of a PARAM node, the text of its one child; null when the
    // node has another shape or no text.
    static const char* GetIdentifierName(const Node& node)
    {
        return node.GetChildCount() == 1 ? node.GetChild(0).GetText() : nullptr;
    }

    // A constant of the kind for "pi"; null for any other name.
    static T* BuildNamedConstant(const char* name)
    {
        return IsName(name, "pi") ? new typename Kind::Constant(3.141592653589793) : nullptr;
    }

    // The shared library function of one variable of that name, or null.
    static const Orvik::Math::IFunction* FindFunction(const char* name)
    {
        using namespace Orvik::Math;
        struct SEntry
        {
            const char* name;
            const IFunction& (*get)();
        };
        static constexpr SEntry kEntries[] = {
            {"exp", &GetExpFunction},     {"log", &GetLogFunction},   {"cosh", &GetCoshFunction},
            {"sinh", &GetSinhFunction},   {"tanh", &GetTanhFunction}, {"sqrt", &GetSquareRootFunction},
            {"cos", &GetCosFunction},     {"sin", &GetSinFunction},   {"tan", &GetTanFunction},
            {"floor", &GetFloorFunction}, {"ceil", &GetCeilFunction}, {"round", &GetRoundFunction},
            {"abs", &GetAbsFunction}};
        for (const SEntry& entry : kEntries)
        {
            if (IsName(name, entry.name))
            {
                return &entry.get();
            }
        }
        return nullptr;
    }

    // The shared library function of two variables of that name, or null.
    static const Orvik::Math::IBinaryFunction* FindBinaryFunction(const char* name)
    {
        using namespace Orvik::Math;
        if (IsName(name, "min"))
        {
            return &GetMinBinaryFunction();
        }
        if (IsName(name, "max"))
        {
            return &GetMaxBinaryFunction();
        }
        return IsName(name, "bitvalue") ? &GetBitValueBinaryFunction() : nullptr;
    }

    // Names compare byte for byte; a null name matches nothing.
    static bool IsName(const char* name, const char* expected)
    {
        return name != nullptr && std::strcmp(name, expected) == 0;
    }

private:
    T* CombineShared(const Node& node, const Orvik::Math::IBinaryFunction& shared)
    {
        return Combine(node, BinaryFunctionPtr(shared.Clone()));
    }

    // An INTEGER or FLOAT leaf, read in the "C" locale.
    T* BuildNumber(const Node& node)
    {
        const char* text = node.GetText();
        double value = 0.0;
        if (text == nullptr || !Orvik::Core::CCharString(text).ToDouble(value))
        {
            return nullptr;
        }
        return new typename Kind::Constant(value);
    }

    static T* BuildBoolean(const Node& node)
    {
        const char* text = node.GetText();
        if (IsName(text, "true"))
        {
            return new typename Kind::Constant(1.0);
        }
        return IsName(text, "false") ? new typename Kind::Constant(0.0) : nullptr;
    }
};
