/*
 * Releases the cairo references a font record owns, and holds the process's one fontconfig mutex.
 */
#include "windowing/gdi/FontObject.h"

namespace wl::detail
{
FontObject::~FontObject()
{
    if (scaled != nullptr)
    {
        cairo_scaled_font_destroy(scaled);
    }
    if (face != nullptr)
    {
        cairo_font_face_destroy(face);
    }
}

std::mutex& FontConfigMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace wl::detail
