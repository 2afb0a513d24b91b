#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wl::detail
{
// The length (1 to 4) of the strict UTF-8 sequence at text[at], with its code
// point in code; 0 when the bytes there are not one (a bad lead or
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF,
// or the text ending inside it).
std::size_t DecodeUtf8At(std::string_view text, std::size_t at, char32_t& code);

// The code points of UTF-8 text; a malformed sequence (bad lead or
// continuation bytes, overlong forms, surrogates, values above U+10FFFF)
// gives one U+FFFD and decoding goes on after its first byte.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(char32_t codePoint);
} // namespace wl::detail
