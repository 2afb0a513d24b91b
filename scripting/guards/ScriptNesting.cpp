#include "scripting/guards/ScriptNesting.h"

#include "scripting/guards/CScriptTextCursor.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The operators of the script language, longer ones first.
constexpr std::array<std::string_view, 30> kNestingOperators = {
    ">>>=", "<<=", ">>=", "**=", ">>>", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "%=", "&=",
    "|=",   "^=",  "&&",  "||",  "^^",  "<<", ">>", "++", "--", "**", "::", "?",  "=",  "<",  ">"};

bool IsUnary(std::string_view op)
{
    return op == "+" || op == "-" || op == "!" || op == "~" || op == "@" || op == "++" || op == "--" ||
           op == "not";
}

// Assignments and conditions associate to the right: each nests the rest.
bool IsRightNesting(std::string_view op)
{
    return op == "?" ||
           (op.size() >= 1 && op.back() == '=' && op != "==" && op != "!=" && op != "<=" && op != ">=");
}

bool IsNameByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Walks the text once, keeping the row and column of the current byte.
class CNestingScan : private CScriptTextCursor
{
public:
    CNestingScan(std::string_view text, unsigned nestingLimit, unsigned templateLimit,
                 unsigned statementLimit)
        : CScriptTextCursor(text), m_nestingLimit(nestingLimit), m_templateLimit(templateLimit),
          m_statementLimit(statementLimit)
    {
    }

    std::optional<SNestingFault> Run()
    {
        while (m_at < m_text.size() && !m_fault)
        {
            const char c = m_text[m_at];
            if (c == '"' || c == '\'')
            {
                StatementToken("\"");
                SkipLiteral(c);
                Token(ETokenKind::Other);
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
            else if (std::isspace(static_cast<unsigned char>(c)) != 0)
            {
                Advance(1);
            }
            else if (IsNameByte(c))
            {
                Word();
            }
            else
            {
                Punctuation(c);
            }
        }
        if (!m_fault && !m_open.empty())
        {
            m_fault = SNestingFault{m_open.back().place,
                                    std::string("Script text leaves a '") + m_open.back().bracket + "' open"};
        }
        return m_fault;
    }

private:
    enum class ETokenKind
    {
        Identifier,
        Other,
    };

    void Fail(const std::string& what)
    {
        if (!m_fault)
        {
            m_fault = SNestingFault{m_place, what};
        }
    }

    void CountNesting(unsigned& count)
    {
        if (++count > m_nestingLimit)
        {
            Fail("Script text nests deeper than " + std::to_string(m_nestingLimit) + " levels");
        }
    }

    // The statements of if, else, while, for and do nest in the compiler
    // like brackets: a body nests one level deeper (a block as well), and an
    // else-if chain nests once per else. Called at the start of each token:
    // a statement that ended resets the count to that of its block, unless
    // an else continues it: then the count goes back to that of the if the
    // else belongs to, whose body has ended; a body expected after a keyword
    // or a condition counts.
    void StatementToken(std::string_view token)
    {
        if (m_statementEnded)
        {
            m_statementEnded = false;
            if (token != "else")
            {
                m_statements = BlockStatements();
                DropIfs(m_open.size());
            }
            else if (!m_ifs.empty() && m_ifs.back().open == m_open.size())
            {
                m_statements = m_ifs.back().statements;
                m_ifs.pop_back();
            }
        }
        if (m_bodyExpected)
        {
            m_bodyExpected = false;
            if (++m_statements > m_statementLimit)
            {
                Fail("Script text nests statements deeper than " + std::to_string(m_statementLimit) +
                     " levels");
            }
        }
        if (token != "(")
        {
            m_conditionNext = false;
        }
    }

    // Forgets the ifs at the given bracket depth and deeper: their
    // statements have ended, no else can follow them.
    void DropIfs(std::size_t open)
    {
        while (!m_ifs.empty() && m_ifs.back().open >= open)
        {
            m_ifs.pop_back();
        }
    }

    // The statement count at the start of the innermost block.
    unsigned BlockStatements() const
    {
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open)
        {
            if (open->bracket == '{')
            {
                return open->statements;
            }
        }
        return 0;
    }

    // The assignment chain at the start of the innermost bracket.
    unsigned BracketRightNesting() const
    {
        return m_open.empty() || m_open.back().bracket == '{' ? 0 : m_open.back().rightNesting;
    }

    // Ends a run of unary operators and a template chain, unless the token
    // continues them.
    void Token(ETokenKind kind)
    {
        m_unary = 0;
        m_afterIdentifier = kind == ETokenKind::Identifier;
        if (kind != ETokenKind::Identifier)
        {
            m_templates = 0;
        }
    }

    void Word()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsNameByte(m_text[m_at]))
        {
            Advance(1);
        }
        const std::string_view word = m_text.substr(start, m_at - start);
        StatementToken(word);
        if (word == "if" || word == "while" || word == "for")
        {
            m_conditionNext = true;
            m_conditionOfIf = word == "if";
        }
        else if (word == "else" || word == "do")
        {
            m_bodyExpected = true;
        }
        if (word == "not")
        {
            CountNesting(m_unary);
            m_afterIdentifier = false;
            m_templates = 0;
            return;
        }
        // A number is no type name.
        Token(std::isdigit(static_cast<unsigned char>(word[0])) != 0 ? ETokenKind::Other
                                                                     : ETokenKind::Identifier);
    }

    void Punctuation(char c)
    {
        StatementToken(std::string_view(&c, 1));
        if (c == '(' || c == '[' || c == '{')
        {
            const bool condition = c == '(' && m_conditionNext;
            m_conditionNext = false;
            m_open.push_back({c, m_place, m_rightNesting, m_statements});
            if (m_open.size() > m_nestingLimit)
            {
                Fail("Script text nests deeper than " + std::to_string(m_nestingLimit) + " levels");
            }
            if (condition)
            {
                m_conditions.push_back({m_open.size(), m_conditionOfIf});
            }
            Advance(1);
            Token(ETokenKind::Other);
            m_rightNesting = c == '{' ? 0 : m_rightNesting;
            return;
        }
        if (c == ')' || c == ']' || c == '}')
        {
            const char opener = c == ')' ? '(' : (c == ']' ? '[' : '{');
            if (m_open.empty() || m_open.back().bracket != opener)
            {
                Fail(std::string("Script text closes a bracket with '") + c + "' that is not open");
                return;
            }
            if (!m_conditions.empty() && m_conditions.back().open == m_open.size())
            {
                if (m_conditions.back().isIf)
                {
                    m_ifs.push_back({m_open.size() - 1, m_statements});
                }
                m_conditions.pop_back();
                m_bodyExpected = true;
            }
            const SOpen open = m_open.back();
            m_open.pop_back();
            DropIfs(m_open.size() + 1);
            Advance(1);
            Token(ETokenKind::Other);
            m_rightNesting = c == '}' ? 0 : open.rightNesting;
            if (c == '}')
            {
                m_statements = open.statements;
                m_statementEnded = true;
            }
            return;
        }
        if (c == ';' || c == ',')
        {
            Advance(1);
            Token(ETokenKind::Other);
            // Both end an assignment chain at their own bracket depth.
            m_rightNesting = c == ';' ? 0 : BracketRightNesting();
            if (c == ';' && (m_open.empty() || m_open.back().bracket == '{'))
            {
                m_statementEnded = true;
            }
            return;
        }
        std::string_view op = m_text.substr(m_at, 1);
        for (const std::string_view candidate : kNestingOperators)
        {
            if (StartsWith(candidate))
            {
                op = candidate;
                break;
            }
        }
        if (op == "<" && m_afterIdentifier)
        {
            // Possibly a template's argument list, nested in the one before.
            const unsigned templates = m_templates + 1;
            if (templates > m_templateLimit)
            {
                Fail("Script text nests templates deeper than " + std::to_string(m_templateLimit) +
                     " levels");
            }
            Advance(1);
            Token(ETokenKind::Other);
            m_templates = templates;
            return;
        }
        if (IsUnary(op))
        {
            CountNesting(m_unary);
            Advance(op.size());
            m_afterIdentifier = false;
            m_templates = 0;
            return;
        }
        if (IsRightNesting(op))
        {
            CountNesting(m_rightNesting);
        }
        Advance(op.size());
        if (op == "::")
        {
            m_afterIdentifier = false;
            return;
        }
        Token(ETokenKind::Other);
    }

    // A bracket open: where it opened, and the assignment chain and the
    // statement count at that moment.
    struct SOpen
    {
        char bracket;
        STextPlace place;
        unsigned rightNesting;
        unsigned statements;
    };

    unsigned m_nestingLimit;
    unsigned m_templateLimit;
    unsigned m_statementLimit;
    std::optional<SNestingFault> m_fault;
    std::vector<SOpen> m_open;
    unsigned m_unary = 0;
    unsigned m_rightNesting = 0;
    unsigned m_templates = 0;
    bool m_afterIdentifier = false;
    // An open condition of if, while or for: its bracket depth.
    struct SCondition
    {
        std::size_t open;
        bool isIf;
    };

    // An if whose body has begun: its bracket depth and the statement count
    // before its body, to which an else that follows goes back.
    struct SIf
    {
        std::size_t open;
        unsigned statements;
    };

    // Statements nested as bodies that are no blocks; the open conditions;
    // the ifs an else may still follow, innermost last.
    unsigned m_statements = 0;
    std::vector<SCondition> m_conditions;
    std::vector<SIf> m_ifs;
    bool m_conditionNext = false;
    bool m_conditionOfIf = false;
    bool m_bodyExpected = false;
    bool m_statementEnded = false;
};
} // namespace

std::optional<SNestingFault> FindExcessiveNesting(std::string_view text, unsigned nestingLimit,
                                                  unsigned templateLimit, unsigned statementLimit)
{
    return CNestingScan(text, nestingLimit, templateLimit, statementLimit).Run();
}
} // namespace Orvik::AngelScriptEngine
