// Feeds arbitrary bytes to the readers of dropped file paths and UTF-16 text.
// Whatever they accept must be a readable zero-terminated string.
#include "gui/dragdrop/NativeFormats.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char* text = nullptr;
    if (Orvik::GUI::ReadNativeUnicodeText(data, size, text))
    {
        const std::unique_ptr<char[]> owned(text);
        if (owned != nullptr)
        {
            volatile std::size_t length = std::strlen(owned.get());
            (void)length;
        }
    }
    char* path = nullptr;
    if (Orvik::GUI::ReadDroppedFilePath(data, size, path))
    {
        const std::unique_ptr<char[]> owned(path);
        volatile std::size_t length = std::strlen(owned.get());
        (void)length;
    }
    return 0;
}
