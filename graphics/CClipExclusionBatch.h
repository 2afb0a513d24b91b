#pragma once

#include "foundation/core/C2DRectangle.h"

#include <vector>

namespace Orvik::Graphics
{
class IDrawSurface;

// While it lives, ExcludeRectFromClip on its surface (on the thread that
// made it) collects the rectangles instead of clipping, and the batch
// removes their union from the clip with one clip operation when it ends:
// a clip cut by n rectangles one at a time costs the square of n. The
// rectangles are applied in the user space the batch ends in, which must
// be the one they were collected in. Exclusions commute, so clips changed
// otherwise meanwhile stay right.
class CClipExclusionBatch
{
public:
    explicit CClipExclusionBatch(IDrawSurface& surface);
    ~CClipExclusionBatch();
    CClipExclusionBatch(const CClipExclusionBatch&) = delete;
    CClipExclusionBatch& operator=(const CClipExclusionBatch&) = delete;

    // Takes the rectangle when a batch of this thread collects for the
    // surface.
    static bool Collect(IDrawSurface& surface, const Core::C2DRectangle& rect);

private:
    void Apply();

    IDrawSurface& m_surface;
    CClipExclusionBatch* m_outer;
    std::vector<Core::C2DRectangle> m_rects;
};
} // namespace Orvik::Graphics
