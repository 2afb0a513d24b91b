/*
 * Turns a bare name in a formula into a function object. Names are tried in a fixed order, and a
 * variable yields a fresh clone of a shared projection, so the shared object itself is not handed
 * out. An unknown name gives null.
 */
#include "math/CBinaryFunctionFormulaBuilder.h"

#include "math/SharedFunctions.h"

CBinaryFunctionFormulaBuilder::CBinaryFunctionFormulaBuilder(const char* firstVariableName,
                                                             const char* secondVariableName)
    : m_firstVariableName(firstVariableName != nullptr ? firstVariableName : ""),
      m_secondVariableName(secondVariableName != nullptr ? secondVariableName : "")
{
}

Orvik::Math::IBinaryFunction* CBinaryFunctionFormulaBuilder::BuildIdentifier(const Node& node)
{
    const char* name = GetIdentifierName(node);
    // Constants come first, so a variable that shares a constant's name is hidden by it.
    if (Orvik::Math::IBinaryFunction* constant = BuildNamedConstant(name))
    {
        return constant;
    }
    if (IsName(name, m_firstVariableName.GetCString()))
    {
        return Orvik::Math::GetXBinaryFunction().Clone();
    }
    return IsName(name, m_secondVariableName.GetCString()) ? Orvik::Math::GetYBinaryFunction().Clone()
                                                           : nullptr;
}
