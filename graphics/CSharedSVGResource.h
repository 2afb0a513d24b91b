#pragma once

#include "foundation/core/IRefCountItem.h"
#include "graphics/ISharedImageResource.h"

#include <memory>
#include <string>

namespace Orvik::Graphics
{
class IConstSVGImage;
class IGraphicResourcesManager;

// A cached SVG document drawn as vectors at a scale; hit tests read a
// rendering at that scale, made on first need.
class CSharedSVGResource : public ISharedImageResource
{
public:
    using Document = Core::IRefCountItem<IConstSVGImage&>;

    // Takes the document reference, which is released under the manager's
    // lock when there is a manager (may be null; it outlives the resource).
    CSharedSVGResource(Document* document, double scale, IGraphicResourcesManager* manager, const char* path);
    ~CSharedSVGResource() override;
    CSharedSVGResource(const CSharedSVGResource&) = delete;
    CSharedSVGResource& operator=(const CSharedSVGResource&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    ISharedBitmap* GetBitmapForScale(double scale) const override;
    bool HasTransparency() const override;
    void SetPadEdges(bool) override {}
    const void* GetSourceIdentity() const override;
    void Draw(IDrawSurface& surface) override;
    // Hit where the rendering's alpha is above 0.2.
    bool IsOpaque(const Core::C2DPoint& point) const override;
    bool SetOpacity(double) override { return false; }

private:
    const ISharedBitmap* GetHitTestBitmap() const;

    Document* m_document;
    double m_scale;
    Core::C2DSize m_size;
    mutable bool m_hasTransparency = true;
    mutable bool m_hitTestMade = false;
    mutable std::unique_ptr<ISharedBitmap> m_hitTest;
    IGraphicResourcesManager* m_manager;
    std::string m_path;
};
} // namespace Orvik::Graphics
