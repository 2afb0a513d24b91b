#pragma once

#include "scripting/guards/ScriptNesting.h"

#include <cstddef>
#include <string_view>

namespace Orvik::AngelScriptEngine
{
// A reading position in a script text that keeps its row and column, for the
// scans that read a text before the compiler does.
class CScriptTextCursor
{
protected:
    explicit CScriptTextCursor(std::string_view text) : m_text(text) {}

    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_at, prefix.size()) == prefix; }
    // Moves on by count bytes, at most to the end.
    void Advance(std::size_t count);
    // Moves past the next end, or to the end of the text.
    void SkipUntil(std::string_view end);
    // A quoted text: "...", '...' or a heredoc """...""".
    void SkipLiteral(char quote);

    std::string_view m_text;
    std::size_t m_at = 0;
    STextPlace m_place;
};
} // namespace Orvik::AngelScriptEngine
