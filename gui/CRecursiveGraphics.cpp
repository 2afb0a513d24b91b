/*
 * Paints a light widget together with its children, either straight onto the surface or through a
 * bitmap. Draw chooses the way from buffering, opacity, draw mode and whether there are children;
 * both ways end in DrawContent, which paints the owner's graphics and then calls Draw on the
 * children's recursive graphics. Before that, ExcludeFromClip walks the same tree to cut out what
 * opaque children will cover. A redraw request sets m_dirty, which makes a buffered widget repaint
 * its bitmap at the next Draw.
 */
#include "foundation/containers/I2WaysIterator.h"
#include "graphics/CClipExclusionBatch.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawSurface.h"
#include "gui/CLightWidget.h"
#include "gui/CLightWidgetChildrenInArea.h"

#include <cmath>

namespace Orvik::GUI
{
namespace
{
constexpr int kOperatorOver = 2;
constexpr int kExtendNone = 0;
constexpr int kFilterBilinear = 4;

using ChildIterator = std::unique_ptr<Containers::I2WaysIterator<ILightWidget>>;

bool IsUsableScale(double scale)
{
    return std::isfinite(scale) && scale > 0.0;
}

// 1.0 and 2.0 pass, 1.25 does not, and neither does NaN, which equals nothing.
bool IsIntegral(double scale)
{
    return scale == std::round(scale);
}

// A device length: rounded half away from zero, at least one pixel.
int DeviceLength(int length, double scale)
{
    // Length 101 at scale 1.25 gives 126.25 and so 126 pixels; length 1 at 0.25 rounds to 0 and
    // becomes 1. The minimum also keeps DrawThroughBitmap from dividing by zero.
    const double scaled = std::round(length * scale);
    return scaled < 1.0 ? 1 : static_cast<int>(scaled);
}

// The surface's device scale; (1, 1) when either factor is zero, negative
// or not finite, so that no transformation ever becomes singular.
void UsableDeviceScale(Graphics::IDrawSurface& surface, double& sx, double& sy)
{
    surface.GetDeviceScale(sx, sy);
    if (!IsUsableScale(sx) || !IsUsableScale(sy))
    {
        sx = 1.0;
        sy = 1.0;
    }
}
} // namespace

CLightWidget::CRecursiveGraphics::CRecursiveGraphics(CLightWidget& owner)
    : m_owner(owner), m_listener(this, &CRecursiveGraphics::OnRedrawRequest)
{
    m_owner.GetRedrawRequestEvent().Connect(&m_listener);
}

CLightWidget::CRecursiveGraphics::~CRecursiveGraphics()
{
    // The listener is a member, so it must leave the event before it dies, and the owner's event
    // must still exist at this point.
    m_owner.m_redrawEvent.RemoveAllOf(&m_listener);
}

bool CLightWidget::CRecursiveGraphics::IsTransparent() const
{
    return m_owner.GetConstGraphics().IsTransparent();
}

void CLightWidget::CRecursiveGraphics::SetBuffered(bool buffered)
{
    m_buffered = buffered;
    if (!buffered)
    {
        // Only switching off frees the bitmap here; switching on creates none, which is left to
        // the next Draw.
        m_bitmap.reset();
    }
}

Core::C2DSize CLightWidget::CRecursiveGraphics::GetBitmapSize() const
{
    return m_bitmap != nullptr ? m_bitmap->GetSize() : Core::C2DSize();
}

Core::C2DSize CLightWidget::CRecursiveGraphics::GetSize() const
{
    return m_owner.GetSize();
}

Core::IEventProvider& CLightWidget::CRecursiveGraphics::GetSizeChangedEvent()
{
    return m_owner.GetGraphics().GetSizeChangedEvent();
}

void CLightWidget::CRecursiveGraphics::SetSize(const Core::C2DSize& size)
{
    m_owner.GetGraphics().SetSize(size);
}

void CLightWidget::CRecursiveGraphics::OnRedrawRequest(const Core::C2DRectangle& rect)
{
    // Marked before the listeners are told, so that one that draws at once gets fresh content
    // instead of the old bitmap.
    m_dirty = true;
    m_redraw.Notify(rect);
}

void CLightWidget::CRecursiveGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = m_owner.GetSize();
    if (!m_owner.IsVisible() || size.width <= 0 || size.height <= 0)
    {
        return;
    }
    surface.SaveState();
    Graphics::ClipToRect(surface, Core::C2DRectangle(Core::C2DPoint(), size));
    const double opacity = m_owner.m_opacity;
    const bool childless = m_owner.m_children->IsEmpty();
    Graphics::I2DDrawer& drawer = m_owner.GetGraphics().GetDrawer();
    bool applied = false;
    // Only a childless, unbuffered widget can leave the opacity to its own drawer. In the other
    // cases the drawer is set back to 1.0, or the opacity would count twice: once in the content
    // and again when the bitmap is painted.
    if (childless && !m_buffered)
    {
        applied = drawer.SetOpacity(opacity);
    }
    else
    {
        drawer.SetOpacity(1.0);
    }
    // With children, a draw mode other than kOperatorOver has to act on the finished picture as a
    // whole, so such a widget goes through the bitmap.
    const bool simple = m_owner.m_drawMode == kOperatorOver || childless;
    surface.GetSettings().SetBlendMode(m_owner.m_drawMode);
    // A widget with children and opacity 0.5 fails this test and is painted into the bitmap at
    // full strength, then blended once; overlapping children do not show through each other. At
    // opacity 0 the bitmap way is skipped altogether.
    if (!m_buffered && (opacity >= 1.0 || applied) && simple)
    {
        DrawContent(surface);
    }
    else if (opacity > 0.0)
    {
        DrawThroughBitmap(surface, opacity);
    }
    surface.RestoreState();
}

void CLightWidget::CRecursiveGraphics::DrawThroughBitmap(Graphics::IDrawSurface& surface, double opacity)
{
    const Core::C2DSize size = m_owner.GetSize();
    double sx = 1.0;
    double sy = 1.0;
    UsableDeviceScale(surface, sx, sy);
    const Core::C2DSize bitmapSize(DeviceLength(size.width, sx), DeviceLength(size.height, sy));
    if (m_bitmap != nullptr && m_bitmap->GetSize() != bitmapSize)
    {
        m_bitmap.reset();
    }
    if (m_bitmap == nullptr)
    {
        m_dirty = true;
        m_bitmap = std::make_unique<Graphics::CDIBBitmap>(bitmapSize, 32);
    }
    // Without buffering the bitmap is only a work area and is repainted on each call, even if
    // nothing asked for a redraw.
    if (m_dirty || !m_buffered)
    {
        // A transparent owner does not cover all its pixels, so the previous picture would remain
        // visible in the gaps.
        if (m_owner.IsTransparent())
        {
            m_bitmap->Clear();
        }
        std::unique_ptr<Graphics::IDrawSurface> content(m_bitmap->CreateDrawSurface());
        // Leaves m_dirty set, so the next Draw tries again.
        if (content == nullptr)
        {
            return;
        }
        content->GetTransform().Scale(sx, sy);
        DrawContent(*content);
        content->Flush();
        m_dirty = false;
    }
    // Makes one unit one bitmap pixel while the picture still fills the owner exactly. Width 101
    // in 126 pixels needs 101/126; the plain inverse of 1.25 would end at 100.8. The clip below is
    // therefore in bitmap pixels, and Draw's RestoreState undoes the scale.
    surface.GetTransform().Scale(static_cast<double>(size.width) / bitmapSize.width,
                                 static_cast<double>(size.height) / bitmapSize.height);
    surface.GetSource().SetBitmap(*m_bitmap, 0.0, 0.0, kExtendNone, kFilterBilinear);
    Graphics::ClipToRect(surface, Core::C2DRectangle(Core::C2DPoint(), bitmapSize));
    if (opacity == 1.0)
    {
        surface.Paint();
    }
    else
    {
        surface.PaintWithAlpha(opacity);
    }
}

void CLightWidget::CRecursiveGraphics::DrawContent(Graphics::IDrawSurface& surface)
{
    // Only the children that meet the area to paint.
    const CLightWidgetChildrenInArea children(m_owner.m_children, surface.GetClipping().GetClipExtents());
    const Core::C2DRectangle ownRect(Core::C2DPoint(), m_owner.GetSize());
    // The exclusions made under this state serve the owner's graphics alone. They must be gone
    // before the children are drawn, as they cover the very areas the children paint.
    surface.SaveState();
    {
        // One clip for all the children's opaque areas.
        const Graphics::CClipExclusionBatch exclusions(surface);
        children.ForEach(
            [&](ILightWidget& child)
            {
                if (child.IsVisible() && !Graphics::IsZeroSized(surface))
                {
                    child.GetRecursiveGraphics().ExcludeFromClip(surface, child.GetPosition(), ownRect);
                }
            });
    }
    if (!Graphics::IsZeroSized(surface))
    {
        double sx = 1.0;
        double sy = 1.0;
        surface.GetDeviceScale(sx, sy);
        // At a fractional scale a child's edge can fall inside a device pixel: 5 * 1.25 is 6.25.
        // Restoring drops the exclusions, so the owner also paints beneath its children and no gap
        // shows along such edges. The new SaveState keeps the later RestoreState paired.
        if (!IsIntegral(sx) || !IsIntegral(sy))
        {
            surface.RestoreState();
            surface.SaveState();
        }
        m_owner.GetGraphics().Draw(surface);
    }
    surface.RestoreState();
    children.ForEach(
        [&](ILightWidget& child)
        {
            if (!child.IsVisible())
            {
                return;
            }
            const Core::C2DPoint position = child.GetPosition();
            surface.SaveState();
            // Clipped before the translation, since the child's position is in the owner's
            // coordinates; the child then draws from its own origin.
            Graphics::ClipToRect(surface, Core::C2DRectangle(position, child.GetSize()));
            if (!Graphics::IsZeroSized(surface))
            {
                surface.GetTransform().Translate(position.x, position.y);
                child.GetRecursiveGraphics().Draw(surface);
            }
            surface.RestoreState();
        });
}

void CLightWidget::CRecursiveGraphics::ExcludeFromClip(Graphics::IDrawSurface& surface,
                                                       const Core::C2DPoint& offset,
                                                       const Core::C2DRectangle& clip)
{
    // A widget that is blended or drawn in another mode lets what lies beneath it matter, so it
    // may not cut anything from the clip.
    if (!m_owner.IsVisible() || m_owner.m_opacity != 1.0 || m_owner.m_drawMode != kOperatorOver)
    {
        return;
    }
    Graphics::I2DGraphics& graphics = m_owner.GetGraphics();
    graphics.ExcludeFromClip(surface, offset, clip);
    // Opaque graphics have already excluded their area, so the children could add nothing inside
    // it.
    if (!graphics.IsTransparent())
    {
        return;
    }
    Core::C2DRectangle inner(offset, m_owner.GetSize());
    // Offset and clip share the surface's coordinates. With offset (10, 10), size 50 x 20 and clip
    // (0, 0, 40, 40), inner is (10, 10, 30, 20), and the children are looked up in (0, 0, 30, 20).
    // Passing inner down keeps a child that sticks out from excluding area outside its parent.
    inner.Intersect(inner, clip);
    if (inner.width <= 0 || inner.height <= 0)
    {
        return;
    }
    // The children that meet the part of the clip inside this widget.
    const CLightWidgetChildrenInArea children(
        m_owner.m_children, {static_cast<double>(inner.x - offset.x), static_cast<double>(inner.y - offset.y),
                             static_cast<double>(inner.width), static_cast<double>(inner.height)});
    children.ForEach(
        [&](ILightWidget& child)
        {
            if (child.IsVisible() && !Graphics::IsZeroSized(surface))
            {
                Core::C2DPoint position = child.GetPosition();
                position.Offset(offset);
                child.GetRecursiveGraphics().ExcludeFromClip(surface, position, inner);
            }
        });
}

bool CLightWidget::CRecursiveGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    if (m_owner.GetConstGraphics().IsOpaque(point))
    {
        return true;
    }
    const ChildIterator children(m_owner.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        ILightWidget& child = *children->GetValue();
        const Core::C2DPoint position = child.GetPosition();
        // The child is asked in its own coordinates: point (12, 7) becomes (2, 2) for a child at
        // (10, 5).
        if (child.GetConstRecursiveGraphics().IsOpaque({point.x - position.x, point.y - position.y}))
        {
            return true;
        }
    }
    return false;
}

bool CLightWidget::CRecursiveGraphics::SetOpacity(double opacity)
{
    // Buffered widgets accept any opacity, as it is applied to the bitmap. Unbuffered ones need to
    // be childless and to have a drawer that agrees; otherwise m_opacity keeps its value.
    if (!m_buffered &&
        (!m_owner.m_children->IsEmpty() || !m_owner.GetGraphics().GetDrawer().SetOpacity(opacity)))
    {
        return false;
    }
    m_owner.m_opacity = opacity;
    return true;
}

void CLightWidget::CRecursiveGraphics::SetScaleFactor(double scale)
{
    m_owner.GetGraphics().SetScaleFactor(scale);
    const ChildIterator children(m_owner.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        children->GetValue()->GetRecursiveGraphics().SetScaleFactor(scale);
    }
}
} // namespace Orvik::GUI
