/*
 * Counts the nodes below a tree node by depth-first recursion through both child maps.
 */
#include "scripting/app/CScriptDeclarationNode.h"

namespace Orvik::AppEngineAngelScript
{
std::size_t CScriptDeclarationNode::CountDescendants() const
{
    std::size_t count = 0;
    for (const auto* children : {&members, &elements})
    {
        for (const auto& [key, child] : *children)
        {
            // Two members, one of them with one element, give (1 + 1) + (1 + 0) = 3.
            count += 1 + child->CountDescendants();
        }
    }
    return count;
}
} // namespace Orvik::AppEngineAngelScript
