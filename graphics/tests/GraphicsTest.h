#pragma once

#include "foundation/core/Rectangle.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "windowing/tests/PaintTestFixture.h"

#include <cstdint>
#include <memory>

namespace Orvik::Graphics::Testing
{
// The layer on the headless back-end, and a cleared 32-bit bitmap with a
// draw surface on it.
class GraphicsTest : public wl::testing::PaintTest
{
protected:
    void UseBitmap(int width, int height)
    {
        surface.reset();
        bitmap = std::make_unique<CDIBBitmap>(Core::C2DSize(width, height), 32);
        surface.reset(bitmap->CreateDrawSurface());
        ASSERT_NE(surface, nullptr);
    }

    void TearDown() override
    {
        surface.reset();
        bitmap.reset();
        wl::testing::PaintTest::TearDown();
    }

    // The premultiplied ARGB word of a pixel, after a flush.
    std::uint32_t Pixel(int x, int y)
    {
        surface->Flush();
        const auto* const words = static_cast<const std::uint32_t*>(bitmap->GetBits());
        return words[y * bitmap->GetSize().width + x];
    }

    // The box of every pixel with any alpha; empty for none.
    Geometry::Rectangle<int> Ink()
    {
        surface->Flush();
        const Core::C2DSize size = bitmap->GetSize();
        int left = size.width;
        int top = size.height;
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < size.height; ++y)
        {
            for (int x = 0; x < size.width; ++x)
            {
                if ((Pixel(x, y) >> 24) != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0)
        {
            return {};
        }
        return {left, top, right - left + 1, bottom - top + 1};
    }

    std::unique_ptr<CDIBBitmap> bitmap;
    std::unique_ptr<IDrawSurface> surface;
};
} // namespace Orvik::Graphics::Testing
