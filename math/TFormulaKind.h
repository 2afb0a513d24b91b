/*
 * Maps the kind of a formula's result to the concrete classes that hold its constants,
 * combinations, compositions and conditionals. TLocalFormulaBuilder<T> picks a specialization at
 * compile time, so one set of building routines serves the three kinds. It builds the operands
 * first, passes their raw pointers to a maker and lets go of them only once the maker has
 * returned.
 */
#pragma once

#include "math/CBinaryFunctionComposition.h"
#include "math/CBinaryFunctionsCombination.h"
#include "math/CBinaryFunctionsIf.h"
#include "math/CConstant.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantComposition.h"
#include "math/CConstantFunction.h"
#include "math/CConstantsCombination.h"
#include "math/CConstantsIf.h"
#include "math/CFunctionsCombination.h"
#include "math/CFunctionsComposition.h"
#include "math/CFunctionsIf.h"

namespace Orvik::Math
{
// The classes that a formula of kind T (IConstant, IFunction or
// IBinaryFunction) is built from. Each maker returns a new object that owns
// the members given to it; when the allocation fails nothing is taken.
template <class T> struct TFormulaKind;

// The primary template is declared but not defined, so a T without a specialization here does not
// compile.
template <> struct TFormulaKind<IConstant>
{
    // Numbers and value placeholders.
    using Constant = CConstant;

    // The order of first and second matters: for 7 - 2 the builder passes 7, then 2, with the
    // difference function, which gives 5.
    static IConstant* Combine(const IConstant* first, const IConstant* second,
                              const IBinaryFunction* function)
    {
        return new CConstantsCombination(first, second, function, true);
    }

    // function(operand).
    static IConstant* Compose(const IFunction* function, const IConstant* operand)
    {
        return new CConstantComposition(function, operand, true);
    }

    static IConstant* If(IConstant* condition, IConstant* thenOperand, IConstant* elseOperand)
    {
        // TIfFunction keeps ownership as an int and deletes its operands only when it equals 1.
        return new CConstantsIf(condition, thenOperand, elseOperand, 1);
    }
};

template <> struct TFormulaKind<IFunction>
{
    using Constant = CConstantFunction;

    static IFunction* Combine(const IFunction* first, const IFunction* second,
                              const IBinaryFunction* function)
    {
        return new CFunctionsCombination(first, second, function, true);
    }

    // function(operand(x)): the composition applies operand first.
    static IFunction* Compose(const IFunction* function, const IFunction* operand)
    {
        auto* composition = new CFunctionsComposition(2, true);
        // Slot 0 is applied first: for exp(sin(x)) it takes the curve sin(x) and slot 1 takes exp.
        // Swapped, the result would be sin(exp(x)), and the compiler would not notice, as both are
        // IFunction.
        composition->SetFunction(0, operand);
        composition->SetFunction(1, function);
        return composition;
    }

    static IFunction* If(IFunction* condition, IFunction* thenOperand, IFunction* elseOperand)
    {
        return new CFunctionsIf(condition, thenOperand, elseOperand, 1);
    }
};

template <> struct TFormulaKind<IBinaryFunction>
{
    using Constant = CConstantBinaryFunction;

    // The operands and the joining function share one type here, so a call with the arguments in
    // the wrong order still compiles.
    static IBinaryFunction* Combine(const IBinaryFunction* first, const IBinaryFunction* second,
                                    const IBinaryFunction* function)
    {
        return new CBinaryFunctionsCombination(first, second, function, true);
    }

    // function(operand(x, y)).
    static IBinaryFunction* Compose(const IFunction* function, const IBinaryFunction* operand)
    {
        return new CBinaryFunctionComposition(function, operand, true);
    }

    static IBinaryFunction* If(IBinaryFunction* condition, IBinaryFunction* thenOperand,
                               IBinaryFunction* elseOperand)
    {
        return new CBinaryFunctionsIf(condition, thenOperand, elseOperand, 1);
    }
};
} // namespace Orvik::Math
