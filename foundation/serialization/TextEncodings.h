#pragma once

#include <cstddef>

// Text encodings used when values are stored as text. Each function returns a
// new zero-terminated text that the caller frees with array delete.
namespace Orvik::Serialization
{
// Standard Base64: alphabet A-Z, a-z, 0-9, "+", "/", groups of three bytes to
// four characters, "=" padding, no line breaks. No bytes (or null bytes) give
// an empty text.
char* EncodeBase64(const void* bytes, std::size_t count);

// Base64 whose output is a valid XML name character run: "." and "_" stand
// for "+" and "/", and there is no padding (a last group of one byte gives two
// characters, of two bytes three). The text is usable as an element name when
// it begins with a letter, as it does for every encoded text that begins with
// a letter-rich prefix such as "content".
char* EncodeBase64Name(const void* bytes, std::size_t count);

// Escapes a text for XML content or attribute values: "<", ">", the double
// quote, the apostrophe and "&" become entity references, and every byte from
// 1 to 31 becomes a character reference "&#xHH;" with two upper-case digits.
// A character reference already in the text ("&#x", one or more hexadecimal
// digits, ";") is copied unchanged. Other bytes, UTF-8 included, are copied.
// A null text gives an empty text.
char* EscapeXmlText(const char* text);
} // namespace Orvik::Serialization
