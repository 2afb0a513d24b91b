#include "math/formula/CFormulaSyntaxTree.h"

#include "math/formula/CFormulaRecognizers.h"

#include <cstring>
#include <utility>

namespace Orvik::Math
{
namespace
{
// The set of recognizers the thread keeps for its next parse, if any.
thread_local std::unique_ptr<CFormulaRecognizers> t_idleRecognizers;

// The thread's set, or a new one when it has none to lend; null when the
// runtime cannot make one.
std::unique_ptr<CFormulaRecognizers> BorrowRecognizers()
{
    if (t_idleRecognizers != nullptr)
    {
        return std::move(t_idleRecognizers);
    }
    auto recognizers = std::make_unique<CFormulaRecognizers>();
    return recognizers->IsValid() ? std::move(recognizers) : nullptr;
}

// Keeps the set for the thread's next parse, unless it is worn or the thread
// already keeps one; otherwise it is freed.
void ReturnRecognizers(std::unique_ptr<CFormulaRecognizers> recognizers)
{
    if (t_idleRecognizers == nullptr && !recognizers->IsWorn())
    {
        t_idleRecognizers = std::move(recognizers);
    }
}

// The length of text when it is at most kMaxFormulaLength bytes, else -1.
int BoundedLength(const char* text)
{
    const std::size_t length = strnlen(text, static_cast<std::size_t>(kMaxFormulaLength) + 1);
    return length <= static_cast<std::size_t>(kMaxFormulaLength) ? static_cast<int>(length) : -1;
}

// Whether no "(" opens deeper than kMaxFormulaNesting, counting every byte,
// in literals too; it bounds the parser's recursion before it runs.
bool IsNestingWithinBound(const char* text, int length)
{
    int depth = 0;
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == '(' && ++depth > kMaxFormulaNesting)
        {
            return false;
        }
        if (text[i] == ')' && depth > 0)
        {
            --depth;
        }
    }
    return true;
}

// Whether the tree under node, node included, is at most levels deep; the
// recursion stops at that depth.
bool IsTreeWithinDepth(const CFormulaNode& node, int levels)
{
    if (levels <= 0)
    {
        return false;
    }
    const int count = node.GetChildCount();
    for (int i = 0; i < count; ++i)
    {
        if (!IsTreeWithinDepth(node.GetChild(i), levels - 1))
        {
            return false;
        }
    }
    return true;
}
} // namespace

CFormulaSyntaxTree::CFormulaSyntaxTree(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    const int length = BoundedLength(text);
    if (length < 0 || !IsNestingWithinBound(text, length))
    {
        return;
    }
    m_recognizers = BorrowRecognizers();
    if (m_recognizers == nullptr)
    {
        return;
    }
    ANTLR3_BASE_TREE_struct* root = m_recognizers->Parse(text, length);
    if (root != nullptr && IsTreeWithinDepth(CFormulaNode(root), kMaxFormulaDepth))
    {
        m_root = root;
    }
}

CFormulaSyntaxTree::~CFormulaSyntaxTree()
{
    if (m_recognizers != nullptr)
    {
        m_recognizers->Finish(kMaxFormulaDepth);
        ReturnRecognizers(std::move(m_recognizers));
    }
}

bool CFormulaSyntaxTree::IsValid() const
{
    return m_root != nullptr;
}

CFormulaNode CFormulaSyntaxTree::GetRoot() const
{
    return CFormulaNode(m_root);
}
} // namespace Orvik::Math
