#pragma once

#include "foundation/core/TOwnership.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IConstSVGImage.h"

namespace Orvik::Graphics
{
// Shows an SVG document scaled to the drawer's size. Hit tests and the
// transparency test read a rendering at that size, made when needed.
class CSVGGraphics : public C2DGraphicsBase
{
public:
    // Owned documents are deleted when replaced.
    void SetDocument(IConstSVGImage* document, bool owned);
    const IConstSVGImage* GetDocument() const { return m_document.Get(); }
    // The document's size rounded; 0 x 0 without one.
    void FitSizeToImage();

    // Leaves the document's scale on the surface.
    void Draw(IDrawSurface& surface) override;
    // Hit where the rendering's alpha is above 0.2.
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;
    void SetScaleFactor(double) override {}
    bool SetOpacity(double) override { return false; }

private:
    void ScaleToSize(IDrawSurface& surface) const;
    void Render() const;

    Core::TOwnership<IConstSVGImage> m_document;
    mutable CDIBBitmap m_rendering{Core::C2DSize(), 32};
    mutable bool m_renderNeeded = false;
    mutable bool m_hasTransparency = true;
};
} // namespace Orvik::Graphics
