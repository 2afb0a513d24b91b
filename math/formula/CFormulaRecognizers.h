#pragma once

struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Orvik::Math
{
// The formula lexer and parser with their streams, kept to parse one text
// after another. Making them costs far more than parsing a formula: the
// runtime zeroes token and node pools of several hundred KiB for each set.
// Between parses the pools are reset, the nodes of the last tree are handed
// back for reuse, the texts read out of them and the error records are
// freed, so a set that parses formulas of ordinary size stays the size it
// was made.
//
// What the runtime cannot hand back (nodes dropped by error recovery, the
// extra pools of a very long formula) stays until the set is freed; IsWorn
// tells when that has grown past the first pools, and then the owner frees
// the set instead of keeping it.
//
// One set belongs to one thread at a time.
class CFormulaRecognizers
{
public:
    CFormulaRecognizers();
    ~CFormulaRecognizers();

    CFormulaRecognizers(const CFormulaRecognizers&) = delete;
    CFormulaRecognizers& operator=(const CFormulaRecognizers&) = delete;

    // Whether the runtime made every part of the set.
    bool IsValid() const;

    // Parses length bytes of text, 8-bit characters, which must stay unchanged
    // until Finish. The root of the syntax tree, or null when the lexer or the
    // parser met any error. The tree and the texts read out of its nodes are
    // valid until Finish.
    ANTLR3_BASE_TREE_struct* Parse(const char* text, int length);

    // Ends the last parse: its nodes, at most levels deep, go back to the
    // set for reuse, and the texts read out of them are freed. A deeper tree
    // wears the set out.
    void Finish(int levels);

    // Whether the set should be freed rather than kept for another parse.
    bool IsWorn() const;

private:
    ANTLR3_INPUT_STREAM_struct* m_input = nullptr;
    FormulaLexer_Ctx_struct* m_lexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* m_tokens = nullptr;
    FormulaParser_Ctx_struct* m_parser = nullptr;
    ANTLR3_BASE_TREE_struct* m_tree = nullptr;
    // The strings of the stream's factory when the last parse began.
    unsigned m_keptTexts = 0;
    bool m_worn = false;
};
} // namespace Orvik::Math
