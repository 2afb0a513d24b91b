/*
 * Translates between clipboard format numbers and the framework's names for them. Each direction
 * tests the two predefined formats first, against the same pair of constants, and hands everything
 * else to the format registry.
 */
#include "system/ClipboardFormats.h"

#include "system/platform/clipboard/FormatRegistry.h"

#include <algorithm>
#include <cstring>

namespace Orvik::System
{
const char kUnicodeTextFormatName[] = "Orvik::Win32::CF_UNICODETEXT";
const char kFileDropFormatName[] = "Orvik::Win32::CF_HDROP";

unsigned int ClipboardFormatIdFromName(const char* name)
{
    if (name == nullptr)
    {
        return 0;
    }
    if (std::strcmp(name, kUnicodeTextFormatName) == 0)
    {
        return wl::CF_UNICODETEXT;
    }
    if (std::strcmp(name, kFileDropFormatName) == 0)
    {
        return wl::CF_HDROP;
    }
    return wl::RegisterClipboardFormat(name);
}

int ClipboardFormatNameFromId(unsigned int format, char* destination, int size)
{
    if (destination == nullptr || size <= 0)
    {
        return 0;
    }
    const char* predefined = format == wl::CF_UNICODETEXT ? kUnicodeTextFormatName
                             : format == wl::CF_HDROP     ? kFileDropFormatName
                                                          : nullptr;
    if (predefined != nullptr)
    {
        const std::size_t length = std::strlen(predefined);
        // One byte is kept for the terminator: with size 5, four bytes are copied and
        // destination[4] becomes 0. The result is still the full length, so a caller can tell that
        // the name was cut.
        const std::size_t copied = std::min(length, static_cast<std::size_t>(size - 1));
        std::memcpy(destination, predefined, copied);
        destination[copied] = 0;
        return static_cast<int>(length);
    }
    wl::GetClipboardFormatName(format, destination, size);
    return 0;
}
} // namespace Orvik::System
