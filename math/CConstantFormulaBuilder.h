#pragma once

#include "math/IConstant.h"
#include "math/TLocalFormulaBuilder.h"

// Builds constants from formula text; the only name it knows is "pi".
class CConstantFormulaBuilder : public TLocalFormulaBuilder<Orvik::Math::IConstant>
{
protected:
    Orvik::Math::IConstant* BuildIdentifier(const Node& node) override;
};
