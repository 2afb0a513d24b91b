/*
 * Lets a script reach one bitmap only through a check of the calling thread. Each operation asks
 * Access first, so on another thread a size reads as 0 and no surface is made, with the exception
 * already raised.
 */
#include "scripting/engine/api/BitmapWrapper.h"

#include "graphics/IBitmap.h"
#include "graphics/IDrawSurface.h"
#include "scripting/engine/api/CBitmapPixels.h"
#include "scripting/engine/api/DrawSurfaceWrapper.h"

namespace Orvik::AngelScriptEngine
{
BitmapWrapper::BitmapWrapper(std::unique_ptr<Graphics::IBitmap> bitmap, std::shared_ptr<CBitmapPixels> count,
                             std::size_t pixels)
    : m_bitmap(std::move(bitmap)), m_count(std::move(count)), m_pixels(pixels)
{
}

BitmapWrapper::~BitmapWrapper()
{
    // This body runs before the members are destroyed, so the pixels are given back just before
    // the bitmap itself goes.
    m_count->Give(m_pixels);
}

Graphics::IBitmap* BitmapWrapper::Access() const
{
    return MayAccess() ? m_bitmap.get() : nullptr;
}

int BitmapWrapper::GetWidth() const
{
    const Graphics::IBitmap* bitmap = Access();
    return bitmap != nullptr ? bitmap->GetSize().width : 0;
}

int BitmapWrapper::GetHeight() const
{
    const Graphics::IBitmap* bitmap = Access();
    return bitmap != nullptr ? bitmap->GetSize().height : 0;
}

DrawSurfaceWrapper* BitmapWrapper::BuildContext()
{
    Graphics::IBitmap* bitmap = Access();
    std::unique_ptr<Graphics::IDrawSurface> surface(bitmap != nullptr ? bitmap->CreateDrawSurface()
                                                                      : nullptr);
    return surface != nullptr ? new DrawSurfaceWrapper(std::move(surface), *this) : nullptr;
}
} // namespace Orvik::AngelScriptEngine
