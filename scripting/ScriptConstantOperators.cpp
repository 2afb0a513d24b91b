#include "scripting/ScriptConstantOperators.h"

#include "scripting/CScriptTextCursor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
// Named, as the sources of the library compile in batches.
namespace ConstantOperators
{
namespace
{
using EKind = EConstantKind;

// Operators, longest first.
constexpr std::array<std::string_view, 42> kOperators = {
    ">>>=", "<<=", ">>=", "**=", ">>>", "!is", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=",
    "%=",   "&=",  "|=",  "^=",  "&&",  "||",  "^^", "<<", ">>", "++", "--", "**", "::", "+",
    "-",    "*",   "/",   "%",   "&",   "|",   "^",  "!",  "~",  "<",  ">",  "=",  "?",  ":"};

// The binary operators by precedence, tightest first.
constexpr std::array<std::pair<std::string_view, int>, 26> kPrecedences = {{
    {"**", 1}, {"*", 2},   {"/", 2},  {"%", 2},   {"+", 3},   {"-", 3},    {"<<", 4},  {">>", 4},  {">>>", 4},
    {"&", 5},  {"^", 6},   {"|", 7},  {"<", 8},   {">", 8},   {"<=", 8},   {">=", 8},  {"==", 9},  {"!=", 9},
    {"is", 9}, {"!is", 9}, {"^^", 9}, {"xor", 9}, {"&&", 10}, {"and", 10}, {"||", 11}, {"or", 11},
}};

// A binary operator's precedence; 0 for any other token.
int Precedence(std::string_view op)
{
    const auto found = std::find_if(kPrecedences.begin(), kPrecedences.end(),
                                    [op](const auto& entry) { return entry.first == op; });
    return found != kPrecedences.end() ? found->second : 0;
}

bool IsNameByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

EKind KindOfType(std::string_view word)
{
    static constexpr std::array<std::string_view, 10> kInts = {"int",  "int8",  "int16",  "int32",  "int64",
                                                               "uint", "uint8", "uint16", "uint32", "uint64"};
    if (std::find(kInts.begin(), kInts.end(), word) != kInts.end())
    {
        return EKind::Int;
    }
    if (word == "float" || word == "double")
    {
        return EKind::Float;
    }
    if (word == "bool")
    {
        return EKind::Bool;
    }
    return EKind::Unknown;
}

bool IsConstant(EKind kind)
{
    return kind == EKind::Int || kind == EKind::Float || kind == EKind::Bool || kind == EKind::String ||
           kind == EKind::Null;
}

bool IsNumber(EKind kind)
{
    return kind == EKind::Int || kind == EKind::Float;
}

// Whether an operand is of a primitive type.
bool IsPrimitive(EKind kind)
{
    return IsNumber(kind) || kind == EKind::Bool || kind == EKind::Primitive ||
           kind == EKind::GlobalVariable || kind == EKind::Member || kind == EKind::Element;
}

// Whether an operand is a reference the library stops on as identity's
// right operand.
bool IsPrimitiveReference(EKind kind)
{
    return kind == EKind::GlobalVariable || kind == EKind::Member || kind == EKind::Element;
}

// The key under which a member's name is kept among the module's names.
std::string MemberKey(std::string_view name)
{
    return "." + std::string(name);
}

// The key under which a registered type whose elements are of a primitive
// type is kept among the names.
std::string IndexableKey(std::string_view type)
{
    return "[]" + std::string(type);
}

bool IsIdentity(std::string_view op)
{
    return op == "is" || op == "!is";
}

const char* Describe(EKind kind)
{
    switch (kind)
    {
    case EKind::Int:
        return "a constant int";
    case EKind::Float:
        return "a constant float";
    case EKind::Bool:
        return "a constant bool";
    case EKind::String:
        return "a constant string";
    default:
        return "null";
    }
}

// Whether the library stops the process on the operator with these
// constant operands.
bool Unfoldable(std::string_view op, EKind left, EKind right)
{
    if (left == EKind::Null && right == EKind::Null)
    {
        return op != "==" && op != "!=" && op != "is" && op != "!is";
    }
    const auto integral = [](EKind kind)
    { return kind == EKind::Int || kind == EKind::Bool || kind == EKind::String; };
    if (op == "&" || op == "|" || op == "^")
    {
        return integral(left) && integral(right) && !(left == EKind::Int && right == EKind::Int) &&
               !(left == EKind::String && right == EKind::String);
    }
    if (op == "<<" || op == ">>" || op == ">>>")
    {
        return (left == EKind::Int && (right == EKind::Bool || right == EKind::String)) ||
               (left == EKind::Bool && right != EKind::Null);
    }
    if (op == "<" || op == ">" || op == "<=" || op == ">=")
    {
        return left == EKind::Bool && right == EKind::Bool;
    }
    return false;
}

// What the library folds the operator's constants into.
EKind Folded(std::string_view op, EKind left, EKind right)
{
    const int precedence = Precedence(op);
    if (precedence >= 1 && precedence <= 7)
    {
        if (left == EKind::Int && right == EKind::Int)
        {
            return EKind::Int;
        }
        if (precedence <= 3 && IsNumber(left) && IsNumber(right))
        {
            return EKind::Float;
        }
        return EKind::Unknown;
    }
    if (precedence == 8)
    {
        return IsNumber(left) && IsNumber(right) ? EKind::Bool : EKind::Unknown;
    }
    if (op == "==" || op == "!=")
    {
        const bool comparable =
            (IsNumber(left) && IsNumber(right)) || (left == EKind::Bool && right == EKind::Bool);
        return comparable ? EKind::Bool : EKind::Unknown;
    }
    if (precedence >= 9 && op != "is" && op != "!is")
    {
        return left == EKind::Bool && right == EKind::Bool ? EKind::Bool : EKind::Unknown;
    }
    return EKind::Unknown;
}

struct SToken
{
    enum class EType
    {
        Word,
        Number,
        String,
        Character,
        Operator,
        Other,
    };
    EType type;
    std::string_view text;
    STextPlace place;
};

// Splits a text into tokens, skipping comments and spaces.
class CTokenizer : private CScriptTextCursor
{
public:
    explicit CTokenizer(std::string_view text) : CScriptTextCursor(text) {}

    std::vector<SToken> Run()
    {
        std::vector<SToken> tokens;
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            const std::size_t start = m_at;
            const STextPlace place = m_place;
            SToken::EType type = SToken::EType::Other;
            if (std::isspace(static_cast<unsigned char>(c)) != 0)
            {
                Advance(1);
                continue;
            }
            if (StartsWith("//"))
            {
                SkipUntil("\n");
                continue;
            }
            if (StartsWith("/*"))
            {
                Advance(2);
                SkipUntil("*/");
                continue;
            }
            if (c == '"' || c == '\'')
            {
                type = c == '"' ? SToken::EType::String : SToken::EType::Character;
                SkipLiteral(c);
            }
            else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                     (c == '.' && m_at + 1 < m_text.size() &&
                      std::isdigit(static_cast<unsigned char>(m_text[m_at + 1]))))
            {
                type = SToken::EType::Number;
                SkipNumber();
            }
            else if (IsNameByte(c))
            {
                type = SToken::EType::Word;
                while (m_at < m_text.size() && IsNameByte(m_text[m_at]))
                {
                    Advance(1);
                }
            }
            else
            {
                std::size_t length = 1;
                for (const std::string_view op : kOperators)
                {
                    const bool word = op == "!is" && m_at + 3 < m_text.size() && IsNameByte(m_text[m_at + 3]);
                    if (StartsWith(op) && !word)
                    {
                        type = SToken::EType::Operator;
                        length = op.size();
                        break;
                    }
                }
                Advance(length);
            }
            tokens.push_back({type, m_text.substr(start, m_at - start), place});
        }
        return tokens;
    }

private:
    // Digits, letters, points and a sign after an exponent.
    void SkipNumber()
    {
        const bool hex = StartsWith("0x") || StartsWith("0X");
        const std::size_t start = m_at;
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            const char before = m_at > start ? m_text[m_at - 1] : '\0';
            const bool sign = (c == '+' || c == '-') && !hex && (before == 'e' || before == 'E');
            if (!IsNameByte(c) && c != '.' && !sign)
            {
                break;
            }
            Advance(1);
        }
    }
};

EKind KindOfNumber(std::string_view number)
{
    if (number.size() > 1 && number[0] == '0' && std::isalpha(static_cast<unsigned char>(number[1])) != 0)
    {
        return EKind::Int;
    }
    const bool real = number.find_first_of(".eEfF") != std::string_view::npos;
    return real ? EKind::Float : EKind::Int;
}

// Words after which a name is used, not declared.
bool IsUsingWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 12> kWords = {
        "return", "not", "and", "or", "xor", "is", "case", "else", "do", "cast", "new", "const"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// Words that are no operand: an expression starts after them.
bool IsStatementWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 10> kWords = {"return", "case",   "else", "do",  "if",
                                                                "while",  "switch", "for",  "new", "const"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// Walks the tokens once: expressions are reduced by precedence inside each
// bracket, names are looked up in the blocks they were declared in.
class CConstantScan
{
public:
    CConstantScan(const std::vector<SToken>& tokens, const ScriptConstantNames& outside,
                  const ScriptConstantNames& registered, bool module)
        : m_tokens(tokens), m_registered(registered), m_module(module)
    {
        m_blocks.emplace_back();
        m_blocks.back().names = outside;
        m_frames.emplace_back();
    }

    std::optional<SNestingFault> Run(ScriptConstantNames* declared)
    {
        for (m_index = 0; m_index < m_tokens.size() && !m_fault; ++m_index)
        {
            Step(m_tokens[m_index]);
        }
        if (!m_fault)
        {
            EndStatement();
        }
        if (declared != nullptr)
        {
            *declared = std::move(m_blocks.front().names);
        }
        return m_fault;
    }

private:
    struct SOperand
    {
        EKind kind;
        bool literalString = false;
        // The name of a global variable or a member.
        std::string_view name = {};
    };

    struct SOperator
    {
        std::string_view text;
        STextPlace place;
        bool unary;
    };

    // One bracket's expression: its operands and pending operators; the
    // kind a conversion such as int8( gives its constant; whether it is a
    // call or holds more than one expression.
    struct SFrame
    {
        char bracket = '\0';
        std::vector<SOperand> operands;
        std::vector<SOperator> operators;
        bool expectOperand = true;
        bool broken = false;
        bool call = false;
        // Whether the bracket indexes a value whose elements are primitive.
        bool indexed = false;
        EKind conversion = EKind::Unknown;
    };

    // A block: the names declared in it; a class body's constants are no
    // constants to the library.
    struct SBlock
    {
        std::unordered_map<std::string, EKind> names;
        bool classBody = false;
        bool enumBody = false;
        bool namespaceBody = false;
    };

    // A "const <primitive> name =" whose initialiser is being read.
    struct SConstDeclaration
    {
        std::string name;
        EKind kind;
        std::size_t frames;
    };

    const SToken* Peek(std::size_t offset) const
    {
        return m_index + offset < m_tokens.size() ? &m_tokens[m_index + offset] : nullptr;
    }

    bool PeekIs(std::size_t offset, std::string_view text) const
    {
        const SToken* token = Peek(offset);
        return token != nullptr && token->text == text;
    }

    void Step(const SToken& token)
    {
        if (token.type != SToken::EType::Word)
        {
            m_memberNext = false;
        }
        switch (token.type)
        {
        case SToken::EType::Number:
            Operand({KindOfNumber(token.text)});
            return;
        case SToken::EType::Character:
            Operand({EKind::Int});
            return;
        case SToken::EType::String:
            Operand({EKind::String, true});
            return;
        case SToken::EType::Word:
            Word(token);
            return;
        case SToken::EType::Operator:
            Operator(token);
            return;
        case SToken::EType::Other:
            Other(token);
            return;
        }
    }

    void Word(const SToken& token)
    {
        const std::string_view word = token.text;
        if (m_memberNext)
        {
            // A member of the operand before: known by its name when it is
            // no method.
            m_memberNext = false;
            const EKind member = PeekIs(1, "(") ? EKind::Unknown : Find(MemberKey(word));
            if (member == EKind::Member || member == EKind::Indexable)
            {
                Frame().operands.back() = {member, false, word};
            }
            return;
        }
        if (word == "true" || word == "false")
        {
            Operand({EKind::Bool});
            return;
        }
        if (word == "null")
        {
            Operand({EKind::Null});
            return;
        }
        if (word == "not")
        {
            Unary(token);
            return;
        }
        if (word == "and" || word == "or" || word == "xor" || word == "is")
        {
            Binary(token);
            return;
        }
        if (word == "class" || word == "interface" || word == "mixin" || word == "enum")
        {
            m_nextBlockClass = word != "enum";
            m_nextBlockEnum = word == "enum";
        }
        m_nextBlockNamespace = m_nextBlockNamespace || word == "namespace";
        const EKind type = KindOfType(word);
        if (word == "const" && m_frames.size() == 1 && Peek(1) != nullptr &&
            KindOfType(Peek(1)->text) != EKind::Unknown && Peek(2) != nullptr &&
            Peek(2)->type == SToken::EType::Word && PeekIs(3, "="))
        {
            m_const =
                SConstDeclaration{std::string(Peek(2)->text), KindOfType(Peek(1)->text), m_frames.size()};
        }
        if (IsStatementWord(word))
        {
            Break();
            return;
        }
        if (type != EKind::Unknown && PeekIs(1, "("))
        {
            // A conversion: its bracket follows.
            Operand({EKind::Unknown});
            m_conversion = type;
            return;
        }
        const SToken* before = m_index > 0 ? &m_tokens[m_index - 1] : nullptr;
        const bool declared =
            before != nullptr && !PeekIs(1, "::") &&
            (EndsType(m_index - 1) || (before->text == "@" && m_index > 1 && EndsType(m_index - 2)));
        if (declared)
        {
            Declare(std::string(word), before->text == "enum" ? EKind::EnumType : DeclaredKind());
        }
        if (m_blocks.back().enumBody && m_frames.size() == 1 && before != nullptr &&
            (before->text == "{" || before->text == ","))
        {
            // An enum value: an int constant where the enum is declared.
            m_blocks[m_blocks.size() - 2].names[std::string(word)] = EKind::Int;
            Frame().broken = true;
            return;
        }
        const EKind kind = LookUp(word);
        const bool named = kind == EKind::GlobalVariable || kind == EKind::Member;
        Operand({kind, false, named ? word : std::string_view()});
    }

    bool IsPrimitiveType(std::string_view word) const
    {
        return KindOfType(word) != EKind::Unknown || Find(word) == EKind::EnumType;
    }

    // Whether the token can end the type of a declaration: a type's name,
    // the empty brackets of an array, or the end of a template's arguments.
    bool EndsType(std::size_t at) const
    {
        const SToken& token = m_tokens[at];
        if (token.type == SToken::EType::Word)
        {
            return !IsUsingWord(token.text) && token.text != "true" && token.text != "false" &&
                   token.text != "null";
        }
        if (token.text == "]")
        {
            return at > 0 && m_tokens[at - 1].text == "[";
        }
        return ClosesTemplate(at);
    }

    // Whether the tokens up to this one are a template type "name<...>".
    bool ClosesTemplate(std::size_t end) const
    {
        constexpr std::size_t kLongest = 64;
        int depth = 0;
        for (std::size_t at = end + 1; at-- > 0 && end - at < kLongest;)
        {
            const SToken& token = m_tokens[at];
            if (token.text == ">" || token.text == ">>" || token.text == ">>>")
            {
                depth += static_cast<int>(token.text.size());
            }
            else if (token.text == "<")
            {
                if (--depth == 0)
                {
                    return at > 0 && m_tokens[at - 1].type == SToken::EType::Word;
                }
            }
            else if (token.type != SToken::EType::Word && token.text != "@" && token.text != "[" &&
                     token.text != "]" && token.text != "," && token.text != "::")
            {
                return false;
            }
        }
        return false;
    }

    // What a value of the type that ends at this token is: of a primitive
    // type, one whose elements are (an array of a primitive type, a
    // registered type whose index operator gives one), or unknown.
    EKind KindOfTypeEndingAt(std::size_t end) const
    {
        const std::string_view last = m_tokens[end].text;
        if (IsPrimitiveType(last))
        {
            return EKind::Primitive;
        }
        if (m_tokens[end].type == SToken::EType::Word)
        {
            return Find(IndexableKey(last)) == EKind::Indexable ? EKind::Indexable : EKind::Unknown;
        }
        const auto primitiveAt = [this](std::size_t at) { return IsPrimitiveType(m_tokens[at].text); };
        const bool array = last == "]" && end >= 2 && m_tokens[end - 1].text == "[" && primitiveAt(end - 2);
        const bool arrayTemplate = last == ">" && end >= 3 && primitiveAt(end - 1) &&
                                   m_tokens[end - 2].text == "<" && m_tokens[end - 3].text == "array";
        return array || arrayTemplate ? EKind::Indexable : EKind::Unknown;
    }

    // What the name declared at this token is: a variable of a primitive
    // type (a global one at a module's top level or in its namespaces, a
    // member in a class body), one whose elements are, or unknown.
    EKind DeclaredKind()
    {
        const std::size_t at = m_index;
        const bool reference = at >= 3 && m_tokens[at - 2].text == "&" &&
                               (m_tokens[at - 1].text == "in" || m_tokens[at - 1].text == "out" ||
                                m_tokens[at - 1].text == "inout");
        std::size_t end = at - (reference ? 3 : 1);
        if (m_tokens[end].text == "@" && end > 0)
        {
            // A handle of the type.
            --end;
        }
        const EKind type = PeekIs(1, "(") ? EKind::Unknown : KindOfTypeEndingAt(end);
        if (type == EKind::Unknown)
        {
            return EKind::Unknown;
        }
        const bool global = m_module && m_frames.size() == 1 &&
                            std::all_of(m_blocks.begin() + 1, m_blocks.end(),
                                        [](const SBlock& block) { return block.namespaceBody; });
        EKind kind = type;
        if (type == EKind::Primitive)
        {
            kind = InClassBody() ? EKind::Member : global ? EKind::GlobalVariable : EKind::Primitive;
        }
        if (m_frames.size() == 1)
        {
            m_variables = kind;
        }
        return kind;
    }

    // A qualified name "a::b" takes the kind of b.
    EKind LookUp(std::string_view word)
    {
        if (PeekIs(1, "::"))
        {
            return EKind::Unknown;
        }
        return Find(word);
    }

    EKind Find(std::string_view word) const
    {
        const std::string name(word);
        if (const auto found = m_pending.find(name); found != m_pending.end())
        {
            return found->second;
        }
        for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block)
        {
            if (const auto found = block->names.find(name); found != block->names.end())
            {
                return found->second;
            }
        }
        const auto found = m_registered.find(name);
        return found != m_registered.end() ? found->second : EKind::Unknown;
    }

    bool InClassBody() const { return m_frames.size() == 1 && m_blocks.back().classBody; }

    // A name declared otherwise than as a constant hides one outside. A
    // class's member is also kept by its name among the module's, as a
    // member of a primitive type only while no class declares one so named
    // otherwise (a method or a member of another type).
    void Declare(const std::string& name, EKind kind)
    {
        if (InClassBody())
        {
            AddMemberName(m_blocks.front().names, name, kind);
        }
        if (m_frames.size() > 1)
        {
            m_pending[name] = kind;
        }
        else
        {
            m_blocks.back().names[name] = kind;
        }
    }

    void Operator(const SToken& token)
    {
        const std::string_view op = token.text;
        if (op == "::")
        {
            // Joins a qualified name: the previous part is no operand.
            if (!Frame().expectOperand && !Frame().operands.empty())
            {
                Frame().operands.pop_back();
                Frame().expectOperand = true;
            }
            return;
        }
        if ((op == "++" || op == "--") && !Frame().expectOperand)
        {
            // A postfix operator on the operand before.
            SOperand& operand = Frame().operands.back();
            if (operand.kind == EKind::Null)
            {
                Fail(token.place, "Operator '" + std::string(op) + "' on null");
            }
            operand = {IsPrimitive(operand.kind) ? EKind::Primitive : EKind::Unknown};
            return;
        }
        if (Frame().expectOperand &&
            (op == "-" || op == "+" || op == "!" || op == "~" || op == "++" || op == "--"))
        {
            Unary(token);
            return;
        }
        if (Precedence(op) > 0)
        {
            Binary(token);
            return;
        }
        if (op == "=" && m_const && m_frames.size() == m_const->frames &&
            m_tokens[m_index - 1].text == m_const->name)
        {
            // The constant's initialiser starts.
            Frame() = SFrame();
            return;
        }
        // Assignments, conditions and anything else end the expression.
        Break();
    }

    void Other(const SToken& token)
    {
        const char c = token.text[0];
        if (c == '(' || c == '[')
        {
            const bool after = !Frame().expectOperand;
            SFrame frame;
            frame.bracket = c;
            frame.call = after || c == '[';
            frame.indexed = after && c == '[' && Frame().operands.back().kind == EKind::Indexable;
            frame.conversion = m_conversion;
            m_conversion = EKind::Unknown;
            if (after)
            {
                // The callee, or a conversion's type, is replaced on close.
                Frame().operands.pop_back();
                Frame().expectOperand = true;
            }
            m_frames.push_back(std::move(frame));
            return;
        }
        if (c == ')' || c == ']')
        {
            Close();
            return;
        }
        if (c == '@' && Frame().expectOperand)
        {
            // The handle of the operand that follows.
            return;
        }
        if (c == '.' && !Frame().expectOperand)
        {
            Frame().operands.back() = {EKind::Unknown};
            ApplyUnary();
            m_memberNext = true;
            return;
        }
        if (c == '{')
        {
            ReduceAll();
            m_frames.clear();
            m_frames.emplace_back();
            SBlock block;
            block.names = std::move(m_pending);
            block.classBody = m_nextBlockClass;
            block.enumBody = m_nextBlockEnum;
            block.namespaceBody = m_nextBlockNamespace;
            m_pending.clear();
            m_nextBlockClass = m_nextBlockEnum = m_nextBlockNamespace = false;
            m_blocks.push_back(std::move(block));
            m_const.reset();
            m_variables.reset();
            return;
        }
        if (c == '}')
        {
            EndStatement();
            if (m_blocks.size() > 1)
            {
                // A namespace's names are taken by their last part.
                SBlock closed = std::move(m_blocks.back());
                m_blocks.pop_back();
                if (closed.namespaceBody)
                {
                    m_blocks.back().names.merge(closed.names);
                }
            }
            return;
        }
        if (c == ';' && m_frames.size() > 1)
        {
            // The clauses of a for.
            Break();
            return;
        }
        if (c == ';')
        {
            EndStatement();
            m_pending.clear();
            m_nextBlockClass = m_nextBlockEnum = m_nextBlockNamespace = false;
            return;
        }
        if (c == ',')
        {
            const std::optional<SConstDeclaration> declaration = m_const;
            if (m_variables && m_frames.size() == 1 && Peek(1) != nullptr &&
                Peek(1)->type == SToken::EType::Word && (PeekIs(2, "=") || PeekIs(2, ";") || PeekIs(2, ",")))
            {
                // The next variable of the same declaration.
                Declare(std::string(Peek(1)->text), *m_variables);
            }
            if (m_frames.size() == 1)
            {
                EndDeclaration();
            }
            Break();
            if (declaration && m_frames.size() == 1 && Peek(1) != nullptr &&
                Peek(1)->type == SToken::EType::Word && PeekIs(2, "="))
            {
                // The next constant of the same declaration.
                m_const = SConstDeclaration{std::string(Peek(1)->text), declaration->kind, 1};
            }
            return;
        }
        Break();
    }

    void EndStatement()
    {
        if (m_frames.size() == 1)
        {
            EndDeclaration();
        }
        ReduceAll();
        m_frames.clear();
        m_frames.emplace_back();
        m_const.reset();
        m_variables.reset();
    }

    // A constant's initialiser has ended: the name is a constant of its
    // type when the initialiser folds.
    void EndDeclaration()
    {
        if (!m_const || m_frames.size() != m_const->frames)
        {
            return;
        }
        const EKind value = Reduce();
        const EKind variable = m_blocks.back().names[m_const->name];
        m_blocks.back().names[m_const->name] =
            IsConstant(value) && !m_blocks.back().classBody ? m_const->kind : variable;
        m_const.reset();
    }

    SFrame& Frame() { return m_frames.back(); }

    void Fail(const STextPlace& place, const std::string& what)
    {
        if (!m_fault)
        {
            m_fault = SNestingFault{place, what};
        }
    }

    void Operand(SOperand operand)
    {
        SFrame& frame = Frame();
        if (!frame.expectOperand)
        {
            // Adjacent string literals form one; else a new expression.
            if (operand.literalString && frame.operands.back().literalString)
            {
                return;
            }
            Break();
        }
        frame.operands.push_back(operand);
        frame.expectOperand = false;
        ApplyUnary();
    }

    void Unary(const SToken& token)
    {
        Frame().operators.push_back({token.text, token.place, true});
        Frame().expectOperand = true;
    }

    void Binary(const SToken& token)
    {
        SFrame& frame = Frame();
        if (frame.expectOperand)
        {
            Break();
            return;
        }
        const int precedence = Precedence(token.text);
        while (!frame.operators.empty())
        {
            const SOperator& top = frame.operators.back();
            const int topPrecedence = Precedence(top.text);
            if (topPrecedence < precedence || (topPrecedence == precedence && token.text != "**"))
            {
                ApplyTop();
                if (m_fault)
                {
                    return;
                }
                continue;
            }
            break;
        }
        frame.operators.push_back({token.text, token.place, false});
        frame.expectOperand = true;
    }

    // Applies the unary operators waiting for the operand just read.
    void ApplyUnary()
    {
        SFrame& frame = Frame();
        while (!frame.operators.empty() && frame.operators.back().unary && !m_fault)
        {
            ApplyTop();
        }
    }

    void ApplyTop() { ApplyTop(Frame()); }

    void ApplyTop(SFrame& frame)
    {
        const SOperator op = frame.operators.back();
        frame.operators.pop_back();
        if (op.unary)
        {
            SOperand& operand = frame.operands.back();
            const EKind kind = operand.kind;
            if (kind == EKind::Null &&
                (op.text == "-" || op.text == "~" || op.text == "++" || op.text == "--"))
            {
                Fail(op.place, "Operator '" + std::string(op.text) + "' on null");
            }
            const bool sign = op.text == "-" || op.text == "+";
            EKind result = EKind::Unknown;
            if ((sign && IsNumber(kind)) || (op.text == "~" && kind == EKind::Int))
            {
                result = kind;
            }
            else if ((op.text == "!" || op.text == "not") && kind == EKind::Bool)
            {
                result = EKind::Bool;
            }
            else if (op.text == "!" || op.text == "not" || IsPrimitive(kind))
            {
                result = EKind::Primitive;
            }
            operand = {result};
            return;
        }
        const SOperand right = frame.operands.back();
        frame.operands.pop_back();
        SOperand& left = frame.operands.back();
        if (IsConstant(left.kind) && IsConstant(right.kind) && Unfoldable(op.text, left.kind, right.kind))
        {
            Fail(op.place, "Operator '" + std::string(op.text) + "' on " + Describe(left.kind) + " and " +
                               Describe(right.kind));
        }
        const auto constantPrimitive = [](EKind kind) { return IsNumber(kind) || kind == EKind::Bool; };
        if (IsIdentity(op.text) && (constantPrimitive(left.kind) || constantPrimitive(right.kind)))
        {
            // Identity of a primitive: the library stops on some; any with a
            // constant is refused.
            Fail(op.place, "Operator '" + std::string(op.text) + "' on " +
                               Describe(constantPrimitive(left.kind) ? left.kind : right.kind));
        }
        if (IsIdentity(op.text) && (IsPrimitive(left.kind) || IsPrimitiveReference(right.kind)))
        {
            // The library stops on identity with a global variable, a member
            // or an element of a primitive type on the right, and on a
            // primitive on the left with a reference on the right.
            std::string what = "a value of a primitive type";
            if (right.kind == EKind::GlobalVariable)
            {
                what = "the global variable '" + std::string(right.name) + "'";
            }
            else if (right.kind == EKind::Member)
            {
                what = "the member '" + std::string(right.name) + "'";
            }
            else if (right.kind == EKind::Element)
            {
                what = "an element of a primitive type";
            }
            Fail(op.place, "Operator '" + std::string(op.text) + "' on " + what);
        }
        left = {Combined(op.text, left.kind, right.kind)};
    }

    // The kind of a binary operator's result.
    static EKind Combined(std::string_view op, EKind left, EKind right)
    {
        if (IsConstant(left) && IsConstant(right))
        {
            return Folded(op, left, right);
        }
        const int precedence = Precedence(op);
        const bool arithmetic = precedence >= 1 && precedence <= 7;
        return !arithmetic || (IsPrimitive(left) && IsPrimitive(right)) ? EKind::Primitive : EKind::Unknown;
    }

    // Reduces the bracket's expression; its kind, or unknown when it is
    // not one complete expression.
    EKind Reduce() { return Reduce(Frame()); }

    EKind Reduce(SFrame& frame)
    {
        if (frame.expectOperand)
        {
            frame.operators.clear();
            return EKind::Unknown;
        }
        while (!frame.operators.empty() && !m_fault)
        {
            ApplyTop(frame);
        }
        return frame.broken || frame.operands.size() != 1 ? EKind::Unknown : frame.operands.back().kind;
    }

    void ReduceAll()
    {
        for (std::size_t frame = m_frames.size(); frame > 0 && !m_fault; --frame)
        {
            Reduce(m_frames[frame - 1]);
        }
    }

    // Ends the expression of the bracket: what follows starts another.
    void Break()
    {
        Reduce();
        SFrame& frame = Frame();
        frame.operands.clear();
        frame.operators.clear();
        frame.expectOperand = true;
        frame.broken = true;
    }

    void Close()
    {
        if (m_frames.size() == 1)
        {
            Break();
            return;
        }
        EKind kind = Reduce();
        const SFrame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.conversion != EKind::Unknown)
        {
            kind = IsNumber(kind) ? frame.conversion : EKind::Primitive;
        }
        else if (frame.indexed)
        {
            kind = EKind::Element;
        }
        else if (frame.call)
        {
            kind = EKind::Unknown;
        }
        Frame().expectOperand = true;
        Operand({kind});
    }

    const std::vector<SToken>& m_tokens;
    const ScriptConstantNames& m_registered;
    // Whether the text is a module section, whose top level declares globals.
    bool m_module;
    std::size_t m_index = 0;
    std::vector<SFrame> m_frames;
    std::vector<SBlock> m_blocks;
    // Names declared in brackets (parameters, a for's variables): they
    // belong to the block that follows, or end with the statement.
    std::unordered_map<std::string, EKind> m_pending;
    std::optional<SConstDeclaration> m_const;
    // The kind of the variables the statement declares.
    std::optional<EKind> m_variables;
    EKind m_conversion = EKind::Unknown;
    bool m_memberNext = false;
    bool m_nextBlockClass = false;
    bool m_nextBlockEnum = false;
    bool m_nextBlockNamespace = false;
    std::optional<SNestingFault> m_fault;
};
} // namespace
} // namespace ConstantOperators

void AddMemberName(ScriptConstantNames& names, std::string_view name, EConstantKind kind)
{
    const bool known = kind == EConstantKind::Member || kind == EConstantKind::Indexable;
    const auto [member, added] =
        names.try_emplace(ConstantOperators::MemberKey(name), known ? kind : EConstantKind::Unknown);
    if (!added && member->second != kind)
    {
        member->second = EConstantKind::Unknown;
    }
}

void AddIndexableType(ScriptConstantNames& names, std::string_view type)
{
    names[ConstantOperators::IndexableKey(type)] = EConstantKind::Indexable;
}

std::optional<SNestingFault> FindUnfoldableConstantOperator(std::string_view text,
                                                            const ScriptConstantNames& outside,
                                                            const ScriptConstantNames& registered,
                                                            ScriptConstantNames* declared)
{
    using namespace ConstantOperators;
    // A module's constants may be declared after their use: each pass knows
    // those of the passes before.
    constexpr int kPasses = 4;
    const std::vector<SToken> tokens = CTokenizer(text).Run();
    ScriptConstantNames known = outside;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        ScriptConstantNames found;
        if (std::optional<SNestingFault> fault =
                CConstantScan(tokens, known, registered, declared != nullptr).Run(&found))
        {
            return fault;
        }
        const bool settled = found == known;
        known = std::move(found);
        if (settled)
        {
            break;
        }
    }
    if (declared != nullptr)
    {
        *declared = std::move(known);
    }
    return std::nullopt;
}
} // namespace Orvik::AngelScriptEngine
