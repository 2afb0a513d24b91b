#pragma once

#include <optional>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
// A place in a script text, both counted from 1.
struct STextPlace
{
    int row = 1;
    int column = 1;
};

// Where the text first nests deeper than the limit: brackets ((), [], {})
// inside one another, or unary operators (+ - ! ~ @ ++ -- not) one after
// another. The script library's compiler recurses once per level without a
// bound, so such text must never reach it. Literals and comments are skipped.
std::optional<STextPlace> FindExcessiveNesting(std::string_view text, unsigned limit);
} // namespace Orvik::AngelScriptEngine
