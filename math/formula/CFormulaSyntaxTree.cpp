#include "math/formula/CFormulaSyntaxTree.h"

#include <cstring>

// The generated headers define macros named after the tokens; nothing follows them.
#include "math/formula/FormulaLexer.h"
#include "math/formula/FormulaParser.h"

namespace Orvik::Math
{
namespace
{
// The length of text when it is at most kMaxFormulaLength bytes, else -1.
int BoundedLength(const char* text)
{
    const std::size_t length = strnlen(text, static_cast<std::size_t>(kMaxFormulaLength) + 1);
    return length <= static_cast<std::size_t>(kMaxFormulaLength) ? static_cast<int>(length) : -1;
}

// Whether no "(" opens deeper than kMaxFormulaDepth, counting every byte, in
// literals too; it bounds the parser's recursion before it runs.
bool IsNestingWithinDepth(const char* text, int length)
{
    int depth = 0;
    for (int i = 0; i < length; ++i)
    {
        if (text[i] == '(' && ++depth > kMaxFormulaDepth)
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
    if (length >= 0 && IsNestingWithinDepth(text, length))
    {
        Parse(text, length);
    }
}

CFormulaSyntaxTree::~CFormulaSyntaxTree()
{
    if (m_parser != nullptr)
    {
        m_parser->free(m_parser);
    }
    if (m_tokens != nullptr)
    {
        m_tokens->free(m_tokens);
    }
    if (m_lexer != nullptr)
    {
        m_lexer->free(m_lexer);
    }
    if (m_input != nullptr)
    {
        m_input->close(m_input);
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

void CFormulaSyntaxTree::Parse(const char* text, int length)
{
    // The stream reads the text in place; its name, used only in error
    // reports, is the text itself.
    pANTLR3_UINT8 bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
    m_input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length), bytes);
    if (m_input == nullptr)
    {
        return;
    }
    m_lexer = FormulaLexerNew(m_input);
    if (m_lexer == nullptr)
    {
        return;
    }
    m_tokens = antlr3CommonTokenStreamSourceNew(1025, TOKENSOURCE(m_lexer));
    if (m_tokens == nullptr)
    {
        return;
    }
    m_parser = FormulaParserNew(m_tokens);
    if (m_parser == nullptr)
    {
        return;
    }
    const FormulaParser_formula_return result = m_parser->formula(m_parser);
    // The recognizers recover from errors by dropping input: any error, the
    // lexer's included, fails the formula.
    if (m_parser->pParser->rec->state->errorCount != 0 || m_lexer->pLexer->rec->state->errorCount != 0 ||
        result.tree == nullptr)
    {
        return;
    }
    if (IsTreeWithinDepth(CFormulaNode(result.tree), kMaxFormulaDepth))
    {
        m_root = result.tree;
    }
}
} // namespace Orvik::Math
