#pragma once

#include "windowing/core/Backend.h"

#include <cstdint>

namespace wl::x11
{
class X11Connection;

// Cursor images live for the process; each connection makes its own X
// cursor of an image on first use.
class X11Cursors
{
public:
    // An id for the image; 0 for an image without frames or system id.
    static std::uint64_t Add(const CursorImage& image);
    // The connection's X cursor of the id: a theme cursor (core font cursor
    // when the theme has none) or the image's frames; 0 for none.
    static unsigned long Realize(X11Connection& connection, std::uint64_t id);
    static void Reset();
};
} // namespace wl::x11
