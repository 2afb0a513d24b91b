/*
 * Moves through the text by way of Advance alone, so row and column stay in step with the offset.
 */
#include "scripting/guards/CScriptTextCursor.h"

namespace Orvik::AngelScriptEngine
{
void CScriptTextCursor::Advance(std::size_t count)
{
    for (; count > 0 && m_at < m_text.size(); --count, ++m_at)
    {
        if (m_text[m_at] == '\n')
        {
            ++m_place.row;
            m_place.column = 1;
        }
        else
        {
            ++m_place.column;
        }
    }
}

void CScriptTextCursor::SkipUntil(std::string_view end)
{
    while (m_at < m_text.size() && !StartsWith(end))
    {
        Advance(1);
    }
    Advance(end.size());
}

void CScriptTextCursor::SkipLiteral(char quote)
{
    // Tested first, since """ would otherwise read as an empty literal and a stray quote.
    if (StartsWith("\"\"\""))
    {
        Advance(3);
        SkipUntil("\"\"\"");
        return;
    }
    Advance(1);
    while (m_at < m_text.size() && m_text[m_at] != quote && m_text[m_at] != '\n')
    {
        // A backslash takes the next byte along, so \" does not end the literal.
        Advance(m_text[m_at] == '\\' ? 2 : 1);
    }
    Advance(1);
}
} // namespace Orvik::AngelScriptEngine
