#include "scripting/CScriptSizeBounds.h"

#include "scripting/ScriptLimits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Operators that join terms, longer ones first.
constexpr std::array<std::string_view, 41> kOperators = {
    ">>>=", "<<=", ">>=", "**=", ">>>", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "%=",
    "&=",   "|=",  "^=",  "&&",  "||",  "^^", "<<", ">>", "++", "--", "**", "+",  "-",  "*",
    "/",    "%",   "&",   "|",   "^",   "!",  "~",  "<",  ">",  "=",  "?",  ":",  "@"};

constexpr std::array<std::string_view, 5> kWordOperators = {"and", "or", "xor", "not", "is"};

// Words that open a scope of declarations rather than a function body.
constexpr std::array<std::string_view, 5> kScopeWords = {"namespace", "class", "interface", "enum", "mixin"};

bool IsWordByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

template <std::size_t N> bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}
} // namespace

// One pass over a text.
class CScriptSizeBounds::CScan
{
public:
    CScan(CScriptSizeBounds& bounds, std::string_view text, EText kind) : m_bounds(bounds), m_text(text)
    {
        m_open.push_back({'\0', kind == EText::Module, 0});
    }

    std::optional<SScriptSizeFault> Run()
    {
        const std::size_t textBytes = GetScriptLimits().scriptFileBytes;
        if (m_text.size() > textBytes)
        {
            return SScriptSizeFault{{}, "more than " + std::to_string(textBytes) + " bytes in one text"};
        }
        m_bounds.m_bytes += m_text.size();
        if (m_bounds.m_bytes > kCompileBytes)
        {
            return SScriptSizeFault{{},
                                    "more than " + std::to_string(kCompileBytes) + " bytes in one compile"};
        }
        while (m_at < m_text.size() && m_what.empty())
        {
            Next();
        }
        if (m_what.empty())
        {
            return std::nullopt;
        }
        return SScriptSizeFault{PlaceOf(m_faultAt), m_what};
    }

private:
    // An open bracket: which, whether it holds declarations (a module's top
    // level, a namespace, class or enum body), and the terms counted in the
    // statement around it.
    struct SOpen
    {
        char bracket;
        bool declarations;
        std::size_t outerTerms;
    };

    void Next()
    {
        const char c = m_text[m_at];
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            ++m_at;
        }
        else if (StartsWith("//"))
        {
            SkipPast("\n");
        }
        else if (StartsWith("/*"))
        {
            m_at += 2;
            SkipPast("*/");
        }
        else if (c == '"' || c == '\'')
        {
            Token();
            m_statement = true;
            SkipLiteral(c);
        }
        else if (IsDigit(c) || (c == '.' && m_at + 1 < m_text.size() && IsDigit(m_text[m_at + 1])))
        {
            Token();
            m_statement = true;
            SkipNumber();
        }
        else if (IsWordByte(c))
        {
            Word();
        }
        else
        {
            Punctuation(c);
        }
    }

    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_at, prefix.size()) == prefix; }

    void SkipPast(std::string_view end)
    {
        const std::size_t found = m_text.find(end, m_at);
        m_at = found == std::string_view::npos ? m_text.size() : found + end.size();
    }

    // A quoted text: "...", '...' or a heredoc """...""".
    void SkipLiteral(char quote)
    {
        if (StartsWith("\"\"\""))
        {
            m_at += 3;
            SkipPast("\"\"\"");
            return;
        }
        ++m_at;
        while (m_at < m_text.size() && m_text[m_at] != quote && m_text[m_at] != '\n')
        {
            m_at += m_text[m_at] == '\\' ? 2 : 1;
        }
        ++m_at;
    }

    // Digits, a fraction, an exponent with its sign, a suffix or hex digits.
    void SkipNumber()
    {
        const bool hex = StartsWith("0x") || StartsWith("0X");
        // The first byte is a digit or the point.
        ++m_at;
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            const char previous = m_text[m_at - 1];
            const bool exponentSign = !hex && (c == '+' || c == '-') && (previous == 'e' || previous == 'E');
            if (!IsWordByte(c) && c != '.' && !exponentSign)
            {
                return;
            }
            ++m_at;
        }
    }

    void Word()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsWordByte(m_text[m_at]))
        {
            ++m_at;
        }
        const std::string_view word = m_text.substr(start, m_at - start);
        Token();
        m_statement = true;
        if (IsOneOf(word, kWordOperators))
        {
            Term(start);
        }
        else if (IsOneOf(word, kScopeWords))
        {
            m_scopeWord = true;
        }
    }

    void Punctuation(char c)
    {
        const std::size_t start = m_at;
        Token();
        ++m_at;
        switch (c)
        {
        case '(':
        case '[':
            m_statement = true;
            m_open.push_back({c, false, 0});
            return;
        case '{':
            OpenBrace();
            return;
        case ')':
        case ']':
        case '}':
            Close(start);
            return;
        case ';':
            m_terms = 0;
            EndDeclaration(start);
            return;
        case ',':
            // Outside brackets, the declarators of one declaration, the values
            // of an enum and the elements of an initialiser list are
            // expressions of their own; inside them, arguments share one.
            if (m_open.back().bracket != '(' && m_open.back().bracket != '[')
            {
                m_terms = 0;
            }
            EndDeclaration(start);
            return;
        default:
            break;
        }
        m_statement = true;
        --m_at;
        if (StartsWith("::"))
        {
            m_at += 2;
            return;
        }
        for (const std::string_view op : kOperators)
        {
            if (StartsWith(op))
            {
                m_at += op.size();
                Term(start);
                return;
            }
        }
        ++m_at;
    }

    bool InDeclarations() const { return m_open.back().declarations; }

    // Where declarations are made, a scope word makes a body of declarations
    // (counted as one when it closes); any other brace a function body or an
    // initialiser list, which ends the declaration. Inside brackets the
    // braces belong to an expression (an anonymous function), whose terms go
    // on after them; elsewhere they start a new statement.
    void OpenBrace()
    {
        const bool declarations = InDeclarations() && m_scopeWord;
        const char outer = m_open.back().bracket;
        const bool inExpression = outer == '(' || outer == '[';
        m_open.push_back({'{', declarations, inExpression ? m_terms : 0});
        m_terms = 0;
        m_statement = false;
        m_scopeWord = false;
    }

    void Close(std::size_t at)
    {
        if (m_open.size() == 1)
        {
            return;
        }
        const SOpen closed = m_open.back();
        if (closed.declarations)
        {
            EndDeclaration(at);
        }
        m_open.pop_back();
        if (closed.bracket != '{')
        {
            m_statement = true;
            return;
        }
        m_terms = closed.outerTerms;
        if (InDeclarations())
        {
            m_statement = true;
            EndDeclaration(at);
        }
    }

    void Token()
    {
        if (++m_bounds.m_tokens > kCompileTokens)
        {
            Fail(m_at, "more than " + std::to_string(kCompileTokens) + " tokens in one compile");
        }
    }

    void Term(std::size_t at)
    {
        if (++m_terms >= kExpressionTerms)
        {
            Fail(at, "more than " + std::to_string(kExpressionTerms) + " terms in one expression");
        }
    }

    // A declaration ends (with ";", "," or "}") where declarations are made.
    void EndDeclaration(std::size_t at)
    {
        if (!InDeclarations() || !m_statement)
        {
            return;
        }
        m_statement = false;
        m_scopeWord = false;
        if (++m_bounds.m_declarations > kModuleDeclarations)
        {
            Fail(at, "more than " + std::to_string(kModuleDeclarations) + " declarations in one module");
        }
    }

    void Fail(std::size_t at, std::string what)
    {
        if (m_what.empty())
        {
            m_faultAt = at;
            m_what = std::move(what);
        }
    }

    STextPlace PlaceOf(std::size_t at) const
    {
        const std::string_view before = m_text.substr(0, at);
        const std::size_t lineStart = before.rfind('\n');
        STextPlace place;
        place.row = 1 + int(std::count(before.begin(), before.end(), '\n'));
        place.column = 1 + int(lineStart == std::string_view::npos ? at : at - lineStart - 1);
        return place;
    }

    CScriptSizeBounds& m_bounds;
    std::string_view m_text;
    std::size_t m_at = 0;
    std::vector<SOpen> m_open;
    // Operators in the statement so far, within the innermost bracket.
    std::size_t m_terms = 0;
    // Where declarations are made: whether the current one has tokens, and
    // whether it names a scope of declarations.
    bool m_statement = false;
    bool m_scopeWord = false;
    std::size_t m_faultAt = 0;
    std::string m_what;
};

std::optional<SScriptSizeFault> CScriptSizeBounds::Admit(std::string_view text, EText kind)
{
    return CScan(*this, text, kind).Run();
}
} // namespace Orvik::AngelScriptEngine
