#pragma once

#include "math/IBinaryFunction.h"
#include "math/TLocalFormulaBuilder.h"

#include "foundation/core/CCharString.h"

// Builds functions of two variables from formula text: besides "pi", the
// first variable's name is the projection on x and the second's the
// projection on y. When both names are equal the name is the first variable.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IBinaryFunction>
{
public:
    // A null name is empty, and then no bare name is that variable.
    CBinaryFunctionFormulaBuilder(const char* firstVariableName, const char* secondVariableName);

protected:
    Orvik::Math::IBinaryFunction* BuildIdentifier(const Node& node) override;

private:
    Orvik::Core::CCharString m_firstVariableName;
    Orvik::Core::CCharString m_secondVariableName;
};
