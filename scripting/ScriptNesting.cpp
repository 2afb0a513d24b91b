/*
 * Walks a script text once and reports the first bracket or prefix operator that goes past a
 * limit, without building tokens or a tree. One loop picks a branch by what stands at the current
 * position, and each skip goes through Advance, which keeps position, row and column in step.
 * Bracket depth and the run of operators are counted apart, each against the same limit.
 */
#include "scripting/ScriptNesting.h"

#include <cctype>
#include <cstddef>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Walks the text once, keeping the row and column of the current byte.
class CNestingScan
{
public:
    CNestingScan(std::string_view text, unsigned limit) : m_text(text), m_limit(limit) {}

    std::optional<STextPlace> Run()
    {
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            if (c == '"' || c == '\'')
            {
                SkipLiteral(c);
            }
            else if (StartsWith("//"))
            {
                SkipUntil("\n");
            }
            else if (StartsWith("/*"))
            {
                Advance(2);
                SkipUntil("*/");
            }
            else if (c == '(' || c == '[' || c == '{')
            {
                // A bracket ends the run of operators: with limit 2, "- - ( - -" passes, since the
                // run is 2 before the bracket, 2 after it, and the depth is 1.
                m_unary = 0;
                if (++m_depth > m_limit)
                {
                    return m_place;
                }
                Advance(1);
            }
            else if (c == ')' || c == ']' || c == '}')
            {
                m_unary = 0;
                // A stray closing bracket leaves the depth at 0, where the unsigned count would
                // otherwise wrap round.
                m_depth -= m_depth > 0 ? 1 : 0;
                Advance(1);
            }
            else if (IsUnaryOperator())
            {
                if (++m_unary > m_limit)
                {
                    return m_place;
                }
                Advance(StartsWith("++") || StartsWith("--") ? 2 : (c == 'n' ? 3 : 1));
            }
            else if (std::isspace(static_cast<unsigned char>(c)) != 0)
            {
                // Spaces, like comments, leave the run of operators as it is, so "- - -" counts 3.
                Advance(1);
            }
            else
            {
                m_unary = 0;
                SkipToken();
            }
        }
        return std::nullopt;
    }

private:
    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_at, prefix.size()) == prefix; }

    static bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

    bool IsUnaryOperator() const
    {
        const char c = m_text[m_at];
        if (c == '+' || c == '-' || c == '!' || c == '~' || c == '@')
        {
            // "!=", "+=", "-=" are binary.
            return m_at + 1 >= m_text.size() || m_text[m_at + 1] != '=';
        }
        return StartsWith("not") && (m_at + 3 >= m_text.size() || !IsWordByte(m_text[m_at + 3])) &&
               (m_at == 0 || !IsWordByte(m_text[m_at - 1]));
    }

    void Advance(std::size_t count)
    {
        // Stopping at the end keeps m_at within the text, which StartsWith needs: substr throws
        // when its start lies past the size.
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

    void SkipUntil(std::string_view end)
    {
        while (m_at < m_text.size() && !StartsWith(end))
        {
            Advance(1);
        }
        Advance(end.size());
    }

    // A quoted text: "...", '...' or a heredoc """...""".
    void SkipLiteral(char quote)
    {
        // Tested first, as the plain rule below would take the first two quotes for an empty
        // literal.
        if (StartsWith("\"\"\""))
        {
            Advance(3);
            SkipUntil("\"\"\"");
            return;
        }
        Advance(1);
        // An unclosed literal ends with its line, so brackets on later lines still count. A
        // backslash takes the next byte along, so an escaped quote does not close the literal.
        while (m_at < m_text.size() && m_text[m_at] != quote && m_text[m_at] != '\n')
        {
            Advance(m_text[m_at] == '\\' ? 2 : 1);
        }
        Advance(1);
    }

    // An identifier, a number or one other byte.
    void SkipToken()
    {
        if (!IsWordByte(m_text[m_at]))
        {
            Advance(1);
            return;
        }
        while (m_at < m_text.size() && IsWordByte(m_text[m_at]))
        {
            Advance(1);
        }
    }

    std::string_view m_text;
    unsigned m_limit;
    std::size_t m_at = 0;
    STextPlace m_place;
    unsigned m_depth = 0;
    unsigned m_unary = 0;
};
} // namespace

std::optional<STextPlace> FindExcessiveNesting(std::string_view text, unsigned limit)
{
    return CNestingScan(text, limit).Run();
}
} // namespace Orvik::AngelScriptEngine
