#pragma once

#include "windowing/core/Types.h"

#include <cstddef>
#include <vector>

typedef struct _XDisplay Display;
typedef struct _cairo_surface cairo_surface_t;

namespace wl::x11
{
class X11Connection;
struct X11Window;
struct SharedSegment;

// A shared-memory image (MIT-SHM) the size of a root's backing store; its
// memory is kept for the next image when it is released.
class X11SharedImage
{
public:
    X11SharedImage() = default;
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;
    ~X11SharedImage();

    // Makes the image of the size; false when the server cannot attach it.
    bool Create(X11Connection& connection, int width, int height);
    void Release(Display* display);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    unsigned char* Data() const { return m_data; }
    int Stride() const { return m_width * 4; }
    // The XImage.
    void* Image() const { return m_image; }

private:
    // Attaches the memory to the connection's server; false when it cannot.
    bool Attach(X11Connection& connection, const SharedSegment& memory);

    void* m_image = nullptr;
    // The XShmSegmentInfo.
    void* m_segment = nullptr;
    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    int m_width = 0;
    int m_height = 0;
};

// Copies the dirty rectangles of the backing store (RGB24) to the window:
// through shared memory when the server offers it, else with XPutImage. The
// store is kept for exposures.
void PresentPixels(X11Connection& connection, X11Window& window, cairo_surface_t* store,
                   const std::vector<RECT>& dirty);
// Presents the kept pixels of the area again (an exposure).
void PresentAgain(X11Connection& connection, X11Window& window, RECT area);
} // namespace wl::x11
