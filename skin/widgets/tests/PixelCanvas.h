#pragma once

#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"

#include <cstdint>
#include <memory>

namespace Orvik::DataModel::GUIWidgets::Testing
{
// A cleared 32-bit bitmap with a draw surface on it, read back pixel by pixel.
class CPixelCanvas
{
public:
    CPixelCanvas(int width, int height)
        : m_bitmap(std::make_unique<Graphics::CDIBBitmap>(Core::C2DSize(width, height), 32)),
          m_surface(m_bitmap->CreateDrawSurface())
    {
    }

    Graphics::IDrawSurface& Surface() { return *m_surface; }

    // The premultiplied ARGB word of a pixel.
    std::uint32_t At(int x, int y)
    {
        m_surface->Flush();
        const auto* const words = static_cast<const std::uint32_t*>(m_bitmap->GetBits());
        return words[y * m_bitmap->GetSize().width + x];
    }

private:
    std::unique_ptr<Graphics::CDIBBitmap> m_bitmap;
    std::unique_ptr<Graphics::IDrawSurface> m_surface;
};
} // namespace Orvik::DataModel::GUIWidgets::Testing
