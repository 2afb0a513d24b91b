#pragma once

#include <cstddef>

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::GUI
{
// The two native transfer formats under their framework names: UTF-16 text
// with its terminating zero, and a file-drop block (a 20-byte header whose
// first field is the offset of a list of zero-terminated paths, UTF-16 when
// its last field is non-zero, ended by an empty path).
const char* GetNativeUnicodeTextFormatName();
const char* GetNativeFileDropFormatName();
bool HasNativeUnicodeText(System::IClipboard* clipboard);
bool HasNativeFileDrop(System::IClipboard* clipboard);

// False for a null text.
bool SetNativeUnicodeText(System::IClipboard* clipboard, const char* text);
// The text as a new UTF-8 string owned by the caller (delete[]); null for
// empty data. False when the format is missing or its data is malformed.
bool GetNativeUnicodeText(System::IClipboard* clipboard, char*& text);
// False for a null path.
bool SetDroppedFilePath(System::IClipboard* clipboard, const char* path);
// The first path of the block as a new UTF-8 string owned by the caller
// (delete[]). False when the format is missing or the block is malformed.
bool GetDroppedFilePath(System::IClipboard* clipboard, char*& path);

// The readers over the bytes of a block. Every offset, size and terminator
// is checked against the block: bad data answers false and sets nothing.
bool ReadNativeUnicodeText(const void* data, std::size_t size, char*& text);
bool ReadDroppedFilePath(const void* data, std::size_t size, char*& path);
} // namespace Orvik::GUI
