#pragma once

#include "math/IBinaryFunction.h"
#include "math/IConstant.h"
#include "math/IFunction.h"
#include "math/TIParametrizedFunction.h"

// The entries that build function objects from formula text. Each returns a
// new object owned by the caller, or null when the text is null, does not
// parse, or names something the formula's kind does not know; nothing is
// reported. A formula is at most kMaxFormulaLength bytes long, nests
// parentheses at most kMaxFormulaNesting deep and its syntax tree is at most
// kMaxFormulaDepth deep (math/formula/CFormulaSyntaxTree.h).

// A constant; the only name is "pi".
Orvik::Math::IConstant* BuildConstantFromFormula(const char* text);

// A function of the named variable (null: no variable).
Orvik::Math::IFunction* BuildFunctionFromFormula(const char* text, const char* variableName);

// Formulas whose unknown names become parameters of the parametrized function.
Orvik::Math::TIParametrizedFunction<Orvik::Math::IConstant>*
BuildParametrizedConstantFromFormula(const char* text);

Orvik::Math::TIParametrizedFunction<Orvik::Math::IFunction>*
BuildParametrizedFunctionFromFormula(const char* text, const char* variableName);

Orvik::Math::TIParametrizedFunction<Orvik::Math::IBinaryFunction>*
BuildParametrizedBinaryFunctionFromFormula(const char* text, const char* firstVariableName,
                                           const char* secondVariableName);
