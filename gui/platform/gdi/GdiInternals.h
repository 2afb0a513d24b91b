#pragma once

#include "gui/platform/core/RegionObjects.h"
#include "gui/platform/gdi/DibSection.h"
#include "gui/platform/gdi/Font.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The records behind GDI handles. Objects may be shared between threads;
// a device context belongs to the thread that made it.
namespace wl::detail
{
struct BrushObject
{
    COLORREF color = 0;
    // NULL_BRUSH: draws nothing.
    bool hollow = false;
};

// A bitmap's packed pixels and the ARGB32 surface cairo draws on: the
// pixels themselves for top-down 32-bit bitmaps, otherwise a shadow copy
// converted back at flushes.
struct BitmapObject
{
    BitmapObject() = default;
    BitmapObject(const BitmapObject&) = delete;
    BitmapObject& operator=(const BitmapObject&) = delete;
    ~BitmapObject();

    // The row y counted from the top.
    std::uint8_t* Row(int y) const;
    // The drawing surface, made on first use.
    cairo_surface_t* Surface();
    // Packed pixels to the shadow surface.
    void LoadShadow();
    // Shadow drawing back to the packed pixels (quantised to the colour
    // table), then the shadow reloaded so that both agree.
    void Flush();
    // Drawing happened on the surface.
    void Touched();

    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool topDown = true;
    int stride = 0;
    std::unique_ptr<std::uint8_t[]> bits;
    std::vector<RGBQUAD> colors;
    // A DIB section (the application sees the bits).
    bool section = false;
    // The DC the bitmap is selected into, if any.
    HDC selectedInto = nullptr;

private:
    cairo_surface_t* m_surface = nullptr;
    bool m_direct = false;
    bool m_shadowDirty = false;
};

struct FontObject
{
    FontObject() = default;
    FontObject(const FontObject&) = delete;
    FontObject& operator=(const FontObject&) = delete;
    ~FontObject();

    LOGFONT logFont;
    cairo_font_face_t* face = nullptr;
    // The em size in pixels.
    double emPixels = 12.0;
    // Quality 3 (NONANTIALIASED_QUALITY) draws without antialiasing.
    bool antialias = true;
    cairo_scaled_font_t* scaled = nullptr;
};

enum class DcKind
{
    Window,
    Memory,
    // GetDC(NULL): a reference for compatible DCs and bitmaps; draws nothing.
    Screen
};

// The state SaveDC keeps.
struct DcState
{
    POINT viewport;
    std::optional<PixelRegion> appClip;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;
};

struct DeviceContext
{
    HDC handle = nullptr;
    std::thread::id thread = std::this_thread::get_id();
    DcKind kind = DcKind::Memory;
    HWND hwnd = nullptr;
    // The window's own DC (CS_OWNDC): ReleaseDC keeps it.
    bool own = false;
    // Window DCs: the root's backing store (a reference) and the client
    // origin in it.
    cairo_surface_t* windowSurface = nullptr;
    POINT origin;
    // Device coordinates.
    PixelRegion systemClip;
    DcState state;
    std::vector<DcState> saved;
};

// Objects of the handle table; null for another kind or no object.
std::shared_ptr<BrushObject> FindBrush(HBRUSH brush);
std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap);
std::shared_ptr<FontObject> FindFont(HFONT font);
HBRUSH AddBrush(std::shared_ptr<BrushObject> brush);
HBITMAP AddBitmap(std::shared_ptr<BitmapObject> bitmap);
HFONT AddFont(std::shared_ptr<FontObject> font);

std::shared_ptr<DeviceContext> FindDC(HDC hdc);
HDC AddDC(std::shared_ptr<DeviceContext> dc);
void RemoveDC(HDC hdc);

// The default font of new DCs (DEFAULT_GUI_FONT).
HFONT DefaultFont();

// A window DC whose system clip is the window's visible area (within the
// limit, client coordinates, when given): a new one, or the window's own DC
// (CS_OWNDC) brought up to date with its state kept. Null for no window.
HDC WindowDC(HWND hwnd, const PixelRegion* limit);
// The own DC of a window, or null; ForgetOwnDC frees it.
HDC FindOwnDC(HWND hwnd);
void SetOwnDC(HWND hwnd, HDC hdc);
void ForgetOwnDC(HWND hwnd);
// Selects a bitmap into a memory DC (flushing the one it replaces).
bool SelectBitmap(DeviceContext& dc, HBITMAP bitmap);
// The DC's effective clip (system and application), device coordinates.
PixelRegion EffectiveClip(const DeviceContext& dc);
// The surface a DC draws on and the device origin in it; null when it draws
// nothing.
cairo_surface_t* TargetOf(DeviceContext& dc, POINT& origin);

// A cairo context on the DC's target in device coordinates, clipped to the
// effective clip; the destructor records the drawn area (device
// coordinates) as dirty.
class DrawScope
{
public:
    DrawScope(DeviceContext& dc, const RECT& bounds);
    ~DrawScope();
    DrawScope(const DrawScope&) = delete;
    DrawScope& operator=(const DrawScope&) = delete;

    // Null when the DC draws nothing.
    cairo_t* Cairo() const { return m_cairo; }

private:
    DeviceContext& m_dc;
    RECT m_bounds;
    cairo_t* m_cairo = nullptr;
};

// Records drawing on the DC's target: the root's dirty region for window
// DCs, the shadow for bitmaps.
void MarkDrawn(DeviceContext& dc, const PixelRegion& deviceArea);

void SetSourceColor(cairo_t* cairo, COLORREF color);

// Guards fontconfig's configuration (matching and application fonts).
std::mutex& FontConfigMutex();

// Makes DefWindowProc paint, erase and print through this library.
void InstallGdiBridge();
} // namespace wl::detail
