/*
 * Copies changed parts of a cairo backing store to an X window and remembers that store, so that
 * an exposure can be answered without drawing again. Both entry points go through one routine that
 * cuts the rectangles to the store, keeps a shared image of the store's size in the window record,
 * and falls back to plain images for the whole connection once a shared one cannot be made. A
 * shared image must be released with its display before it is destroyed, since only the release
 * detaches the server and hands the memory to the segment cache.
 */
#include "windowing/x11/X11Present.h"

#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11ErrorHandler.h"
#include "windowing/x11/X11SegmentCache.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace wl::x11
{
namespace
{
XShmSegmentInfo* Segment(void* segment)
{
    return static_cast<XShmSegmentInfo*>(segment);
}

// Moves each edge into the store. In 640 by 480, {-10, 5, 700, 20} becomes {0, 5, 640, 20}, while
// {650, 0, 700, 20} collapses to zero width and is dropped by Put.
RECT Clamp(RECT rect, int width, int height)
{
    return RECT{std::clamp<LONG>(rect.left, 0, width), std::clamp<LONG>(rect.top, 0, height),
                std::clamp<LONG>(rect.right, 0, width), std::clamp<LONG>(rect.bottom, 0, height)};
}

void PutShared(X11Connection& connection, X11Window& window, cairo_surface_t* store,
               const std::vector<RECT>& rects)
{
    X11SharedImage& shared = *window.shared;
    const unsigned char* const source = cairo_image_surface_get_data(store);
    const int stride = cairo_image_surface_get_stride(store);
    for (const RECT& rect : rects)
    {
        // Copies row by row, four bytes a pixel, because cairo's stride may be wider than the
        // image's. In an image 100 wide, a rectangle at left 10, top 2 starts at byte 2 * 400 + 40
        // = 840. The rectangles must already be clamped, or the copy would leave the memory.
        for (LONG y = rect.top; y < rect.bottom; ++y)
        {
            std::memcpy(shared.Data() + y * shared.Stride() + rect.left * 4,
                        source + y * stride + rect.left * 4,
                        static_cast<std::size_t>(rect.right - rect.left) * 4);
        }
        // False asks for no completion event; the sync after the loop does the waiting.
        XShmPutImage(connection.display, window.window, window.gc, static_cast<XImage*>(shared.Image()),
                     rect.left, rect.top, rect.left, rect.top, static_cast<unsigned>(rect.right - rect.left),
                     static_cast<unsigned>(rect.bottom - rect.top), False);
    }
    // The next present writes into the same memory: wait until the server
    // has read it.
    XSync(connection.display, False);
}

void PutPlain(X11Connection& connection, X11Window& window, cairo_surface_t* store,
              const std::vector<RECT>& rects)
{
    const int width = cairo_image_surface_get_width(store);
    const int height = cairo_image_surface_get_height(store);
    // Wraps the store's own pixels without copying them, so cairo's stride is passed explicitly.
    XImage* const image = XCreateImage(
        connection.display, static_cast<Visual*>(connection.visual), 24, ZPixmap, 0,
        reinterpret_cast<char*>(cairo_image_surface_get_data(store)), static_cast<unsigned>(width),
        static_cast<unsigned>(height), 32, cairo_image_surface_get_stride(store));
    if (image == nullptr)
    {
        return;
    }
    for (const RECT& rect : rects)
    {
        XPutImage(connection.display, window.window, window.gc, image, rect.left, rect.top, rect.left,
                  rect.top, static_cast<unsigned>(rect.right - rect.left),
                  static_cast<unsigned>(rect.bottom - rect.top));
    }
    // The pixels belong to cairo.
    image->data = nullptr;
    XDestroyImage(image);
    // A flush is enough here: XPutImage has already copied the pixels into the requests, so the
    // store may be drawn on again at once.
    XFlush(connection.display);
}

void Put(X11Connection& connection, X11Window& window, cairo_surface_t* store, const std::vector<RECT>& dirty)
{
    const int width = cairo_image_surface_get_width(store);
    const int height = cairo_image_surface_get_height(store);
    std::vector<RECT> rects;
    for (const RECT& rect : dirty)
    {
        const RECT clamped = Clamp(rect, width, height);
        if (clamped.right > clamped.left && clamped.bottom > clamped.top)
        {
            rects.push_back(clamped);
        }
    }
    // Returns before a shared image is made or replaced for nothing visible.
    if (rects.empty())
    {
        return;
    }
    if (connection.sharedMemory &&
        (window.shared == nullptr || window.shared->Width() != width || window.shared->Height() != height))
    {
        // Releasing first puts the old memory in the cache, where Create can take it back.
        // Shrinking from 800 by 600 to 640 by 480 needs 1,228,800 bytes and can reuse the
        // 1,920,000 already mapped.
        if (window.shared != nullptr)
        {
            window.shared->Release(connection.display);
        }
        window.shared = std::make_unique<X11SharedImage>();
        if (!window.shared->Create(connection, width, height))
        {
            // A remote server or one refusing the segment: plain images
            // from now on.
            window.shared.reset();
            connection.sharedMemory = false;
        }
    }
    // The flag is tested again because it may just have been cleared. It belongs to the
    // connection, so a failure for one window also turns the others to plain images, even those
    // that still hold a shared one.
    if (connection.sharedMemory && window.shared != nullptr)
    {
        PutShared(connection, window, store, rects);
    }
    else
    {
        PutPlain(connection, window, store, rects);
    }
}
} // namespace

X11SharedImage::~X11SharedImage()
{
    // Frees only the segment description. The image and the mapping need a display to let go of,
    // which is Release's work.
    delete Segment(m_segment);
}

bool X11SharedImage::Create(X11Connection& connection, int width, int height)
{
    auto* const segment = new XShmSegmentInfo{};
    m_segment = segment;
    // Made without memory, because the row length that decides the segment's size is known only
    // from the image.
    XImage* const image =
        XShmCreateImage(connection.display, static_cast<Visual*>(connection.visual), 24, ZPixmap, nullptr,
                        segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Stride() and the row copies assume four bytes a pixel and no padding; another layout is
    // refused here.
    if (image == nullptr || image->bits_per_pixel != 32 || image->bytes_per_line != width * 4)
    {
        if (image != nullptr)
        {
            XDestroyImage(image);
        }
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * height;
    // A kept segment first; a server that cannot attach it gets a new one.
    SharedSegment memory = TakeKeptSegment(size);
    if (memory.id >= 0 && !Attach(connection, memory))
    {
        FreeSegment(memory);
        memory = SharedSegment{};
    }
    if (memory.id < 0)
    {
        memory = NewSegment(size);
        if (memory.id < 0 || !Attach(connection, memory))
        {
            FreeSegment(memory);
            XDestroyImage(image);
            return false;
        }
    }
    // Set only once the server has attached, so the failure paths above destroy an image that has
    // no data.
    image->data = reinterpret_cast<char*>(memory.address);
    m_image = image;
    m_data = memory.address;
    // The segment's real size, which may exceed this image's when it came from the cache; the
    // cache compares it later.
    m_size = memory.size;
    m_width = width;
    m_height = height;
    return true;
}

bool X11SharedImage::Attach(X11Connection& connection, const SharedSegment& memory)
{
    XShmSegmentInfo* const segment = Segment(m_segment);
    segment->shmid = memory.id;
    segment->shmaddr = reinterpret_cast<char*>(memory.address);
    segment->readOnly = False;
    // XShmAttach reports a refusal only as a later X error. The sync brings in any such error, and
    // a changed count then means failure.
    const unsigned long errors = X11ErrorHandler::ErrorCount(connection.display);
    XShmAttach(connection.display, segment);
    XSync(connection.display, False);
    // Freed by the system once both sides detached.
    shmctl(memory.id, IPC_RMID, nullptr);
    return X11ErrorHandler::ErrorCount(connection.display) == errors;
}

void X11SharedImage::Release(Display* display)
{
    if (m_image == nullptr)
    {
        return;
    }
    // The sync makes sure that the server has let go before the memory is offered to the next
    // image, perhaps on another connection.
    XShmDetach(display, Segment(m_segment));
    XSync(display, False);
    auto* const image = static_cast<XImage*>(m_image);
    image->data = nullptr;
    XDestroyImage(image);
    KeepSegment(SharedSegment{Segment(m_segment)->shmid, m_data, m_size});
    m_image = nullptr;
    m_data = nullptr;
}

void PresentPixels(X11Connection& connection, X11Window& window, cairo_surface_t* store,
                   const std::vector<RECT>& dirty)
{
    // Takes a reference to a new store and drops the one on the old. Presenting the same store
    // again leaves the count alone.
    if (window.shown != store)
    {
        if (window.shown != nullptr)
        {
            cairo_surface_destroy(window.shown);
        }
        window.shown = cairo_surface_reference(store);
    }
    Put(connection, window, store, dirty);
}

// Does nothing until a first present has left a store. The area may reach beyond it, as Put clamps
// it.
void PresentAgain(X11Connection& connection, X11Window& window, RECT area)
{
    if (window.shown != nullptr)
    {
        Put(connection, window, window.shown, {area});
    }
}
} // namespace wl::x11
