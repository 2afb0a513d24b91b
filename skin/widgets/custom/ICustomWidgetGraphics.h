#pragma once

#include "windowing/core/Types.h"

namespace Orvik::AppEngine
{
// The drawing side of an application widget. A width or height of -1 means
// no natural size in that direction.
class ICustomWidgetGraphics
{
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    // On a device context whose origin is the widget's top-left corner, at
    // the device scale of the surface.
    virtual void Draw(wl::HDC dc, double scaleX, double scaleY) = 0;
    virtual bool IsTransparent() = 0;
    // In the widget's coordinates.
    virtual bool HitTest(int x, int y) = 0;
    virtual ~ICustomWidgetGraphics() = default;
};
} // namespace Orvik::AppEngine
