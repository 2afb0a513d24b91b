#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The data of the predefined formats and their forms between programs:
// CF_UNICODETEXT (UTF-16LE with a terminating zero) and UTF-8 text, CF_HDROP
// (a 20-byte DROPFILES header, then UTF-16 paths each ending in a zero and a
// zero that ends the list) and text/uri-list (local file:// URIs,
// percent-coded, CRLF). Writers produce only well-formed data within the
// limits of ClipboardTypes.h; readers take data from outside, check every
// offset, terminator and size, and fail (false, output untouched) on
// anything malformed.
namespace wl
{
using Bytes = std::vector<BYTE>;

// The size of the DROPFILES header that starts a CF_HDROP block.
constexpr std::size_t kDropFilesHeaderSize = 20;

// UTF-8 to UTF-16 and back; invalid sequences and unpaired surrogates
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The CF_UNICODETEXT block of a UTF-8 text; false above the size limit.
bool MakeUnicodeText(std::string_view utf8, Bytes& block);
// The text of a CF_UNICODETEXT block up to its first zero (or its end);
// false for an odd size.
bool ReadUnicodeText(const void* data, std::size_t size, std::string& utf8);

// The CF_HDROP block of absolute paths (UTF-8); false for no paths, an
// empty or relative path, or more than the limits allow.
bool MakeFileDrop(const std::vector<std::string>& paths, Bytes& block);
// The paths of a CF_HDROP block (wide or 8-bit); false when the header or
// the list is malformed, unterminated, empty or beyond the limits.
bool ReadFileDrop(const void* data, std::size_t size, std::vector<std::string>& paths);

// A text/uri-list of absolute paths; false as for MakeFileDrop.
bool MakeUriList(const std::vector<std::string>& paths, std::string& list);
// The local paths of a text/uri-list (comments and other schemes or hosts
// skipped); false when no local path is left, a URI is malformed, a path is
// not UTF-8 or the limits are exceeded.
bool ReadUriList(std::string_view list, std::vector<std::string>& paths);
} // namespace wl
