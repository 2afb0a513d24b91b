#pragma once

#include "scripting/ScriptNesting.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
// Where a text first passes a size bound, and which.
struct SScriptSizeFault
{
    STextPlace place;
    std::string what;
};

// Counts what one compile takes before the script library sees it: its bytes
// and tokens, the terms of each statement and the declarations outside
// functions. A module's sections and files add up in one instance; each
// local function (exec, eval, compile) has one of its own. Literals and
// comments are skipped, but their bytes count.
class CScriptSizeBounds
{
public:
    enum class EText
    {
        // Module text: declarations at its top level.
        Module,
        // The body of a function: statements only.
        FunctionBody,
    };

    // Adds the text to the compile; the first bound it passes, or none.
    std::optional<SScriptSizeFault> Admit(std::string_view text, EText kind);

private:
    class CScan;

    std::size_t m_bytes = 0;
    std::size_t m_tokens = 0;
    std::size_t m_declarations = 0;
};
} // namespace Orvik::AngelScriptEngine
