/*
 * Shows one frame of a strip picture by shifting a frame-sized window along the picture. The
 * window's size is the drawer's size, so UpdateSize has to run after the pictures, the frame count
 * or the direction change; the setters do not call it. Draw and IsOpaque compute the same shift
 * from the current picture's own length.
 */
#include "graphics/CMultiFilmStripDrawer.h"

#include <algorithm>

namespace Orvik::Graphics
{
void CMultiFilmStripDrawer::UpdateSize()
{
    Core::C2DSize largest;
    for (int i = 0; i < m_catalog.GetCount(); ++i)
    {
        const Core::C2DSize size = m_catalog.GetImageSize(i);
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    if (m_vertical)
    {
        // Width and height are maximised separately: 30 x 100 and 40 x 80 with four frames give 40
        // x 25. The division drops any remainder.
        largest.height /= GetFrameCount();
    }
    else
    {
        largest.width /= GetFrameCount();
    }
    SetSize(largest);
}

void CMultiFilmStripDrawer::SetImageIndex(int index)
{
    if (index == m_imageIndex)
    {
        return;
    }
    // Compared before the index is overwritten, since both pictures are needed.
    const bool same = m_catalog.IsSameImage(index, m_imageIndex);
    m_imageIndex = index;
    if (!same)
    {
        Invalidate();
    }
}

void CMultiFilmStripDrawer::SetFrameIndex(int index)
{
    if (index != m_frameIndex)
    {
        m_frameIndex = index;
        Invalidate();
    }
}

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize image = m_catalog.GetImageSize(m_imageIndex);
    Geometry::Rectangle<double> source(0, 0, size.width, size.height);
    if (m_vertical)
    {
        // Multiplying first keeps the fraction: frame 2 of 4 in a height of 103 starts at 51.5.
        source.y = static_cast<double>(m_frameIndex) * image.height / GetFrameCount();
    }
    else
    {
        source.x = static_cast<double>(m_frameIndex) * image.width / GetFrameCount();
    }
    m_catalog.DrawImagePart(m_imageIndex, surface, source, 0, 0);
}

bool CMultiFilmStripDrawer::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DSize size = GetSize();
    // Without this check, a point outside the frame would hit the neighbouring frame's pixels
    // after the shift.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
    {
        return false;
    }
    const Core::C2DSize image = m_catalog.GetImageSize(m_imageIndex);
    Core::C2DPoint shifted = point;
    // The wider type keeps the product of frame and picture length from overflowing an int.
    const long long frame = m_frameIndex;
    if (m_vertical)
    {
        shifted.y += static_cast<int>(frame * image.height / GetFrameCount());
    }
    else
    {
        shifted.x += static_cast<int>(frame * image.width / GetFrameCount());
    }
    return m_catalog.HitTest(m_imageIndex, shifted, Core::C2DPoint());
}

bool CMultiFilmStripDrawer::SetOpacity(double opacity)
{
    return m_catalog.SetImageOpacity(m_imageIndex, opacity);
}

bool CMultiFilmStripDrawer::IsTransparent() const
{
    return m_catalog.IsImageTransparent(m_imageIndex);
}
} // namespace Orvik::Graphics
