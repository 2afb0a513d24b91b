#include "math/formula/CFormulaRecognizers.h"

// The generated headers define macros named after the tokens; nothing follows them.
#include "math/formula/FormulaLexer.h"
#include "math/formula/FormulaParser.h"

namespace Orvik::Math
{
namespace
{
// The texts of the stream's factory that a set may hold before it is worn:
// those made while parsing and reading a tree are freed when it is finished,
// so only the runtime's own remain.
constexpr ANTLR3_UINT32 kMaxKeptTexts = 256;

// The text a set is first made over, before any formula.
ANTLR3_UINT8 g_noText[1] = {0};

// The error records of a parse; the recognizers only count errors afterwards.
void FreeExceptions(pANTLR3_RECOGNIZER_SHARED_STATE state)
{
    if (state->exception != nullptr)
    {
        state->exception->freeEx(state->exception);
        state->exception = nullptr;
    }
}

// Hands the nodes of the tree under node back to their factory, children
// first; false when the tree is deeper than levels.
bool ReuseNodes(pANTLR3_BASE_TREE node, int levels)
{
    if (levels <= 0)
    {
        return false;
    }
    const ANTLR3_UINT32 count = node->getChildCount(node);
    for (ANTLR3_UINT32 i = 0; i < count; ++i)
    {
        if (!ReuseNodes(static_cast<pANTLR3_BASE_TREE>(node->getChild(node, i)), levels - 1))
        {
            return false;
        }
    }
    node->reuse(node);
    return true;
}

bool HasGrown(pANTLR3_TOKEN_FACTORY factory)
{
    return factory != nullptr && factory->maxPool > 0;
}
} // namespace

CFormulaRecognizers::CFormulaRecognizers()
{
    m_input = antlr3StringStreamNew(g_noText, ANTLR3_ENC_8BIT, 0, g_noText);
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
}

CFormulaRecognizers::~CFormulaRecognizers()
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

bool CFormulaRecognizers::IsValid() const
{
    return m_parser != nullptr;
}

ANTLR3_BASE_TREE_struct* CFormulaRecognizers::Parse(const char* text, int length)
{
    // The stream reads the text in place; its name, used only in error
    // reports, is the text itself. The pooled tokens keep pointing at this
    // one stream, which is why it is reused rather than made anew.
    pANTLR3_UINT8 bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
    m_input->reuse(m_input, bytes, static_cast<ANTLR3_UINT32>(length), bytes);
    pANTLR3_LEXER lexer = m_lexer->pLexer;
    lexer->rec->state->tokFactory->reset(lexer->rec->state->tokFactory);
    pANTLR3_TOKEN_FACTORY imaginaryTokens = m_parser->adaptor->tokenFactory;
    if (imaginaryTokens != nullptr)
    {
        imaginaryTokens->reset(imaginaryTokens);
    }
    lexer->setCharStream(lexer, m_input);
    m_keptTexts = m_input->strFactory->strings->count;
    m_lexer->reset(m_lexer);
    // The lexer's reset keeps its error state, which the parser's clears.
    lexer->rec->state->errorCount = 0;
    lexer->rec->state->error = ANTLR3_FALSE;
    lexer->rec->state->failed = ANTLR3_FALSE;
    m_tokens->reset(m_tokens);
    m_parser->reset(m_parser);

    const FormulaParser_formula_return result = m_parser->formula(m_parser);
    m_tree = result.tree;
    // The recognizers recover from errors by dropping input: any error, the
    // lexer's included, fails the formula.
    const bool failed = lexer->rec->state->errorCount != 0 || m_parser->pParser->rec->state->errorCount != 0;
    FreeExceptions(lexer->rec->state);
    FreeExceptions(m_parser->pParser->rec->state);
    return failed ? nullptr : m_tree;
}

void CFormulaRecognizers::Finish(int levels)
{
    if (m_tree != nullptr && !ReuseNodes(m_tree, levels))
    {
        m_worn = true;
    }
    m_tree = nullptr;
    // Each text read out of a node is a new string of the stream's factory;
    // those of this parse go, the newest first.
    pANTLR3_STRING_FACTORY texts = m_input->strFactory;
    while (texts->strings->count > m_keptTexts)
    {
        texts->destroy(texts, static_cast<pANTLR3_STRING>(
                                  texts->strings->get(texts->strings, texts->strings->count - 1)));
    }
}

bool CFormulaRecognizers::IsWorn() const
{
    const auto* adaptor = static_cast<const ANTLR3_COMMON_TREE_ADAPTOR*>(m_parser->adaptor->super);
    return m_worn || adaptor->arboretum->thisPool > 0 || adaptor->arboretum->vFactory->thisPool > 0 ||
           m_parser->vectors->thisPool > 0 || HasGrown(m_lexer->pLexer->rec->state->tokFactory) ||
           HasGrown(m_parser->adaptor->tokenFactory) || m_input->strFactory->strings->count > kMaxKeptTexts;
}
} // namespace Orvik::Math
