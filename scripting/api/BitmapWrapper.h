#pragma once

#include "scripting/api/CThreadBoundObject.h"

#include <memory>

namespace Orvik::Graphics
{
class IBitmap;
}

namespace Orvik::AngelScriptEngine
{
class DrawSurfaceWrapper;

// The script type "Bitmap": one owned bitmap.
class BitmapWrapper : public CThreadBoundObject
{
public:
    explicit BitmapWrapper(std::unique_ptr<Graphics::IBitmap> bitmap);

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
};
} // namespace Orvik::AngelScriptEngine
