/*
 * Changes the case of UTF-8 text and shortens text to a number of bytes. Case mapping decodes one
 * code point at a time and encodes what the map returns. Shortening first works out how many bytes
 * must go beyond the spaces; if none, it removes just enough spaces, otherwise it drops letters
 * word by word against a shared budget and cuts off what the budget still asks for.
 */
#include "graphics/TextTransforms.h"

#include "graphics/Utf8Boundary.h"

#include "foundation/core/UTF8CodePoint.h"

#include <cstring>
#include <cwctype>
#include <limits>
#include <locale.h>
#include <vector>
#include <wctype.h>

namespace Orvik::Graphics
{
namespace
{
// Made once, on the first call, and kept for the life of the process. Without C.UTF-8 the plain C
// locale takes its place.
locale_t CaseLocale()
{
    static const locale_t locale = []
    {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return made != static_cast<locale_t>(nullptr) ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

template <class Map> std::string MapCase(const char* text, Map map)
{
    std::string out;
    if (text == nullptr)
    {
        return out;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t left = std::strlen(text);
    out.reserve(left);
    while (left > 0)
    {
        char32_t codePoint = 0;
        const std::size_t length = Core::DecodeUTF8CodePoint(bytes, left, codePoint);
        if (length == 0)
        {
            // An invalid byte is copied alone and decoding starts again at the next one, so the
            // loop always moves on.
            out += static_cast<char>(*bytes);
            ++bytes;
            --left;
            continue;
        }
        const auto mapped = static_cast<char32_t>(map(static_cast<wint_t>(codePoint), CaseLocale()));
        // A result beyond the last code point cannot be encoded, so the original is kept.
        Core::AppendUTF8CodePoint(mapped <= 0x10FFFF ? mapped : codePoint, out);
        bytes += length;
        left -= length;
    }
    return out;
}

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsDroppablePunctuation(char c)
{
    const bool punctuation =
        (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
    return punctuation && c != '(' && c != ')';
}

bool IsVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

// Drops spaces from the left until the text has lost length - max bytes.
std::string RemoveSpaces(const std::string& text, int maxLength)
{
    // The number of spaces to lose; it is at most the number there are, as AbbreviateText calls
    // this only then. "a b c" with a maximum of 4 loses one and becomes "ab c".
    int n = static_cast<int>(text.size()) - maxLength;
    std::string result;
    std::size_t start = 0;
    bool first = true;
    while (true)
    {
        const std::size_t space = text.find(' ', start);
        const std::string piece =
            text.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (!first)
        {
            if (n > 0)
            {
                --n;
            }
            else
            {
                result += ' ';
            }
        }
        result += piece;
        first = false;
        if (space == std::string::npos)
        {
            break;
        }
        start = space + 1;
    }
    return result;
}
int CountSpaces(const std::string& text)
{
    int spaces = 0;
    for (const char c : text)
    {
        spaces += c == ' ' ? 1 : 0;
    }
    return spaces;
}

// Joins the words of the source without their spaces, dropping up to budget
// bytes (punctuation when asked, vowels, doubled letters, lower-case
// letters, from the ends of the words); the budget keeps what is left.
std::string DropLetters(const std::string& source, int& budget, bool dropPunctuation)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= source.size())
    {
        std::size_t space = source.find(' ', start);
        if (space == std::string::npos)
        {
            space = source.size();
        }
        // Leading, trailing and repeated spaces give no empty words.
        if (space > start)
        {
            words.push_back(source.substr(start, space - start));
        }
        start = space + 1;
    }
    const auto droppable = [dropPunctuation](char c)
    { return IsLower(c) || (dropPunctuation && IsDroppablePunctuation(c)); };
    // One pass over the words, from each word's last byte down to the
    // lowest index given; remove decides, with the word and the index.
    const auto pass = [&words, &budget](std::size_t lowest, const auto& remove)
    {
        for (std::string& word : words)
        {
            // The test comes before the decrement, so the body sees the last index first and
            // lowest last, without wrapping at 0. Erasing moves only bytes already visited.
            for (std::size_t i = word.size(); i-- > lowest && budget > 0;)
            {
                if (remove(word, i))
                {
                    word.erase(i, 1);
                    --budget;
                }
            }
            if (budget == 0)
            {
                return;
            }
        }
    };
    if (dropPunctuation)
    {
        // Starts at index 0, so even a leading mark goes and a word may end up empty.
        pass(0, [](const std::string& word, std::size_t i) { return IsDroppablePunctuation(word[i]); });
    }
    pass(1, [](const std::string& word, std::size_t i) { return IsVowel(word[i]); });
    // The lowest index of 1 keeps the first letter and makes the byte before i exist.
    pass(1, [&droppable](const std::string& word, std::size_t i)
         { return word[i] == word[i - 1] && droppable(word[i]); });
    for (std::string& word : words)
    {
        if (budget == 0)
        {
            break;
        }
        // A word of punctuation alone is gone already.
        if (word.empty())
        {
            continue;
        }
        // Runs from the last byte but one down to index 1; the last byte goes only after these.
        // With enough budget "level" is "lvl" after the vowels, then "ll", then "l".
        for (std::size_t i = word.size() - 1; i-- > 1 && budget > 0;)
        {
            if (droppable(word[i]))
            {
                word.erase(i, 1);
                --budget;
            }
        }
        if (budget > 0 && word.size() >= 2 && droppable(word.back()))
        {
            word.pop_back();
            --budget;
        }
    }
    std::string result;
    for (const std::string& word : words)
    {
        result += word;
    }
    return result;
}
} // namespace

std::string ToLowerUTF8(const char* text)
{
    return MapCase(text, towlower_l);
}

std::string ToUpperUTF8(const char* text)
{
    return MapCase(text, towupper_l);
}

std::string AbbreviateText(const char* text, int maxLength, bool dropPunctuation)
{
    const std::string source = text != nullptr ? text : "";
    const int length = static_cast<int>(source.size());
    if (length < maxLength)
    {
        return source;
    }
    // The bytes to drop once all spaces are gone. "Output level" cut to 6 gives 12 - 6 - 1 = 5:
    // four vowels and the p go, leaving "Ottlvl".
    int budget = length - maxLength - CountSpaces(source);
    if (budget <= 0)
    {
        return RemoveSpaces(source, maxLength);
    }
    std::string result = DropLetters(source, budget, dropPunctuation);
    if (budget > 0)
    {
        // What remains of the budget is exactly the excess over maxLength, so the cut falls at
        // maxLength, or at 0 when that is negative. Moving back to a code-point boundary can leave
        // the text a little shorter.
        const std::size_t cut = result.size() > static_cast<std::size_t>(budget) ? result.size() - budget : 0;
        result.resize(CodePointBoundary(result.c_str(), cut));
    }
    return result;
}

std::string AbbreviationSkeleton(const char* text, bool dropPunctuation)
{
    // A budget this large does not run out, so every byte that may go is dropped: "Output level"
    // becomes "Ol".
    int budget = std::numeric_limits<int>::max();
    return DropLetters(text != nullptr ? text : "", budget, dropPunctuation);
}
} // namespace Orvik::Graphics
