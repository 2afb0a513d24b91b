/*
 * Converts between UTF-8 strings and the byte layouts of two native clipboard formats, Unicode
 * text and file drops. The setters build a block and store it under the format's name. The getters
 * fetch the block and pass it to the Read functions, which check sizes and terminators before
 * converting, since the bytes may come from another program.
 */
#include "gui/dragdrop/NativeFormats.h"

#include "foundation/serialization/IClipboard.h"
#include "system/platform/CUTF8Converter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
// The size of the native DROPFILES header; its first four bytes hold the offset of the path list,
// and the flag at byte 16 tells wide from narrow paths.
constexpr std::size_t kDropFilesHeaderSize = 20;
constexpr std::size_t kWideFlagOffset = 16;

// Assembles the value byte by byte, lowest first, so the data needs no alignment: 14 00 00 00 in
// hex reads as 20.
std::uint32_t ReadUInt32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The UTF-16 units before the first zero unit of the bytes (little-endian),
// or false when no zero unit ends them.
bool ReadTerminatedUTF16(const std::uint8_t* bytes, std::size_t size, std::u16string& text)
{
    // Stops while a whole unit remains, so an odd last byte is never read. On false the text may
    // hold units already read, and callers discard it.
    for (std::size_t at = 0; at + 1 < size; at += 2)
    {
        const auto unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        if (unit == 0)
        {
            return true;
        }
        text.push_back(unit);
    }
    return false;
}

char* ToNewUTF8(const std::u16string& text)
{
    System::CUTF8Converter converter;
    return converter.ToUTF8Detached(text.c_str());
}

char* CopyString(const char* text, std::size_t length)
{
    // Allocated with new[], one byte longer than the text for the terminating zero; the caller
    // takes it over.
    auto* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// The bytes of a format, or false when it is missing.
bool FetchData(System::IClipboard* clipboard, const char* format, std::unique_ptr<Core::IConstBuffer>& buffer)
{
    if (clipboard == nullptr || !clipboard->HasFormat(format))
    {
        return false;
    }
    buffer.reset(clipboard->GetData(format));
    return buffer != nullptr;
}

// Needs a non-null text. The result includes the terminating zero unit: "A" becomes the four bytes
// 41 00 00 00.
std::vector<std::uint8_t> ToUTF16Bytes(const char* text)
{
    System::CUTF8Converter converter;
    const char16_t* wide = converter.FromUTF8(text);
    std::vector<std::uint8_t> bytes;
    for (const char16_t* unit = wide; *unit != 0; ++unit)
    {
        bytes.push_back(static_cast<std::uint8_t>(*unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(*unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}
} // namespace

const char* GetNativeUnicodeTextFormatName()
{
    return "Orvik::Win32::CF_UNICODETEXT";
}

const char* GetNativeFileDropFormatName()
{
    return "Orvik::Win32::CF_HDROP";
}

bool HasNativeUnicodeText(System::IClipboard* clipboard)
{
    return clipboard != nullptr && clipboard->HasFormat(GetNativeUnicodeTextFormatName());
}

bool HasNativeFileDrop(System::IClipboard* clipboard)
{
    return clipboard != nullptr && clipboard->HasFormat(GetNativeFileDropFormatName());
}

bool SetNativeUnicodeText(System::IClipboard* clipboard, const char* text)
{
    if (clipboard == nullptr || text == nullptr)
    {
        return false;
    }
    const std::vector<std::uint8_t> bytes = ToUTF16Bytes(text);
    return clipboard->SetData(bytes.data(), static_cast<int>(bytes.size()), GetNativeUnicodeTextFormatName());
}

bool GetNativeUnicodeText(System::IClipboard* clipboard, char*& text)
{
    text = nullptr;
    std::unique_ptr<Core::IConstBuffer> buffer;
    // The fetch must come first: its success guarantees a buffer to read from.
    return FetchData(clipboard, GetNativeUnicodeTextFormatName(), buffer) &&
           ReadNativeUnicodeText(buffer->GetData(), buffer->GetSize(), text);
}

bool SetDroppedFilePath(System::IClipboard* clipboard, const char* path)
{
    if (clipboard == nullptr || path == nullptr)
    {
        return false;
    }
    // Zero-filled, so header fields not set below read as zero.
    std::vector<std::uint8_t> block(kDropFilesHeaderSize, 0);
    // The list starts right after the header, so its offset equals the header size; the upper
    // three bytes stay zero.
    block[0] = kDropFilesHeaderSize;
    block[kWideFlagOffset] = 1;
    const std::vector<std::uint8_t> wide = ToUTF16Bytes(path);
    block.insert(block.end(), wide.begin(), wide.end());
    // A second zero unit, after the path's own, ends the list. For "a.txt" the block has 20 + 10 +
    // 2 + 2 = 34 bytes.
    block.push_back(0);
    block.push_back(0);
    return clipboard->SetData(block.data(), static_cast<int>(block.size()), GetNativeFileDropFormatName());
}

bool GetDroppedFilePath(System::IClipboard* clipboard, char*& path)
{
    std::unique_ptr<Core::IConstBuffer> buffer;
    // The path is written only on success; on failure the caller's variable keeps its value.
    return FetchData(clipboard, GetNativeFileDropFormatName(), buffer) &&
           ReadDroppedFilePath(buffer->GetData(), buffer->GetSize(), path);
}

bool ReadNativeUnicodeText(const void* data, std::size_t size, char*& text)
{
    // An empty block is a success with null text, so a caller must test the pointer as well as the
    // result.
    if (size == 0)
    {
        text = nullptr;
        return true;
    }
    if (data == nullptr || size % 2 != 0)
    {
        return false;
    }
    std::u16string wide;
    if (!ReadTerminatedUTF16(static_cast<const std::uint8_t*>(data), size, wide))
    {
        return false;
    }
    text = ToNewUTF8(wide);
    return true;
}

bool ReadDroppedFilePath(const void* data, std::size_t size, char*& path)
{
    if (data == nullptr || size < kDropFilesHeaderSize)
    {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t offset = ReadUInt32(bytes);
    // An offset inside the header or at or past the end is refused; this keeps the subtraction
    // below from wrapping and leaves at least one byte of list.
    if (offset < kDropFilesHeaderSize || offset >= size)
    {
        return false;
    }
    const std::uint8_t* list = bytes + offset;
    const std::size_t listSize = size - offset;
    if (ReadUInt32(bytes + kWideFlagOffset) != 0)
    {
        std::u16string wide;
        // Only the first path is read, whatever follows it; an empty first entry means an empty
        // list and fails.
        if (listSize % 2 != 0 || !ReadTerminatedUTF16(list, listSize, wide) || wide.empty())
        {
            return false;
        }
        path = ToNewUTF8(wide);
        return true;
    }
    // Narrow paths are copied byte for byte up to the first zero, without conversion to UTF-8.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(list, 0, listSize));
    if (end == nullptr || end == list)
    {
        return false;
    }
    path = CopyString(reinterpret_cast<const char*>(list), static_cast<std::size_t>(end - list));
    return true;
}
} // namespace Orvik::GUI
