// Feeds arbitrary bytes to the cursor-file reader at a few preferred sizes. A
// cursor it accepts has frames of bounded sides whose pixel counts match,
// with the hotspot inside the first frame; a refused file leaves the cursor
// as it was and says why.
#include "windowing/core/CursorFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const int preferred : {16, 32, 48})
    {
        wl::CursorImage cursor;
        cursor.systemId = 5;
        std::string error;
        if (!wl::ReadCursorFile(data, size, preferred, cursor, &error))
        {
            Check(!error.empty() && cursor.systemId == 5 && cursor.frames.empty());
            continue;
        }
        Check(!cursor.frames.empty() && cursor.systemId == 0);
        Check(cursor.frames.size() <= static_cast<std::size_t>(wl::kMostCursorSteps));
        std::size_t pixels = 0;
        for (const wl::CursorFrame& frame : cursor.frames)
        {
            Check(frame.width >= 1 && frame.width <= wl::kMostCursorSide);
            Check(frame.height >= 1 && frame.height <= wl::kMostCursorSide);
            Check(frame.pixels.size() ==
                  static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
            pixels += frame.pixels.size();
        }
        Check(pixels <= wl::kMostCursorPixels);
        const wl::CursorFrame& first = cursor.frames.front();
        Check(cursor.hotspot.x >= 0 && cursor.hotspot.x < first.width);
        Check(cursor.hotspot.y >= 0 && cursor.hotspot.y < first.height);
    }
    return 0;
}
