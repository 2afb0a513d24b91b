#pragma once

#include "math/formula/CFormulaNode.h"

struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Orvik::Math
{
// The longest formula text, in bytes.
inline constexpr int kMaxFormulaLength = 4096;

// The deepest syntax tree, in nodes from the root to a leaf, and the deepest
// nesting of parentheses. Parsing recurses per parenthesis, and building,
// evaluating, cloning, deleting and storing a built function recurse per
// level of its tree, which is never deeper than the syntax tree: the bound
// keeps all of them shallow. A stored formula takes at most three XML
// elements per level, which leaves at least 24 of the element depth that
// XML data objects read back to whoever stores it.
inline constexpr int kMaxFormulaDepth = 24;

// The syntax tree of one formula text, with the recognizers that own its
// nodes. The text is parsed when the object is made: 8-bit characters, one
// per byte, up to the terminating zero. The tree exists only when the text is
// not null, is at most kMaxFormulaLength bytes long, nests parentheses at
// most kMaxFormulaDepth deep, lexes and parses without any error, and its
// tree is at most kMaxFormulaDepth deep. Nothing is printed on errors.
class CFormulaSyntaxTree
{
public:
    explicit CFormulaSyntaxTree(const char* text);
    ~CFormulaSyntaxTree();

    CFormulaSyntaxTree(const CFormulaSyntaxTree&) = delete;
    CFormulaSyntaxTree& operator=(const CFormulaSyntaxTree&) = delete;

    bool IsValid() const;
    // The root of the tree; only when IsValid.
    CFormulaNode GetRoot() const;

private:
    void Parse(const char* text, int length);

    ANTLR3_INPUT_STREAM_struct* m_input = nullptr;
    FormulaLexer_Ctx_struct* m_lexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* m_tokens = nullptr;
    FormulaParser_Ctx_struct* m_parser = nullptr;
    ANTLR3_BASE_TREE_struct* m_root = nullptr;
};
} // namespace Orvik::Math
