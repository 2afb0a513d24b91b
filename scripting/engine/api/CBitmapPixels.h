#pragma once

#include <atomic>
#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// The pixels of the live bitmaps of one engine, which stay within
// kBitmapPixelsPerEngine: bitmap memory lies outside the script library's
// counted heap.
class CBitmapPixels
{
public:
    // False, taking nothing, when the pixels would pass the bound.
    bool Take(std::size_t pixels);
    void Give(std::size_t pixels) { m_live.fetch_sub(pixels); }

private:
    std::atomic<std::size_t> m_live{0};
};
} // namespace Orvik::AngelScriptEngine
