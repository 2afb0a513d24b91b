#pragma once

#include "scripting/engine/api/CThreadBoundObject.h"

#include <cstddef>
#include <memory>

namespace Orvik::Graphics
{
class IBitmap;
}

namespace Orvik::AngelScriptEngine
{
class CBitmapPixels;
class DrawSurfaceWrapper;

// The script type "Bitmap": one owned bitmap, whose pixels it gives back to
// its engine's count when it goes.
class BitmapWrapper : public CThreadBoundObject
{
public:
    BitmapWrapper(std::unique_ptr<Graphics::IBitmap> bitmap, std::shared_ptr<CBitmapPixels> count,
                  std::size_t pixels);

    // The bitmap, or null (raised) off its thread.
    Graphics::IBitmap* Access() const;
    int GetWidth() const;
    int GetHeight() const;
    // A new Context drawing into the pixels, which keeps this bitmap; null
    // when the bitmap gives no surface.
    DrawSurfaceWrapper* BuildContext();

private:
    ~BitmapWrapper() override;

    const std::unique_ptr<Graphics::IBitmap> m_bitmap;
    const std::shared_ptr<CBitmapPixels> m_count;
    const std::size_t m_pixels;
};
} // namespace Orvik::AngelScriptEngine
