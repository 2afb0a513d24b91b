// Feeds outside data to the readers of clipboard and drop data: the first
// byte picks the reader, the rest is its input.
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/TargetMapping.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Called by libFuzzer once per input. The readers' answers are not checked, because a run looks
// for crashes and sanitizer reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;
    std::vector<std::string> paths;
    std::string text;
    wl::Bytes block;
    // The remainder gives each possible first byte a reader: 6 picks case 2, 7 the default.
    switch (data[0] % 4)
    {
    case 0:
        if (wl::ReadUriList(std::string_view(reinterpret_cast<const char*>(input), length), paths))
        {
            // Paths the reader accepted go on to the writer, which exercises it with outside data
            // too.
            wl::MakeFileDrop(paths, block);
        }
        break;
    case 1:
        if (wl::ReadFileDrop(input, length, paths))
        {
            wl::MakeUriList(paths, text);
        }
        break;
    case 2:
        wl::ReadUnicodeText(input, length, text);
        break;
    default:
        // Uses the same URI reader and writer as case 0, but reached through the size check and
        // format choice of BlockFromTarget.
        wl::BlockFromTarget(wl::CF_HDROP, "text/uri-list", std::vector<wl::BYTE>(input, input + length),
                            block);
        break;
    }
    return 0;
}
