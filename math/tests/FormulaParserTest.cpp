/*
 * Checks that the kFormula constants agree with the token macros of the ANTLR-generated lexer and
 * parser, and that the parser's name table follows the same numbering. The comparisons run at
 * compile time, so a renumbered grammar stops the build. The runtime test links input stream,
 * lexer, token stream and parser only to reach the table; it parses no formula.
 */
#include "math/formula/FormulaTokenType.h"

#include <gtest/gtest.h>

#include <string>

// The generated headers define macros named after the tokens; nothing follows them.
#include "math/formula/FormulaLexer.h"
#include "math/formula/FormulaParser.h"

namespace
{
using namespace Orvik::Math;

static_assert(kFormulaParam == PARAM && kFormulaNegate == NEGATE && kFormulaString == STRING);
static_assert(kFormulaOr == OR && kFormulaAnd == AND && kFormulaEquals == EQUALS &&
              kFormulaNotEquals == NOTEQUALS);
static_assert(kFormulaLowerThan == LTH && kFormulaLowerThanEqual == LTEQ && kFormulaGreaterThan == GT &&
              kFormulaGreaterThanEqual == GTEQ);
static_assert(kFormulaPlus == PLUS && kFormulaMinus == MINUS && kFormulaMult == MULT && kFormulaDiv == DIV &&
              kFormulaMod == MOD && kFormulaPow == POW && kFormulaNot == NOT);
static_assert(kFormulaInteger == INTEGER && kFormulaFloat == FLOAT && kFormulaDateTime == DATETIME &&
              kFormulaBoolean == BOOLEAN && kFormulaIdent == IDENT);

// The table is indexed by token type, so joining its entries in index order exposes a missing,
// extra or shifted name as a string difference.
TEST(FormulaRecognizers, NameTheTokensInTypeOrder)
{
    // The runtime's four types, then the formula's tokens in type order.
    const std::string expected =
        "<invalid> <EOR> <DOWN> <UP> PARAM NEGATE STRING OR AND EQUALS NOTEQUALS LTH "
        "LTEQ GT GTEQ PLUS MINUS MULT DIV MOD POW NOT INTEGER FLOAT DATETIME BOOLEAN "
        "IDENT EscapeSequence UnicodeEscape HexDigit WS '(' ')' ','";
    // Ties the last index read below to the final name: types 0 to 3 are the runtime's, PARAM is
    // 4, and the comma is 33.
    static_assert(T__31 == 31 && T__32 == 32 && T__33 == 33 && WS == 30 && EscapeSequence == 27);

    // The stream gets a length of 1, which leaves out the terminating zero.
    char text[] = "1";
    const pANTLR3_INPUT_STREAM input = antlr3StringStreamNew(
        reinterpret_cast<pANTLR3_UINT8>(text), ANTLR3_ENC_8BIT, 1, reinterpret_cast<pANTLR3_UINT8>(text));
    // ASSERT leaves the test here, before the lexer is built on a null stream.
    ASSERT_NE(input, nullptr);
    const pFormulaLexer lexer = FormulaLexerNew(input);
    const pANTLR3_COMMON_TOKEN_STREAM tokens = antlr3CommonTokenStreamSourceNew(1025, TOKENSOURCE(lexer));
    const pFormulaParser parser = FormulaParserNew(tokens);

    const pANTLR3_UINT8* names = parser->pParser->rec->state->tokenNames;
    std::string actual = reinterpret_cast<const char*>(names[0]);
    // Starts at 1 because entry 0 already seeds the string, which avoids a leading space.
    for (int type = 1; type <= T__33; ++type)
    {
        actual += " " + std::string(reinterpret_cast<const char*>(names[type]));
    }
    EXPECT_EQ(actual, expected);
    EXPECT_STREQ(lexer->getGrammarFileName(), "Formula.g");
    EXPECT_STREQ(parser->getGrammarFileName(), "Formula.g");

    // Released in reverse order of creation, because each object refers to the one built before
    // it.
    parser->free(parser);
    tokens->free(tokens);
    lexer->free(lexer);
    input->close(input);
}
} // namespace
