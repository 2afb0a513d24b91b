#include "scripting/guards/CScriptSizeBounds.h"

#include "scripting/guards/ScriptLimits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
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

// Words that start a statement that declares no variable.
constexpr std::array<std::string_view, 14> kStatementWords = {
    "return", "if",   "while", "for",   "switch", "break",   "continue",
    "do",     "else", "try",   "catch", "case",   "default", "function"};

// Words whose bracket that follows holds a condition or a for's clauses: a
// statement starts after it.
constexpr std::array<std::string_view, 4> kControlWords = {"if", "while", "for", "switch"};

// Adds without passing what any bound needs.
std::size_t SaturatingAdd(std::size_t a, std::size_t b)
{
    return std::min(a + b, kCompileTokens + 1);
}

std::size_t SaturatingMultiply(std::size_t a, std::size_t b)
{
    return a != 0 && b > (kCompileTokens + 1) / a ? kCompileTokens + 1 : std::min(a * b, kCompileTokens + 1);
}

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
    CScan(CScriptSizeBounds& bounds, std::string_view text, EText kind, std::size_t section, int firstRow)
        : m_bounds(bounds), m_text(text), m_section(section), m_firstRow(firstRow)
    {
        const bool module = kind == EText::Module;
        m_scopes.emplace_back();
        m_open.push_back({'\0', module, 0});
        m_open.back().function = module ? kNone : 0;
    }

    std::optional<SScriptSizeFault> Run()
    {
        const std::size_t textBytes = GetScriptLimits().scriptFileBytes;
        if (m_text.size() > textBytes)
        {
            return SScriptSizeFault{{}, "more than " + std::to_string(textBytes) + " bytes in one text", {}};
        }
        m_bounds.m_bytes += m_text.size();
        if (m_bounds.m_bytes > kCompileBytes)
        {
            return SScriptSizeFault{
                {}, "more than " + std::to_string(kCompileBytes) + " bytes in one compile", {}};
        }
        while (m_at < m_text.size() && m_what.empty())
        {
            Next();
        }
        if (m_what.empty() && m_bounds.m_module != nullptr)
        {
            ChargeCallsOfTheModule();
        }
        if (m_what.empty())
        {
            return std::nullopt;
        }
        const std::size_t at = m_faultAt;
        m_placeAt = 0;
        m_placeRow = 1;
        m_placeLineStart = 0;
        STextPlace place = PlaceOf(at);
        place.row -= m_firstRow - 1;
        return SScriptSizeFault{place, m_what, {}};
    }

private:
    static constexpr std::size_t kNone = std::size_t(-1);

    // An open bracket: which, whether it holds declarations (a module's top
    // level, a namespace, class or enum body), the terms counted in the
    // statement around it, the function it lies in (its index in the open
    // brackets, kNone outside functions) with that function's locals and
    // case labels, the scope of its declarations, the class it is the body
    // of (kNone: none) with the tokens before it, whether it holds a
    // function's parameters, and whether a statement starts after it closes.
    struct SOpen
    {
        char bracket;
        bool declarations;
        std::size_t outerTerms;
        std::size_t function = kNone;
        std::size_t locals = 0;
        std::size_t cases = 0;
        std::size_t scope = 0;
        // The scope of the namespace whose types it sees.
        std::size_t typeScope = 0;
        std::size_t classIndex = kNone;
        std::size_t tokensBefore = 0;
        bool parameters = false;
        bool control = false;
    };

    // Where a declaration of a function body starts: what its first tokens
    // may still become.
    enum class ELocal
    {
        // At the start of a statement.
        Start,
        // After a word that may name a type, or after "@", "&" or "[]".
        Type,
        // After "::" in a type name.
        TypeScope,
        // Within a type's template arguments.
        Template,
        // Within "[" after a type.
        TypeIndex,
        // A declaration: each comma at its level declares one more.
        Declarators,
        // After "case" or "default", until the colon.
        CaseLabel,
        // Any other statement.
        None,
    };

    // The head of a declaration where declarations are made.
    enum class EHead
    {
        None,
        // After a scope word: its name comes next.
        ScopeWord,
        // After the scope's name.
        Name,
        // In the list of a class's bases.
        Bases,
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
            m_templateChain = 0;
            m_templateStarts.clear();
            m_statement = true;
            LocalOperand();
            SkipLiteral(c);
        }
        else if (IsDigit(c) || (c == '.' && m_at + 1 < m_text.size() && IsDigit(m_text[m_at + 1])))
        {
            Token();
            m_templateChain = 0;
            m_templateStarts.clear();
            m_statement = true;
            LocalOperand();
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
            m_templateChain = 0;
            m_templateStarts.clear();
            Term(start);
            m_local = m_local == ELocal::Template ? ELocal::Template : NotDeclaring();
            return;
        }
        if (InDeclarations())
        {
            HeadWord(word, start);
        }
        else
        {
            LocalWord(word);
        }
        m_word = word;
    }

    // A word where declarations are made: the scope a declaration opens,
    // its name and its bases.
    void HeadWord(std::string_view word, std::size_t start)
    {
        if (IsOneOf(word, kScopeWords) && (m_head == EHead::None || m_head == EHead::ScopeWord))
        {
            if (m_head == EHead::None)
            {
                m_headStart = start;
                m_headTokens = m_bounds.m_tokens - 1;
                m_headMixin = false;
            }
            m_headMixin = m_headMixin || word == "mixin";
            m_headClass = word == "class" || word == "interface" || m_headMixin;
            m_headNamespace = word == "namespace";
            m_head = EHead::ScopeWord;
            m_scopeWord = true;
            return;
        }
        if (m_head == EHead::ScopeWord)
        {
            m_headName = word;
            m_head = EHead::Name;
        }
        else if (m_head == EHead::Bases)
        {
            m_headBases.back() = word;
        }
    }

    // The end of the type in a statement, when it is followed by a name:
    // the statement declares a variable.
    ELocal NotDeclaring() const
    {
        return m_local == ELocal::Declarators ? ELocal::Declarators : ELocal::None;
    }

    bool AtStatementLevel() const { return m_open.size() == m_localLevel; }

    void StartStatement()
    {
        m_local = ELocal::Start;
        m_localLevel = m_open.size();
    }

    // A literal at the level of the statement: no declaration starts with it.
    void LocalOperand()
    {
        if (!InDeclarations() && AtStatementLevel() && m_local != ELocal::Template &&
            m_local != ELocal::CaseLabel)
        {
            m_local = NotDeclaring();
        }
    }

    void LocalWord(std::string_view word)
    {
        const std::size_t function = m_open.back().function;
        if (function == kNone)
        {
            return;
        }
        if (word == "case" || word == "default")
        {
            if (word == "case" && ++m_open[function].cases > kFunctionCases)
            {
                Fail(m_at, "more than " + std::to_string(kFunctionCases) + " case labels in one function");
            }
            m_local = ELocal::CaseLabel;
            m_localLevel = m_open.size();
            return;
        }
        if (word == "else" || word == "do" || word == "try")
        {
            StartStatement();
            return;
        }
        if (!AtStatementLevel())
        {
            return;
        }
        switch (m_local)
        {
        case ELocal::Start:
            m_local = IsOneOf(word, kStatementWords) ? ELocal::None : ELocal::Type;
            return;
        case ELocal::TypeScope:
            m_local = ELocal::Type;
            return;
        case ELocal::Type:
            m_local = ELocal::Declarators;
            Local(function);
            return;
        case ELocal::TypeIndex:
            m_local = ELocal::None;
            return;
        default:
            return;
        }
    }

    void Local(std::size_t function)
    {
        if (++m_open[function].locals > kFunctionLocals)
        {
            Fail(m_at, "more than " + std::to_string(kFunctionLocals) + " local variables in one function");
        }
    }

    void Punctuation(char c)
    {
        const std::size_t start = m_at;
        const std::string_view word = m_word;
        Token();
        const bool opensTemplate = c == '<' && !word.empty() && !StartsWith("<<") && !StartsWith("<=");
        TemplateLevel(opensTemplate, start);
        TemplateInstance(c, opensTemplate, word);
        ++m_at;
        switch (c)
        {
        case '(':
        case '[':
            m_statement = true;
            OpenBracket(c, word);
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
            EndDefault();
            EndDeclaration(start);
            StartStatement();
            return;
        case ',':
            Comma(start);
            return;
        default:
            break;
        }
        m_statement = true;
        --m_at;
        if (StartsWith("::"))
        {
            m_at += 2;
            if (AtStatementLevel() && (m_local == ELocal::Type || m_local == ELocal::Start))
            {
                m_local = ELocal::TypeScope;
            }
            return;
        }
        for (const std::string_view op : kOperators)
        {
            if (StartsWith(op))
            {
                m_at += op.size();
                Operator(op, start);
                return;
            }
        }
        ++m_at;
        LocalOperand();
    }

    void Operator(std::string_view op, std::size_t start)
    {
        Term(start);
        if (InDeclarations())
        {
            HeadOperator(op);
        }
        else if (AtStatementLevel())
        {
            LocalOperator(op);
        }
    }

    void HeadOperator(std::string_view op)
    {
        if (op == ":" && m_head == EHead::Name)
        {
            m_head = EHead::Bases;
            m_headBases.emplace_back();
        }
        else if (op == "=")
        {
            m_headAssigned = true;
        }
    }

    void LocalOperator(std::string_view op)
    {
        if (m_local == ELocal::CaseLabel)
        {
            if (op == ":")
            {
                StartStatement();
            }
            return;
        }
        if (m_local == ELocal::Template)
        {
            if (op == "<")
            {
                ++m_templates;
            }
            else if (op == ">" || op == ">>" || op == ">>>")
            {
                const std::size_t closed = op.size();
                m_local = closed > m_templates ? ELocal::None
                                               : (closed == m_templates ? ELocal::Type : ELocal::Template);
                m_templates -= std::min(closed, m_templates);
            }
            else if (op != "@")
            {
                m_local = ELocal::None;
            }
            return;
        }
        if (m_local == ELocal::Type && op == "<")
        {
            m_local = ELocal::Template;
            m_templates = 1;
        }
        else if (m_local != ELocal::Type || (op != "@" && op != "&"))
        {
            m_local = NotDeclaring();
        }
    }

    bool InDeclarations() const { return m_open.back().declarations; }

    // A bracket after a word: a call of that name, the parameters of a
    // function the declaration makes, or a condition.
    void OpenBracket(char c, std::string_view word)
    {
        const bool declarations = InDeclarations();
        SOpen open{c, false, 0};
        open.function = m_open.back().function;
        open.scope = m_open.back().scope;
        open.typeScope = m_open.back().typeScope;
        if (c == '(' && !word.empty())
        {
            if (declarations && !m_headParameters && !m_headAssigned)
            {
                open.parameters = true;
                m_headParameters = true;
                m_headFunction = word;
                Overload(word);
            }
            else
            {
                CountCall(word);
            }
            open.control = !declarations && IsOneOf(word, kControlWords);
        }
        if (!declarations && AtStatementLevel())
        {
            if (c == '[' && m_local == ELocal::Type)
            {
                m_local = ELocal::TypeIndex;
            }
            else if (m_local != ELocal::Template)
            {
                m_local = NotDeclaring();
            }
        }
        m_open.push_back(open);
        if (open.control && word == "for")
        {
            StartStatement();
        }
    }

    void CountCall(std::string_view word)
    {
        SName& name = m_bounds.m_names[std::string(word)];
        if (name.calls++ == 0)
        {
            name.section = m_section;
            name.firstCall = AbsolutePlaceOf(m_at - 1);
        }
    }

    void Overload(std::string_view word)
    {
        const std::string key = m_scopes[m_open.back().scope] + "::" + std::string(word);
        const std::size_t overloads = ++m_bounds.m_overloads[key];
        SName& name = m_bounds.m_names[std::string(word)];
        name.overloads = std::max(name.overloads, overloads);
        if (overloads > kOverloads)
        {
            Fail(m_at - 1, "more than " + std::to_string(kOverloads) + " overloads of one name");
        }
    }

    void Comma(std::size_t start)
    {
        const SOpen& open = m_open.back();
        if (open.parameters)
        {
            EndDefault();
        }
        if (InDeclarations() && m_head == EHead::Bases)
        {
            m_headBases.emplace_back();
            return;
        }
        // Outside brackets, the declarators of one declaration, the values
        // of an enum and the elements of an initialiser list are
        // expressions of their own; inside them, arguments share one.
        if (open.bracket != '(' && open.bracket != '[')
        {
            m_terms = 0;
        }
        EndDeclaration(start);
        if (!InDeclarations() && AtStatementLevel() && m_local == ELocal::Declarators &&
            open.function != kNone)
        {
            Local(open.function);
        }
    }

    // Where declarations are made, a scope word makes a body of declarations
    // (counted as one when it closes); any other brace a function body or an
    // initialiser list, which ends the declaration. Inside brackets the
    // braces belong to an expression (an anonymous function), whose terms go
    // on after them; elsewhere they start a new statement.
    void OpenBrace()
    {
        const bool declarations = InDeclarations() && m_scopeWord;
        const SOpen& outer = m_open.back();
        const bool inExpression = outer.bracket == '(' || outer.bracket == '[';
        SOpen open{'{', declarations, inExpression ? m_terms : 0};
        open.scope = outer.scope;
        open.typeScope = outer.typeScope;
        open.function = outer.function;
        if (declarations)
        {
            open.scope = m_scopes.size();
            m_scopes.push_back(m_scopes[outer.scope] + "::" + std::string(m_headName));
            if (m_headNamespace)
            {
                open.typeScope = open.scope;
            }
            if (m_headClass)
            {
                open.classIndex = AddClass();
            }
        }
        else if (outer.declarations)
        {
            open.function = m_open.size();
        }
        open.tokensBefore = m_headTokens;
        m_open.push_back(open);
        ResetHead();
        m_terms = 0;
        m_statement = false;
        m_scopeWord = false;
        StartStatement();
    }

    std::size_t AddClass()
    {
        SClass added;
        added.name = std::string(m_headName);
        added.mixin = m_headMixin;
        for (const std::string_view base : m_headBases)
        {
            if (!base.empty())
            {
                added.bases.emplace_back(base);
            }
        }
        added.section = m_section;
        added.place = AbsolutePlaceOf(m_headStart);
        m_bounds.m_classes.push_back(std::move(added));
        return m_bounds.m_classes.size() - 1;
    }

    void ResetHead()
    {
        m_head = EHead::None;
        m_headName = {};
        m_headBases.clear();
        m_headParameters = false;
        m_headAssigned = false;
        m_headClass = false;
        m_headMixin = false;
        m_headNamespace = false;
        m_headTokens = m_bounds.m_tokens;
    }

    void Close(std::size_t at)
    {
        if (m_open.size() == 1)
        {
            return;
        }
        const SOpen closed = m_open.back();
        if (closed.parameters)
        {
            EndDefault();
            SName& name = m_bounds.m_names[std::string(m_headFunction)];
            name.defaultTokens = std::max(name.defaultTokens, m_headDefaultTokens);
            m_headDefaultTokens = 0;
        }
        if (closed.declarations)
        {
            EndDeclaration(at);
        }
        if (closed.classIndex != kNone)
        {
            m_bounds.m_classes[closed.classIndex].tokens = m_bounds.m_tokens - closed.tokensBefore;
        }
        m_open.pop_back();
        if (closed.bracket != '{')
        {
            m_statement = true;
            if (closed.control)
            {
                StartStatement();
            }
            else if (AtStatementLevel() && m_local == ELocal::TypeIndex)
            {
                m_local = ELocal::Type;
            }
            return;
        }
        m_terms = closed.outerTerms;
        if (InDeclarations())
        {
            m_statement = true;
            EndDeclaration(at);
        }
        else if (closed.outerTerms == 0)
        {
            StartStatement();
        }
    }

    // A default argument ends at the comma or bracket after it.
    void EndDefault()
    {
        if (m_inDefault)
        {
            m_inDefault = false;
            m_headDefaultTokens += m_bounds.m_tokens - m_defaultTokens;
        }
    }

    // A "<" after a name may open a template's argument list inside the one
    // before (as FindExcessiveNesting counts them); any other token ends the
    // chain. The library's time for a type grows about 1.7 times per level
    // of templates inside templates: each level is charged twice the tokens
    // of the one outside it, so that a type 16 deep takes most of a compile.
    void TemplateLevel(bool opens, std::size_t at)
    {
        m_templateChain = opens ? m_templateChain + 1 : 0;
        if (m_templateChain > 1)
        {
            constexpr unsigned kLevelsCharged = 8 * sizeof(std::size_t) - 1;
            m_bounds.m_tokens = SaturatingAdd(
                m_bounds.m_tokens, (std::size_t(1) << std::min(m_templateChain - 1, kLevelsCharged)) - 1);
            if (m_bounds.m_tokens > kCompileTokens)
            {
                Fail(at, "more than " + std::to_string(kCompileTokens) + " tokens in one compile");
            }
        }
    }

    // A name followed by "<" opens a template's argument list, and each ">"
    // closes the innermost one open: the text between the name and the ">"
    // is a template instance. The library's time for one it has not made
    // yet grows with the types it holds already, so each distinct instance
    // of a namespace is charged kTemplateInstanceTokens (texts that differ
    // only in spaces are one; texts that differ otherwise are charged
    // apart, whether they name one instance or not). A token that cannot
    // stand in a type closes none: "a < b && c > d" is no template.
    void TemplateInstance(char c, bool opens, std::string_view word)
    {
        if (opens)
        {
            if (word != "cast")
            {
                m_templateStarts.push_back(std::size_t(word.data() - m_text.data()));
            }
            return;
        }
        if (c != '>')
        {
            if (c != ',' && c != '@' && c != ':' && c != '[' && c != ']')
            {
                m_templateStarts.clear();
            }
            return;
        }
        // ">", ">>" or ">>>" close one each; ">=" and the like close none.
        std::size_t closing = 0;
        while (closing < 3 && m_at + closing < m_text.size() && m_text[m_at + closing] == '>')
        {
            ++closing;
        }
        if (m_at + closing < m_text.size() && m_text[m_at + closing] == '=')
        {
            m_templateStarts.clear();
            return;
        }
        for (std::size_t i = 0; i < closing && !m_templateStarts.empty(); ++i)
        {
            const std::size_t from = m_templateStarts.back();
            m_templateStarts.pop_back();
            ChargeInstance(m_text.substr(from, m_at + i + 1 - from));
        }
    }

    void ChargeInstance(std::string_view instance)
    {
        // FNV-1a over the namespace's name and the text without its spaces.
        std::uint64_t hash = 14695981039346656037ULL;
        const auto add = [&hash](char c)
        { hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL; };
        for (const char c : m_scopes[m_open.back().typeScope])
        {
            add(c);
        }
        add('|');
        for (const char c : instance)
        {
            if (std::isspace(static_cast<unsigned char>(c)) == 0)
            {
                add(c);
            }
        }
        const bool madeByTheModule =
            m_bounds.m_module != nullptr && m_bounds.m_module->m_templateInstances.count(hash) != 0;
        if (madeByTheModule || !m_bounds.m_templateInstances.insert(hash).second)
        {
            return;
        }
        m_bounds.m_tokens = SaturatingAdd(m_bounds.m_tokens, kTemplateInstanceTokens);
        if (m_bounds.m_tokens > kCompileTokens)
        {
            Fail(m_at, "more than " + std::to_string(kCompileTokens) + " tokens in one compile");
        }
    }

    void Token()
    {
        m_word = {};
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
        if (m_inDefault && m_terms - m_defaultTerms >= kDefaultArgumentTerms)
        {
            Fail(at, "more than " + std::to_string(kDefaultArgumentTerms) + " terms in one default argument");
        }
        if (m_open.back().parameters && !m_inDefault && m_text.substr(at, 2) != "==" &&
            m_text.substr(at, 1) == "=")
        {
            m_inDefault = true;
            m_defaultTerms = m_terms;
            m_defaultTokens = m_bounds.m_tokens;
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
        ResetHead();
        if (++m_bounds.m_declarations > kModuleDeclarations)
        {
            Fail(at, "more than " + std::to_string(kModuleDeclarations) + " declarations in one module");
        }
    }

    // A local function's calls of the module's names.
    void ChargeCallsOfTheModule()
    {
        for (const auto& [word, name] : m_bounds.m_names)
        {
            m_bounds.m_tokens = SaturatingAdd(
                m_bounds.m_tokens, SaturatingMultiply(name.calls, m_bounds.m_module->CallCharge(word)));
        }
        if (m_bounds.m_tokens > kCompileTokens)
        {
            Fail(0, "more than " + std::to_string(kCompileTokens) + " tokens in one compile");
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

    // The place of a byte, counting lines on from the last place asked for.
    STextPlace PlaceOf(std::size_t at)
    {
        if (at < m_placeAt)
        {
            m_placeAt = 0;
            m_placeRow = 1;
            m_placeLineStart = 0;
        }
        for (; m_placeAt < at && m_placeAt < m_text.size(); ++m_placeAt)
        {
            if (m_text[m_placeAt] == '\n')
            {
                ++m_placeRow;
                m_placeLineStart = m_placeAt + 1;
            }
        }
        return STextPlace{m_placeRow, 1 + int(at - m_placeLineStart)};
    }

    // The place in the section.
    STextPlace AbsolutePlaceOf(std::size_t at)
    {
        STextPlace place = PlaceOf(at);
        place.row += m_firstRow - 1;
        return place;
    }

    CScriptSizeBounds& m_bounds;
    std::string_view m_text;
    std::size_t m_section;
    int m_firstRow;
    std::size_t m_at = 0;
    std::vector<SOpen> m_open;
    // The names of the scopes of declarations, "::" before each.
    std::vector<std::string> m_scopes;
    // Operators in the statement so far, within the innermost bracket.
    std::size_t m_terms = 0;
    // Levels of the template chain the last token continued.
    unsigned m_templateChain = 0;
    // Where the names of the templates whose argument lists are open start.
    std::vector<std::size_t> m_templateStarts;
    // The last token when it was a word.
    std::string_view m_word;
    // Where declarations are made: whether the current one has tokens, and
    // whether it names a scope of declarations.
    bool m_statement = false;
    bool m_scopeWord = false;
    // The head of the current declaration: the scope it opens with its name
    // and bases, where it starts and the tokens before it; the function it
    // declares with the tokens of its default arguments.
    EHead m_head = EHead::None;
    bool m_headClass = false;
    bool m_headMixin = false;
    bool m_headNamespace = false;
    std::string_view m_headName;
    std::vector<std::string_view> m_headBases;
    std::size_t m_headStart = 0;
    std::size_t m_headTokens = 0;
    bool m_headParameters = false;
    bool m_headAssigned = false;
    std::string_view m_headFunction;
    std::size_t m_headDefaultTokens = 0;
    // In a default argument: the terms and tokens before it.
    bool m_inDefault = false;
    std::size_t m_defaultTerms = 0;
    std::size_t m_defaultTokens = 0;
    // In a function body: what the current statement may declare, at which
    // bracket level, and the template arguments open in its type.
    ELocal m_local = ELocal::Start;
    std::size_t m_localLevel = 1;
    std::size_t m_templates = 0;
    std::size_t m_faultAt = 0;
    std::string m_what;
    std::size_t m_placeAt = 0;
    int m_placeRow = 1;
    std::size_t m_placeLineStart = 0;
};

std::optional<SScriptSizeFault> CScriptSizeBounds::Admit(std::string_view text, EText kind,
                                                         std::string_view section, int firstRow)
{
    if (m_sections.empty() || m_sections.back() != section)
    {
        m_sections.emplace_back(section);
    }
    return CScan(*this, text, kind, m_sections.size() - 1, firstRow).Run();
}

std::size_t CScriptSizeBounds::CallCharge(const std::string& name) const
{
    const auto found = m_names.find(name);
    if (found == m_names.end())
    {
        return 0;
    }
    return found->second.defaultTokens + (found->second.overloads > 1 ? found->second.overloads - 1 : 0);
}

namespace
{
// What each class passes on to the classes derived from it (its tokens with
// what it includes and inherits), and how deep it derives.
class CInheritance
{
public:
    struct SClassInfo
    {
        std::string_view name;
        bool mixin;
        const std::vector<std::string>* bases;
        std::size_t tokens;
    };

    explicit CInheritance(std::vector<SClassInfo> classes) : m_classes(std::move(classes))
    {
        for (std::size_t i = 0; i < m_classes.size(); ++i)
        {
            // Of classes of one name (in different namespaces), the largest.
            const auto [at, added] = m_byName.emplace(m_classes[i].name, i);
            if (!added && m_classes[at->second].tokens < m_classes[i].tokens)
            {
                at->second = i;
            }
        }
        m_states.resize(m_classes.size());
    }

    // The tokens the class compiles again: its mixins and what it inherits.
    std::size_t Included(std::size_t index) { return Resolve(index, 1).included; }
    std::size_t Depth(std::size_t index) { return Resolve(index, 1).depth; }

private:
    struct SState
    {
        bool resolved = false;
        bool resolving = false;
        std::size_t included = 0;
        std::size_t depth = 1;
    };

    // Follows the bases as deep as the depth bound needs: a class found
    // deeper derives too deeply whatever its bases. A cycle (which the
    // library refuses) adds nothing.
    const SState& Resolve(std::size_t index, std::size_t level)
    {
        static const SState kTooDeep{true, false, 0, kInheritanceDepth + 1};
        SState& state = m_states[index];
        if (state.resolved || state.resolving)
        {
            return state;
        }
        if (level > kInheritanceDepth)
        {
            return kTooDeep;
        }
        state.resolving = true;
        for (const std::string& base : *m_classes[index].bases)
        {
            const auto found = m_byName.find(base);
            if (found == m_byName.end() || found->second == index)
            {
                continue;
            }
            const SState& of = Resolve(found->second, level + 1);
            const std::size_t passedOn = SaturatingAdd(m_classes[found->second].tokens, of.included);
            m_states[index].included = SaturatingAdd(m_states[index].included, passedOn);
            if (!m_classes[found->second].mixin)
            {
                m_states[index].depth =
                    std::max(m_states[index].depth, std::min(of.depth, kInheritanceDepth) + 1);
            }
        }
        m_states[index].resolving = false;
        m_states[index].resolved = true;
        return m_states[index];
    }

    std::vector<SClassInfo> m_classes;
    std::unordered_map<std::string_view, std::size_t> m_byName;
    std::vector<SState> m_states;
};
} // namespace

std::optional<SScriptSizeFault> CScriptSizeBounds::Finish() const
{
    std::vector<CInheritance::SClassInfo> infos;
    infos.reserve(m_classes.size());
    for (const SClass& added : m_classes)
    {
        infos.push_back({added.name, added.mixin, &added.bases, added.tokens});
    }
    CInheritance inheritance(std::move(infos));
    const std::string tooMany = "more than " + std::to_string(kCompileTokens) + " tokens in one compile";
    std::size_t tokens = m_tokens;
    for (std::size_t i = 0; i < m_classes.size(); ++i)
    {
        const SClass& added = m_classes[i];
        if (inheritance.Depth(i) > kInheritanceDepth)
        {
            return SScriptSizeFault{added.place,
                                    "more than " + std::to_string(kInheritanceDepth) +
                                        " classes derived one from another",
                                    m_sections[added.section]};
        }
        tokens = SaturatingAdd(tokens, inheritance.Included(i));
        if (tokens > kCompileTokens)
        {
            return SScriptSizeFault{added.place, tooMany, m_sections[added.section]};
        }
    }
    for (const auto& [word, name] : m_names)
    {
        tokens = SaturatingAdd(tokens, SaturatingMultiply(name.calls, CallCharge(word)));
        if (tokens > kCompileTokens)
        {
            return SScriptSizeFault{name.firstCall, tooMany, m_sections[name.section]};
        }
    }
    return std::nullopt;
}
} // namespace Orvik::AngelScriptEngine
