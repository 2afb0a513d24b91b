#pragma once

#include <string>

namespace Orvik::Graphics
{
// The text with every code point mapped to lower or upper case (simple
// one-to-one mappings, the same in every locale); bytes that are not valid
// UTF-8 stay as they are.
std::string ToLowerUTF8(const char* text);
std::string ToUpperUTF8(const char* text);

// Shortens the text to at most maxLength bytes: spaces go first, then
// (when dropPunctuation) punctuation other than parentheses, lower-case
// vowels, doubled letters and lower-case letters, from the ends of the
// words; the first letter of each word stays. A text shorter than
// maxLength is returned unchanged; a final cut never splits a code point.
std::string AbbreviateText(const char* text, int maxLength, bool dropPunctuation);
// What AbbreviateText leaves of the text before its final cut once it has
// dropped every byte it may: for every maxLength up to this length the
// abbreviation is this text cut at maxLength (at a code-point boundary).
std::string AbbreviationSkeleton(const char* text, bool dropPunctuation);
} // namespace Orvik::Graphics
