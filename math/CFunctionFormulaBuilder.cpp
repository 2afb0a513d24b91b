/*
 * Turns the bare names of a one-variable formula into functions, and gives null for a name that it
 * does not know.
 */
#include "math/CFunctionFormulaBuilder.h"

#include "math/SharedFunctions.h"

CFunctionFormulaBuilder::CFunctionFormulaBuilder(const char* variableName)
    : m_variableName(variableName != nullptr ? variableName : "")
{
}

Orvik::Math::IFunction* CFunctionFormulaBuilder::BuildIdentifier(const Node& node)
{
    const char* name = GetIdentifierName(node);
    // Named constants are tried first, so they hide a variable of the same name.
    if (Orvik::Math::IFunction* constant = BuildNamedConstant(name))
    {
        return constant;
    }
    return IsName(name, m_variableName.GetCString()) ? Orvik::Math::GetIdentityFunction().Clone() : nullptr;
}
