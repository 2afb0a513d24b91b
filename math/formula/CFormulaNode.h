#pragma once

struct ANTLR3_BASE_TREE_struct;

namespace Orvik::Math
{
// A node of a formula's syntax tree, read through its type (a token type of
// EFormulaTokenType), its children and its text. A view: valid while the
// CFormulaSyntaxTree that made it lives.
class CFormulaNode
{
public:
    explicit CFormulaNode(ANTLR3_BASE_TREE_struct* tree);

    int GetType() const;
    int GetChildCount() const;
    // index must be below GetChildCount.
    CFormulaNode GetChild(int index) const;
    // The characters the node's token matched, as written ("PARAM" and
    // "NEGATE" for the two nodes made by the parser); null when it has none.
    const char* GetText() const;

private:
    ANTLR3_BASE_TREE_struct* m_tree;
};
} // namespace Orvik::Math
