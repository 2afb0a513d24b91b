#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
// A place in a script text, both counted from 1.
struct STextPlace
{
    int row = 1;
    int column = 1;
};

// Where a script text first nests deeper than allowed, and what it passed.
struct SNestingFault
{
    STextPlace place;
    std::string what;
};

// The script library's compiler recurses without a bound once per level of
// brackets ((), [], {}) inside one another, per unary operator
// (+ - ! ~ @ ++ -- not) in a row and per assignment or condition (= += ... ?)
// in one statement (a comma at the chain's own bracket depth ends it), once
// per statement nested as the body of if, else, while, for or do (a block
// as well; an else-if chain nests once per else), and its time
// grows steeply with templates inside templates. Such text must never reach
// it: this finds the first place where one of them passes its limit (the
// template limit for templates, the statement limit for statements, the
// nesting limit for the rest). Text whose brackets do not pair up, which can never
// compile, is refused too: the script builder reads past the end of some of
// it. Literals and comments are skipped.
std::optional<SNestingFault> FindExcessiveNesting(std::string_view text, unsigned nestingLimit,
                                                  unsigned templateLimit, unsigned statementLimit);
} // namespace Orvik::AngelScriptEngine
