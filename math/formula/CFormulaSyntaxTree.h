#pragma once

#include "math/formula/CFormulaNode.h"

#include <memory>

namespace Orvik::Math
{
class CFormulaRecognizers;

// The longest formula text, in bytes.
inline constexpr int kMaxFormulaLength = 64 * 1024;

// The deepest nesting of parentheses. The parser recurses through every
// level of precedence at each parenthesis, about 1.6 KiB of stack per level
// in an optimised build and 3.1 KiB under the address sanitizer: the bound
// keeps a parse within 256 KiB of stack in either.
inline constexpr int kMaxFormulaNesting = 64;

// The deepest syntax tree, in nodes from the root to a leaf. Building,
// evaluating, cloning and deleting a built function recurse per level of its
// tree, which is never deeper than the syntax tree: at most about 0.5 KiB of
// stack per level under the address sanitizer and under 0.1 KiB in an
// optimised build, so the deepest tree too stays within 256 KiB of stack.
// Chains of operators deepen the tree without nesting ("1+1+...+1" is as
// deep as it has terms). A stored formula takes up to three XML elements per
// level: trees deeper than about thirty levels build but do not store.
inline constexpr int kMaxFormulaDepth = 256;

// The syntax tree of one formula text, with the recognizers that own its
// nodes. The text is parsed when the object is made: 8-bit characters, one
// per byte, up to the terminating zero. The tree exists only when the text is
// not null, is at most kMaxFormulaLength bytes long, nests parentheses at
// most kMaxFormulaNesting deep, lexes and parses without any error, and its
// tree is at most kMaxFormulaDepth deep. Nothing is printed on errors.
//
// Each thread keeps one set of recognizers (about 1 MiB) from its first parse
// until it ends, and lends it to the tree while the tree lives; a tree made
// while another lives on the same thread makes a set of its own.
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
    std::unique_ptr<CFormulaRecognizers> m_recognizers;
    ANTLR3_BASE_TREE_struct* m_root = nullptr;
};
} // namespace Orvik::Math
