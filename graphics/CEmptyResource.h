#pragma once

#include "graphics/ISharedImageResource.h"

namespace Orvik::Graphics
{
// The image shown until there is one: no size, draws nothing, hit nowhere.
class CEmptyResource : public ISharedImageResource
{
public:
    Core::C2DSize GetSize() const override { return {}; }
    ISharedBitmap* GetBitmapForScale(double) const override { return nullptr; }
    bool HasTransparency() const override { return true; }
    void SetPadEdges(bool) override {}
    const void* GetSourceIdentity() const override { return nullptr; }
    void Draw(IDrawSurface&) override {}
    bool IsOpaque(const Core::C2DPoint&) const override { return false; }
    bool SetOpacity(double) override { return true; }
};
} // namespace Orvik::Graphics
