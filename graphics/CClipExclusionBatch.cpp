/*
 * Gathers clip exclusions and applies them together. Live batches of a thread form a stack, linked
 * by m_outer from t_innermost; Collect searches it for the surface, and the destructor unlinks the
 * batch and cuts the union out. Batches must therefore end in the reverse order of their creation.
 */
#include "graphics/CClipExclusionBatch.h"

#include "graphics/IDrawSurface.h"

#include <cairo.h>
#include <memory>

namespace Orvik::Graphics
{
namespace
{
thread_local CClipExclusionBatch* t_innermost = nullptr;

struct RegionDeleter
{
    void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
// One clip by the clip extents with the boxes, which must not overlap,
// wound the other way: the non-zero rule leaves the boxes out.
void ExcludeBoxes(IDrawSurface& surface, const cairo_rectangle_int_t* boxes, std::size_t count)
{
    surface.GetSettings().SetFillRule(0);
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    IDrawPath& path = surface.GetPath();
    path.Clear();
    path.Rectangle(clip.x, clip.y, clip.width, clip.height);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Starting at the right edge with a negative width reverses the winding: a 30 by 40 box at
        // (10, 20) is drawn from x = 40 with width -30. Inside it the sum is 1 - 1 = 0, so it is
        // left out. Where two boxes overlapped it would be -1, and that area would stay.
        path.Rectangle(boxes[i].x + boxes[i].width, boxes[i].y, -boxes[i].width, boxes[i].height);
    }
    surface.ClipWithPath();
}
} // namespace

CClipExclusionBatch::CClipExclusionBatch(IDrawSurface& surface) : m_surface(surface), m_outer(t_innermost)
{
    t_innermost = this;
}

CClipExclusionBatch::~CClipExclusionBatch()
{
    // Unlinked before applying, so the dying batch can no longer collect.
    t_innermost = m_outer;
    Apply();
}

bool CClipExclusionBatch::Collect(IDrawSurface& surface, const Core::C2DRectangle& rect)
{
    // Searches outwards, so a nested batch for another surface does not hide this one's; false
    // leaves the clipping to the caller.
    for (CClipExclusionBatch* batch = t_innermost; batch != nullptr; batch = batch->m_outer)
    {
        if (&batch->m_surface == &surface)
        {
            batch->m_rects.push_back(rect);
            return true;
        }
    }
    return false;
}

void CClipExclusionBatch::Apply()
{
    if (m_rects.empty())
    {
        return;
    }
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(m_rects.size());
    for (const Core::C2DRectangle& rect : m_rects)
    {
        rects.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    const std::unique_ptr<cairo_region_t, RegionDeleter> region(
        cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
    // Without a region the rectangles may overlap, so each gets a clip operation of its own.
    if (cairo_region_status(region.get()) != CAIRO_STATUS_SUCCESS)
    {
        for (const cairo_rectangle_int_t& rect : rects)
        {
            ExcludeBoxes(m_surface, &rect, 1);
        }
        return;
    }
    std::vector<cairo_rectangle_int_t> boxes(
        static_cast<std::size_t>(cairo_region_num_rectangles(region.get())));
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        cairo_region_get_rectangle(region.get(), static_cast<int>(i), &boxes[i]);
    }
    ExcludeBoxes(m_surface, boxes.data(), boxes.size());
}
} // namespace Orvik::Graphics
