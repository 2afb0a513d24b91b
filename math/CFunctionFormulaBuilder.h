#pragma once

#include "math/IFunction.h"
#include "math/TLocalFormulaBuilder.h"

#include "foundation/core/CCharString.h"

// Builds functions of one variable from formula text: besides "pi", the
// variable's name is the identity.
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IFunction>
{
public:
    // A null name is empty, and then no bare name is the variable.
    explicit CFunctionFormulaBuilder(const char* variableName);

protected:
    Orvik::Math::IFunction* BuildIdentifier(const Node& node) override;

private:
    Orvik::Core::CCharString m_variableName;
};
