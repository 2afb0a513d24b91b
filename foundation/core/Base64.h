#pragma once

#include <cstddef>

namespace Orvik::Core
{
// Decoding of Base64 text (alphabet A-Z, a-z, 0-9, "+", "/", pad "=").
// Text is read in groups of four characters; a group whose fourth character is
// "=" gives two bytes, one whose third and fourth characters are "=" gives one,
// in every group and not only in the last. Text whose length is not a multiple
// of 4 or that holds any other character is rejected.

// The number of bytes that length characters of text decode to: 0 for null
// text or a length that is 0 or not a multiple of 4. The characters are not
// checked here.
std::size_t Base64DecodedLength(const char* text, std::size_t length);

// Whether length characters of text can be decoded; their decoded length
// goes to decodedLength (0 when they cannot).
bool Base64Validate(const char* text, std::size_t length, std::size_t& decodedLength);

// Decodes the zero-terminated text into a new array that the caller frees with
// delete[]; its length goes to decodedLength when that is not null. Empty text
// gives an empty, non-null array. Rejected text gives null and a length of 0.
unsigned char* Base64Decode(const char* text, std::size_t* decodedLength);

// Decodes the zero-terminated text into buffer, which holds at least
// Base64DecodedLength bytes, and returns that length; 0 for rejected text,
// which leaves the buffer untouched.
std::size_t Base64DecodeInto(unsigned char* buffer, const char* text);
// The same over the first length characters of text.
std::size_t Base64DecodeInto(unsigned char* buffer, const char* text, std::size_t length);
} // namespace Orvik::Core
