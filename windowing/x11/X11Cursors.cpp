/*
 * Turns cursor images into X cursors in two steps. Images are checked and stored once for the
 * process under a mutex, and the id handed out works on any thread's connection. A connection
 * realizes an id when it first needs it, from the theme or from the image's own frames, and keeps
 * the result in its own cache, because an X cursor belongs to the connection that made it.
 */
#include "windowing/x11/X11Cursors.h"

#include "windowing/x11/X11Connection.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace wl::x11
{
namespace
{
// Ids start at 1, leaving 0 to mean no cursor, and are not reused: Reset empties the images but
// keeps nextId, so an old id cannot reach a newer image.
struct CursorStore
{
    std::mutex mutex;
    std::map<std::uint64_t, CursorImage> images;
    std::uint64_t nextId = 1;
};

CursorStore& Store()
{
    // Never deleted, so threads still running during process exit do not find a destroyed mutex or
    // map.
    static CursorStore* const store = new CursorStore;
    return *store;
}

struct ThemeCursor
{
    int systemId;
    const char* name;
    unsigned int fallback;
};

// The fallback is a glyph of the core cursor font and may only approximate the theme cursor:
// "not-allowed" falls back to the X shape, "left_ptr_watch" to the plain watch.
constexpr ThemeCursor kThemeCursors[] = {
    {32512, "left_ptr", XC_left_ptr},
    {32513, "xterm", XC_xterm},
    {32514, "watch", XC_watch},
    {32515, "crosshair", XC_crosshair},
    {32516, "sb_up_arrow", XC_sb_up_arrow},
    {32642, "bottom_right_corner", XC_bottom_right_corner},
    {32643, "bottom_left_corner", XC_bottom_left_corner},
    {32644, "sb_h_double_arrow", XC_sb_h_double_arrow},
    {32645, "sb_v_double_arrow", XC_sb_v_double_arrow},
    {32646, "fleur", XC_fleur},
    {32648, "not-allowed", XC_X_cursor},
    {32649, "hand2", XC_hand2},
    {32650, "left_ptr_watch", XC_watch},
};

Cursor ThemeCursorOf(Display* display, int systemId)
{
    for (const ThemeCursor& theme : kThemeCursors)
    {
        if (theme.systemId == systemId)
        {
            const Cursor cursor = XcursorLibraryLoadCursor(display, theme.name);
            return cursor != 0 ? cursor : XCreateFontCursor(display, theme.fallback);
        }
    }
    // An id outside the table gets the arrow instead of a failure.
    return XCreateFontCursor(display, XC_left_ptr);
}

// Relies on the checks in Add: positive sizes keep the clamp bounds valid, and the matching pixel
// count keeps the copy inside the Xcursor buffer.
Cursor ImageCursor(Display* display, const CursorImage& image)
{
    XcursorImages* const images = XcursorImagesCreate(static_cast<int>(image.frames.size()));
    if (images == nullptr)
    {
        return 0;
    }
    for (const CursorFrame& frame : image.frames)
    {
        XcursorImage* const converted = XcursorImageCreate(frame.width, frame.height);
        if (converted == nullptr)
        {
            // Frames converted so far are still used, so the animation is shortened rather than
            // lost.
            break;
        }
        // A hotspot outside the frame is pulled to its edge: x = 40 in a frame 32 wide becomes 31.
        converted->xhot = static_cast<XcursorDim>(std::clamp<LONG>(image.hotspot.x, 0, frame.width - 1));
        converted->yhot = static_cast<XcursorDim>(std::clamp<LONG>(image.hotspot.y, 0, frame.height - 1));
        converted->delay = frame.delayMs;
        std::copy(frame.pixels.begin(), frame.pixels.end(), converted->pixels);
        images->images[images->nimage++] = converted;
    }
    const Cursor cursor = images->nimage > 0 ? XcursorImagesLoadCursor(display, images) : 0;
    // Also frees the frames attached to the list.
    XcursorImagesDestroy(images);
    return cursor;
}
} // namespace

std::uint64_t X11Cursors::Add(const CursorImage& image)
{
    if (image.systemId == 0 && image.frames.empty())
    {
        return 0;
    }
    for (const CursorFrame& frame : image.frames)
    {
        // The product is formed in size_t, since width times height could overflow int.
        if (frame.width <= 0 || frame.height <= 0 ||
            frame.pixels.size() !=
                static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        {
            return 0;
        }
    }
    CursorStore& store = Store();
    std::lock_guard lock(store.mutex);
    const std::uint64_t id = store.nextId++;
    store.images[id] = image;
    return id;
}

unsigned long X11Cursors::Realize(X11Connection& connection, std::uint64_t id)
{
    const auto cached = connection.cursors.find(id);
    if (cached != connection.cursors.end())
    {
        return cached->second;
    }
    // Copied under the lock so that the X requests below run without it and do not hold up other
    // threads.
    CursorImage image;
    {
        CursorStore& store = Store();
        std::lock_guard lock(store.mutex);
        const auto found = store.images.find(id);
        if (found == store.images.end())
        {
            return 0;
        }
        image = found->second;
    }
    const Cursor cursor = image.frames.empty() ? ThemeCursorOf(connection.display, image.systemId)
                                               : ImageCursor(connection.display, image);
    // Failures are not cached, so the next call for the id tries again.
    if (cursor != 0)
    {
        connection.cursors[id] = cursor;
    }
    return cursor;
}

// Leaves the connections' caches alone: an id already realized there still yields its cursor.
void X11Cursors::Reset()
{
    CursorStore& store = Store();
    std::lock_guard lock(store.mutex);
    store.images.clear();
}
} // namespace wl::x11
