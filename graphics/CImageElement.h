/*
 * Defines what an image catalog keeps in a slot: a base that owns the image and its mouse mask,
 * and a plain variant that draws the image. The base leaves drawing to derived classes, so a
 * catalog can draw any element without knowing its type.
 */
#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "foundation/core/Rectangle.h"
#include "graphics/ISharedImageResource.h"

#include <memory>

namespace Orvik::Graphics
{
class IDrawSurface;

// A picture of an image catalog: an image resource and an optional mouse
// mask, both owned (either may be null).
class CImageElement
{
public:
    // Both pointers must come from new and have no other owner, as the element deletes them.
    CImageElement(ISharedImageResource* image, ISharedImageResource* mask) : m_image(image), m_mask(mask) {}
    // Virtual because catalogs delete their elements through a pointer to this base.
    virtual ~CImageElement() = default;
    CImageElement(const CImageElement&) = delete;
    CImageElement& operator=(const CImageElement&) = delete;

    virtual void DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& source, double x,
                          double y) = 0;
    virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& position) = 0;
    virtual void DrawAt(IDrawSurface& surface, const Core::C2DPoint& position) = 0;

    // Borrowed pointer, valid while the element lives. It is not const even from a const element,
    // which lets the catalog change an image's opacity through it.
    ISharedImageResource* GetImage() const { return m_image.get(); }
    ISharedImageResource* GetMask() const { return m_mask.get(); }

private:
    std::unique_ptr<ISharedImageResource> m_image;
    std::unique_ptr<ISharedImageResource> m_mask;
};

// Draws its image unchanged at full opacity.
class CNormalImageElement : public CImageElement
{
public:
    using CImageElement::CImageElement;

    void DrawPart(IDrawSurface& surface, const Geometry::Rectangle<double>& source, double x,
                  double y) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& position) override;
    void DrawAt(IDrawSurface& surface, const Core::C2DPoint& position) override;
};
} // namespace Orvik::Graphics
