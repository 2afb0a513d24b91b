/*
 * Checks names and element keys as plain text. Identifiers pass a character test and then a
 * keyword lookup, while element keys pass a shape test before their digits are read, with -1 for
 * each kind of rejection.
 */
#include "scripting/app/ScriptNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Orvik::AppEngineAngelScript
{
namespace
{
// Reserved words, and the context words that name something in expressions.
constexpr std::array<std::string_view, 60> kKeywords = {
    "and",      "auto",      "bool",     "break",  "case",      "cast",     "catch",     "class", "const",
    "continue", "default",   "do",       "double", "else",      "enum",     "false",     "float", "for",
    "funcdef",  "if",        "import",   "in",     "inout",     "int",      "interface", "int8",  "int16",
    "int32",    "int64",     "is",       "mixin",  "namespace", "not",      "null",      "or",    "out",
    "private",  "protected", "return",   "switch", "true",      "try",      "typedef",   "uint",  "uint8",
    "uint16",   "uint32",    "uint64",   "void",   "while",     "xor",      "this",      "super", "function",
    "shared",   "external",  "abstract", "final",  "override",  "explicit",
};

// Explicit ASCII ranges keep the answer independent of the locale, and bytes of non-ASCII
// characters are rejected.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

bool IsScriptIdentifier(const std::string& text)
{
    if (text.empty() || !IsLetter(text[0]) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c); }))
    {
        return false;
    }
    // The comparison is exact and case-sensitive: "class" is refused, but "Class" passes.
    return std::find(kKeywords.begin(), kKeywords.end(), text) == kKeywords.end();
}

long ParseScriptElementIndex(const std::string& key)
{
    // Sizes 3 to 6 leave one to four digits between the brackets, so "[]" and "[12345]" stop here
    // and the sum below cannot overflow.
    if (key.size() < 3 || key.size() > 6 || key.front() != '[' || key.back() != ']')
    {
        return -1;
    }
    long index = 0;
    for (std::size_t i = 1; i + 1 < key.size(); ++i)
    {
        if (!IsDigit(key[i]))
        {
            return -1;
        }
        index = index * 10 + (key[i] - '0');
    }
    // "[4095]" gives 4095 and "[4096]" gives -1. Leading zeros are accepted, so "[7]" and "[007]"
    // both give 7.
    return index < kMaxScriptElementIndex ? index : -1;
}
} // namespace Orvik::AppEngineAngelScript
