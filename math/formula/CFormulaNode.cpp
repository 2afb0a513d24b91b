/*
 * Reads a syntax tree node through the function pointers that the ANTLR runtime stores in it,
 * passing the node itself to each call; children come back as further non-owning views.
 */
#include "math/formula/CFormulaNode.h"

#include <antlr3.h>

namespace Orvik::Math
{
CFormulaNode::CFormulaNode(ANTLR3_BASE_TREE_struct* tree) : m_tree(tree) {}

int CFormulaNode::GetType() const
{
    return static_cast<int>(m_tree->getType(m_tree));
}

int CFormulaNode::GetChildCount() const
{
    return static_cast<int>(m_tree->getChildCount(m_tree));
}

CFormulaNode CFormulaNode::GetChild(int index) const
{
    return CFormulaNode(
        static_cast<pANTLR3_BASE_TREE>(m_tree->getChild(m_tree, static_cast<ANTLR3_UINT32>(index))));
}

const char* CFormulaNode::GetText() const
{
    // Each call may add a string to the input stream's factory, held until the recognizers finish
    // the parse.
    const pANTLR3_STRING text = m_tree->getText(m_tree);
    return text != nullptr ? reinterpret_cast<const char*>(text->chars) : nullptr;
}
} // namespace Orvik::Math
