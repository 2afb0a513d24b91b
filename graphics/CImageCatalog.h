#pragma once

#include "graphics/CImageElement.h"

#include <memory>
#include <vector>

namespace Orvik::Graphics
{
// The pictures of an image widget, by index. An index outside the catalog
// or an empty slot names no element: it draws nothing, has size (0, 0), is
// hit nowhere, is transparent and accepts any opacity.
class CImageCatalog
{
public:
    explicit CImageCatalog(int count);
    virtual ~CImageCatalog() = default;
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // Takes both resources (either may be null); outside the catalog they
    // are deleted and nothing changes.
    void SetImage(int index, ISharedImageResource* image, ISharedImageResource* mask);
    // Null outside the catalog or for an empty slot.
    ISharedImageResource* GetImage(int index) const;
    Core::C2DSize GetImageSize(int index) const;
    bool SetImageOpacity(int index, double opacity);
    // With a mouse mask, the mask's opacity at point - origin; otherwise
    // whether that point lies inside the image.
    bool HitTest(int index, const Core::C2DPoint& point, const Core::C2DPoint& origin) const;
    bool IsImageTransparent(int index) const;
    // Both show the same picture.
    bool IsSameImage(int a, int b) const;
    void DrawImagePart(int index, IDrawSurface& surface, const Geometry::Rectangle<double>& source, double x,
                       double y);
    void DrawImagePartInt(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& position);

protected:
    CImageElement* GetElement(int index) const;

    std::vector<std::unique_ptr<CImageElement>> m_elements;
};

// A catalog whose count changes.
class CDynamicImageCatalog : public CImageCatalog
{
public:
    explicit CDynamicImageCatalog(int count) : CImageCatalog(count) {}
    // Deletes the elements from the count on; new slots are empty. A
    // negative count is 0.
    void SetCount(int count);
};
} // namespace Orvik::Graphics
