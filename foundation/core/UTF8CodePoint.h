#pragma once

#include <cstddef>
#include <string>

namespace Orvik::Core
{
// The length (1 to 4) of the strict UTF-8 sequence at text, with its code
// point in code; 0 when the bytes there are not one (a bad lead or
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF,
// or fewer than the sequence's bytes left). A zero-terminated text may pass
// the largest size as left: the zero is never a continuation byte.
std::size_t DecodeUTF8CodePoint(const unsigned char* text, std::size_t left, char32_t& code);

// Appends the code point (at most U+10FFFF) in UTF-8.
void AppendUTF8CodePoint(char32_t code, std::string& out);
} // namespace Orvik::Core
