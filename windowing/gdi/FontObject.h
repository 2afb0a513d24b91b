#pragma once

#include "windowing/gdi/Font.h"

#include <cairo.h>

#include <mutex>

namespace wl::detail
{
// The record behind a font handle.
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

// Guards fontconfig's configuration (matching and application fonts).
std::mutex& FontConfigMutex();
} // namespace wl::detail
