/*
 * Stores a widget's pictures in indexed slots and answers size, hit, opacity and drawing requests
 * for them. Reads go through GetElement, which turns a bad index or an empty slot into null, so
 * the other methods need only a null check.
 */
#include "graphics/CImageCatalog.h"

#include <algorithm>

namespace Orvik::Graphics
{
// Clamped before the cast, since -1 converted to size_t would ask for an enormous vector.
CImageCatalog::CImageCatalog(int count) : m_elements(static_cast<std::size_t>(std::max(count, 0))) {}

CImageElement* CImageCatalog::GetElement(int index) const
{
    return index >= 0 && index < GetCount() ? m_elements[static_cast<std::size_t>(index)].get() : nullptr;
}

void CImageCatalog::SetImage(int index, ISharedImageResource* image, ISharedImageResource* mask)
{
    // Built before the range check so that both resources have an owner at once; with a bad index
    // the element deletes them when it goes out of scope.
    auto element = std::make_unique<CNormalImageElement>(image, mask);
    if (index >= 0 && index < GetCount())
    {
        m_elements[static_cast<std::size_t>(index)] = std::move(element);
    }
}

ISharedImageResource* CImageCatalog::GetImage(int index) const
{
    const CImageElement* const element = GetElement(index);
    return element != nullptr ? element->GetImage() : nullptr;
}

Core::C2DSize CImageCatalog::GetImageSize(int index) const
{
    const ISharedImageResource* const image = GetImage(index);
    return image != nullptr ? image->GetSize() : Core::C2DSize();
}

bool CImageCatalog::SetImageOpacity(int index, double opacity)
{
    ISharedImageResource* const image = GetImage(index);
    return image == nullptr || image->SetOpacity(opacity);
}

bool CImageCatalog::HitTest(int index, const Core::C2DPoint& point, const Core::C2DPoint& origin) const
{
    const CImageElement* const element = GetElement(index);
    if (element == nullptr)
    {
        return false;
    }
    // Makes the point relative to the picture: point (15, 12) with origin (10, 10) tests (5, 2).
    const Core::C2DPoint local(point.x - origin.x, point.y - origin.y);
    if (element->GetMask() != nullptr)
    {
        // A mask decides alone; the image's bounds are not consulted.
        return element->GetMask()->IsOpaque(local);
    }
    const Core::C2DSize size =
        element->GetImage() != nullptr ? element->GetImage()->GetSize() : Core::C2DSize();
    // The far edges are outside: a width of 20 accepts x from 0 to 19. Without an image the size
    // is (0, 0), so no point passes.
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

bool CImageCatalog::IsImageTransparent(int index) const
{
    const ISharedImageResource* const image = GetImage(index);
    return image == nullptr || image->HasTransparency();
}

bool CImageCatalog::IsSameImage(int a, int b) const
{
    const ISharedImageResource* const first = GetImage(a);
    const ISharedImageResource* const second = GetImage(b);
    // Compares the sources, so two separate resources can match. An empty slot matches nothing,
    // not even itself.
    return first != nullptr && second != nullptr && first->GetSourceIdentity() == second->GetSourceIdentity();
}

void CImageCatalog::DrawImagePart(int index, IDrawSurface& surface, const Geometry::Rectangle<double>& source,
                                  double x, double y)
{
    if (CImageElement* const element = GetElement(index))
    {
        element->DrawPart(surface, source, x, y);
    }
}

void CImageCatalog::DrawImagePartInt(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                                     const Core::C2DPoint& position)
{
    if (CImageElement* const element = GetElement(index))
    {
        element->DrawPart(surface, source, position);
    }
}

void CDynamicImageCatalog::SetCount(int count)
{
    // Shrinking from 5 to 3 destroys elements 3 and 4, so pointers obtained earlier from GetImage
    // for those slots become invalid.
    m_elements.resize(static_cast<std::size_t>(std::max(count, 0)));
}
} // namespace Orvik::Graphics
