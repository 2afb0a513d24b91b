#pragma once

#include <string>

namespace wl::detail
{
// The code points of UTF-8 text; a malformed sequence (bad lead or
// continuation bytes, overlong forms, surrogates, values above U+10FFFF)
// gives one U+FFFD and decoding goes on after its first byte.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(char32_t codePoint);
} // namespace wl::detail
