/*
 * Shows one picture of a catalog at a time, chosen by index; drawing, hit testing, opacity and
 * transparency all go to the picture at the current index.
 */
#include "skin/widgets/CMultiImageDrawer.h"

#include <algorithm>

namespace Orvik::Graphics
{
void CMultiImageDrawer::SetImage(int index, ISharedImageResource* image, ISharedImageResource* mask)
{
    m_catalog.SetImage(index, image, mask);
}

void CMultiImageDrawer::SetIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    Invalidate();
}

void CMultiImageDrawer::FitToImages()
{
    Core::C2DSize size;
    // The largest width and height may come from different pictures, so 20 by 10 and 12 by 16 give
    // 20 by 16.
    for (int i = 0; i < m_catalog.GetCount(); ++i)
    {
        const Core::C2DSize image = m_catalog.GetImageSize(i);
        size.width = std::max(size.width, image.width);
        size.height = std::max(size.height, image.height);
    }
    SetSize(size);
}

void CMultiImageDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // The part drawn is as large as the drawer, taken from the picture's top left corner.
    m_catalog.DrawImagePartInt(m_index, surface, Core::C2DRectangle(Core::C2DPoint(), size),
                               Core::C2DPoint());
}

bool CMultiImageDrawer::IsOpaque(const Core::C2DPoint& point) const
{
    return m_catalog.HitTest(m_index, point, Core::C2DPoint());
}

bool CMultiImageDrawer::SetOpacity(double opacity)
{
    // The other pictures keep their opacity when the index changes later.
    return m_catalog.SetImageOpacity(m_index, opacity);
}

bool CMultiImageDrawer::IsTransparent() const
{
    return m_catalog.IsImageTransparent(m_index);
}
} // namespace Orvik::Graphics
