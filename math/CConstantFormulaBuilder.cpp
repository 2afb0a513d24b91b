/*
 * Resolves bare names in constant formulas through the named constants alone.
 */
#include "math/CConstantFormulaBuilder.h"

Orvik::Math::IConstant* CConstantFormulaBuilder::BuildIdentifier(const Node& node)
{
    return BuildNamedConstant(GetIdentifierName(node));
}
