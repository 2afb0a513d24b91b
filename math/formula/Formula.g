// The formula language: one expression of logical, comparison and arithmetic
// operators over numbers, booleans, strings, date-time literals, named
// parameters and function calls. The parser builds the syntax tree that the
// formula builders walk.
//
// The token types are fixed by FormulaVocabulary.tokens, so that the tree's
// node types keep their numbers; the literal tokens "(", ")" and "," get
// rules of their own, placed first.
//
// Run ./regenerate after editing; the generated recognizers are kept beside
// this file.
grammar Formula;

options
{
    language = C;
    output = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    tokenVocab = FormulaVocabulary;
}

tokens
{
    PARAM;
    NEGATE;
}

@lexer::postinclude
{
/* Errors are only counted by the recognizer; whoever parses reports the failure. */
static void formulaLexerDisplayError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}
}

@lexer::apifuncs
{
    RECOGNIZER->displayRecognitionError = formulaLexerDisplayError;
}

@parser::postinclude
{
/* Errors are only counted by the recognizer; whoever parses reports the failure. */
static void formulaParserDisplayError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8 *tokenNames)
{
    (void)recognizer;
    (void)tokenNames;
}
}

@parser::apifuncs
{
    RECOGNIZER->displayRecognitionError = formulaParserDisplayError;
}

formula
    : logicalExpression EOF!
    ;

logicalExpression
    : andExpression (OR^ andExpression)*
    ;

andExpression
    : equalityExpression (AND^ equalityExpression)*
    ;

equalityExpression
    : relationalExpression ((EQUALS | NOTEQUALS)^ relationalExpression)*
    ;

relationalExpression
    : additiveExpression ((LTH | LTEQ | GT | GTEQ)^ additiveExpression)*
    ;

additiveExpression
    : multiplicativeExpression ((PLUS | MINUS)^ multiplicativeExpression)*
    ;

multiplicativeExpression
    : powerExpression ((MULT | DIV | MOD)^ powerExpression)*
    ;

powerExpression
    : unaryExpression (POW^ unaryExpression)*
    ;

// A prefix applies to a primary expression only: it binds tighter than "^"
// and does not repeat without parentheses.
unaryExpression
    : primaryExpression
    | NOT^ primaryExpression
    | MINUS primaryExpression -> ^(NEGATE primaryExpression)
    ;

primaryExpression
    : '('! logicalExpression ')'!
    | value
    ;

value
    : INTEGER
    | FLOAT
    | DATETIME
    | BOOLEAN
    | STRING
    | functionCall
    | parameter
    ;

parameter
    : IDENT -> ^(PARAM IDENT)
    ;

functionCall
    : IDENT^ '('! (logicalExpression (','! logicalExpression)*)? ')'!
    ;

T__31 : '(' ;
T__32 : ')' ;
T__33 : ',' ;

OR : '||' | 'or' ;
AND : '&&' | 'and' ;
EQUALS : '==' | '=' ;
NOTEQUALS : '!=' | '<>' ;
LTH : '<' ;
LTEQ : '<=' ;
GT : '>' ;
GTEQ : '>=' ;
PLUS : '+' ;
MINUS : '-' ;
MULT : '*' ;
DIV : '/' ;
MOD : '%' ;
POW : '^' ;
NOT : '!' | 'not' ;

// Escape sequences are kept as written, quotes included.
STRING
    : '\'' (EscapeSequence | '\u0020'..'\u0026' | '\u0028'..'\u005b' | '\u005d'..'\uffff')* '\''
    ;

INTEGER : ('0'..'9')+ ;

FLOAT : ('0'..'9')* '.' ('0'..'9')+ ;

DATETIME : '#' (~'#')* '#' ;

BOOLEAN : 'true' | 'false' ;

IDENT
    : ('$' | 'A'..'Z' | '_' | 'a'..'z') ('$' | '.' | '0'..'9' | 'A'..'Z' | '[' | ']' | '_' | 'a'..'z')*
    ;

fragment EscapeSequence
    : '\\' ('n' | 'r' | 't' | '\'' | '\\' | UnicodeEscape)
    ;

fragment UnicodeEscape
    : 'u' HexDigit HexDigit HexDigit HexDigit
    ;

fragment HexDigit
    : '0'..'9' | 'A'..'F' | 'a'..'f'
    ;

WS : (' ' | '\t' | '\n' | '\f' | '\r') { $channel = HIDDEN; } ;
