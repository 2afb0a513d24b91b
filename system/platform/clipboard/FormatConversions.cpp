/*
 * Converts between UTF-8 text or path lists and the forms they take in a transfer: UTF-16 text
 * blocks, file-drop blocks and URI lists. The Make and Read functions check sizes and counts,
 * build into a local value and assign the output as their last step, so a false result leaves the
 * caller's output untouched. Text conversion replaces malformed sequences with U+FFFD, while a
 * file URI that decodes to malformed UTF-8 is refused. Numbers in blocks are read and written byte
 * by byte in little-endian order.
 */
#include "system/platform/clipboard/FormatConversions.h"

#include <cstring>

namespace wl
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;
const char kFileScheme[] = "file://";

// Decodes one code point at text[i], advancing i; invalid sequences give
// U+FFFD and advance by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool& valid)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        ++i;
        return lead;
    }
    // The high bits of the lead byte give the sequence length; minimum is the smallest value that
    // needs that length.
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    // Length 0 means a stray continuation byte or a lead of 0xF8 and above. The size test keeps
    // the loop below inside the text.
    if (length == 0 || text.size() - i < static_cast<std::size_t>(length))
    {
        ++i;
        valid = false;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
        {
            ++i;
            valid = false;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. C0 80, for example,
    // decodes to 0, which is below the two-byte minimum of 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        ++i;
        valid = false;
        return kReplacement;
    }
    i += static_cast<std::size_t>(length);
    return value;
}

// Expects a code point that is neither a surrogate nor above 0x10FFFF; Utf16ToUtf8 sees to that.
// U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t value)
{
    if (value < 0x80)
    {
        out.push_back(static_cast<char>(value));
    }
    else if (value < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    else if (value < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text)
{
    bool valid = true;
    // DecodeUtf8 clears valid but does not set it, so the loop stops at the first bad sequence.
    for (std::size_t i = 0; i < text.size() && valid;)
    {
        DecodeUtf8(text, i, valid);
    }
    return valid;
}

// Built from single bytes, so the data needs no alignment and the result does not depend on the
// host's byte order.
char16_t ReadUnit(const BYTE* bytes)
{
    return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t ReadDword(const BYTE* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteDword(BYTE* bytes, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
    {
        bytes[k] = static_cast<BYTE>(value >> (8 * k));
    }
}

void AppendUnits(Bytes& block, std::u16string_view units)
{
    for (const char16_t unit : units)
    {
        block.push_back(static_cast<BYTE>(unit & 0xFF));
        block.push_back(static_cast<BYTE>(unit >> 8));
    }
}

// The shared precondition of MakeFileDrop and MakeUriList. A NUL inside a path would end its entry
// early in a file drop, and an empty path would end the whole list.
bool UsablePaths(const std::vector<std::string>& paths)
{
    if (paths.empty() || paths.size() > kMaxDropPaths)
    {
        return false;
    }
    for (const std::string& path : paths)
    {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        {
            return false;
        }
    }
    return true;
}

// The unreserved characters of URIs, plus '/', which must stay unescaped to separate path
// segments.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    // -1 marks a character that is no hex digit, as 0 is a valid result.
    return -1;
}

// The path of one file URI: "file:///path" or "file://localhost/path".
// False for a malformed URI; an empty path for another scheme or host.
bool UriPath(std::string_view uri, std::string& path)
{
    path.clear();
    // The array size includes the terminating NUL, so the scheme is 7 characters long.
    const std::size_t schemeLength = sizeof(kFileScheme) - 1;
    if (uri.size() < schemeLength || uri.substr(0, schemeLength) != kFileScheme)
    {
        return true;
    }
    std::string_view rest = uri.substr(schemeLength);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
    {
        return false;
    }
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost")
    {
        return true;
    }
    // The slash is kept, so a decoded path is absolute and not empty; ReadUriList can therefore
    // take an empty path as "skip this one".
    rest = rest.substr(slash);
    std::string decoded;
    for (std::size_t i = 0; i < rest.size(); ++i)
    {
        char c = rest[i];
        if (c == '%')
        {
            // An escape needs the percent sign and two digits: "%20" gives 2 * 16 + 0 = 32, a
            // space.
            if (rest.size() - i < 3)
            {
                return false;
            }
            const int high = HexValue(rest[i + 1]);
            const int low = HexValue(rest[i + 2]);
            if (high < 0 || low < 0)
            {
                return false;
            }
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so a raw NUL and "%00" are both refused.
        if (c == 0)
        {
            return false;
        }
        decoded.push_back(c);
    }
    // Checked on the whole path, because one character may be spread over several escapes.
    if (!IsValidUtf8(decoded))
    {
        return false;
    }
    path = std::move(decoded);
    return true;
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for the result: one to three bytes give one unit, four bytes give two, and each
    // skipped bad byte gives one.
    out.reserve(text.size());
    bool valid = true;
    for (std::size_t i = 0; i < text.size();)
    {
        const char32_t value = DecodeUtf8(text, i, valid);
        if (value >= 0x10000)
        {
            // Splits the 20 bits above 0x10000 into two surrogates: U+1F600 leaves 0xF600, which
            // gives D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(value));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t value = text[i];
        // A high surrogate followed by a low one forms a single code point: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD in
        // the next branch.
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (value >= 0xD800 && value <= 0xDFFF)
        {
            value = kReplacement;
        }
        AppendUtf8(out, value);
    }
    return out;
}

bool MakeUnicodeText(std::string_view utf8, Bytes& block)
{
    const std::u16string units = Utf8ToUtf16(utf8);
    // Two bytes per unit, with one more unit for the terminator.
    if ((units.size() + 1) * 2 > kMaxTransferBytes)
    {
        return false;
    }
    Bytes made;
    made.reserve((units.size() + 1) * 2);
    AppendUnits(made, units);
    // The length is given explicitly because a view made from the literal alone would stop at the
    // NUL and be empty.
    AppendUnits(made, std::u16string_view(u"\0", 1));
    block = std::move(made);
    return true;
}

bool ReadUnicodeText(const void* data, std::size_t size, std::string& utf8)
{
    // An odd size cannot be whole UTF-16 units. Null data with size 0 passes and gives an empty
    // text.
    if ((data == nullptr && size > 0) || size % 2 != 0 || size > kMaxTransferBytes)
    {
        return false;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    std::u16string units;
    for (std::size_t offset = 0; offset < size; offset += 2)
    {
        const char16_t unit = ReadUnit(bytes + offset);
        // The text ends at the first NUL, so a block larger than its text is fine; so is one
        // without a terminator.
        if (unit == 0)
        {
            break;
        }
        units.push_back(unit);
    }
    utf8 = Utf16ToUtf8(units);
    return true;
}

bool MakeFileDrop(const std::vector<std::string>& paths, Bytes& block)
{
    if (!UsablePaths(paths))
    {
        return false;
    }
    Bytes made(kDropFilesHeaderSize, 0);
    // The first field is the offset of the path list, which here follows the header directly.
    WriteDword(made.data(), kDropFilesHeaderSize);
    // fWide: the paths are UTF-16.
    WriteDword(made.data() + 16, 1);
    for (const std::string& path : paths)
    {
        AppendUnits(made, Utf8ToUtf16(path));
        AppendUnits(made, std::u16string_view(u"\0", 1));
        // The 2 bytes are kept for the unit that closes the list after the loop.
        if (made.size() + 2 > kMaxTransferBytes)
        {
            return false;
        }
    }
    // An empty entry ends the list: "/a" and "/b" take 6 bytes each with their terminators, plus 2
    // here, 14 after the header.
    AppendUnits(made, std::u16string_view(u"\0", 1));
    block = std::move(made);
    return true;
}

bool ReadFileDrop(const void* data, std::size_t size, std::vector<std::string>& paths)
{
    if (data == nullptr || size < kDropFilesHeaderSize || size > kMaxTransferBytes)
    {
        return false;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::size_t start = ReadDword(bytes);
    const bool wide = ReadDword(bytes + 16) != 0;
    // The list must begin behind the header and inside the block; start < size also keeps the
    // subtraction in the loop from wrapping.
    if (start < kDropFilesHeaderSize || start >= size)
    {
        return false;
    }
    std::vector<std::string> found;
    const std::size_t unitSize = wide ? 2 : 1;
    std::u16string wideName;
    std::string narrowName;
    for (std::size_t offset = start;; offset += unitSize)
    {
        // Running out of data before the closing empty entry means the block is cut off, and the
        // whole drop is refused.
        if (size - offset < unitSize)
        {
            return false;
        }
        const char16_t unit = wide ? ReadUnit(bytes + offset) : static_cast<char16_t>(bytes[offset]);
        if (unit != 0)
        {
            if (wide)
            {
                wideName.push_back(unit);
            }
            else
            {
                narrowName.push_back(static_cast<char>(unit));
            }
            continue;
        }
        // A NUL with no name collected is the empty entry that ends the list; bytes behind it are
        // ignored.
        if (wideName.empty() && narrowName.empty())
        {
            break;
        }
        if (found.size() == kMaxDropPaths)
        {
            return false;
        }
        // Narrow names are passed on byte for byte, without any change of encoding.
        found.push_back(wide ? Utf16ToUtf8(wideName) : narrowName);
        wideName.clear();
        narrowName.clear();
    }
    if (found.empty())
    {
        return false;
    }
    paths = std::move(found);
    return true;
}

bool MakeUriList(const std::vector<std::string>& paths, std::string& list)
{
    if (!UsablePaths(paths))
    {
        return false;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string made;
    for (const std::string& path : paths)
    {
        made += kFileScheme;
        for (const char c : path)
        {
            const auto byte = static_cast<unsigned char>(c);
            if (IsUnreserved(byte))
            {
                made.push_back(c);
            }
            else
            {
                made.push_back('%');
                // The high half of the byte comes first: 0xC3 becomes "%C3". Multi-byte characters
                // are escaped one byte at a time.
                made.push_back(kHex[byte >> 4]);
                made.push_back(kHex[byte & 0xF]);
            }
        }
        made += "\r\n";
        // Checked after each path, so the text outgrows the limit by no more than one entry before
        // it is refused.
        if (made.size() > kMaxTransferBytes)
        {
            return false;
        }
    }
    list = std::move(made);
    return true;
}

bool ReadUriList(std::string_view list, std::vector<std::string>& paths)
{
    if (list.size() > kMaxTransferBytes)
    {
        return false;
    }
    std::vector<std::string> found;
    while (!list.empty())
    {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        // Removes the '\r' of a CRLF line end, and NULs that a sender may have counted into the
        // text.
        while (!line.empty() && (line.back() == '\r' || line.back() == 0))
        {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        std::string path;
        // One malformed file URI fails the whole list, whereas a URI with another scheme or host
        // is skipped.
        if (!UriPath(line, path))
        {
            return false;
        }
        if (path.empty())
        {
            continue;
        }
        if (found.size() == kMaxDropPaths)
        {
            return false;
        }
        found.push_back(std::move(path));
    }
    // A list of nothing but comments and skipped URIs counts as a failure, so success means at
    // least one path.
    if (found.empty())
    {
        return false;
    }
    paths = std::move(found);
    return true;
}
} // namespace wl
