/*
 * Lays out a track and a thumb inside one drawer and keeps both in step with a parameter viewer.
 * The layout is worked out on demand: the overhangs give the track's offset, the offset and the
 * track's value give the thumb's position, and drawing, hit testing and redraw requests use both.
 * A viewer event runs UpdateValue, which copies position and direction into the track; UpdateState
 * is left for the derived class to call. FitToImages sizes the drawer from its parts, SetSize the
 * track from the drawer.
 */
#include "skin/widgets/CLinearMeterGraphicsBase.h"

#include "skin/widgets/RedrawRequest.h"

#include "graphics/IDrawSurface.h"
#include "graphics/IDrawTransform.h"

#include <algorithm>

namespace Orvik::DataModel::GUIWidgets
{
CLinearMeterGraphicsBase::CLinearMeterGraphicsBase(Controls::IParamViewer& viewer, int states)
    : m_track(states), m_viewer(viewer), m_valueCommand(this, &CLinearMeterGraphicsBase::UpdateValue)
{
    // Track and thumb get the same number of states because UpdateState gives both one index. The
    // viewer is not read here, so the track stays at 0 until UpdateValue first runs.
    m_thumb.GetCatalog().SetCount(states);
    m_viewer.GetPositionChangedEvent().AddListener(&m_valueCommand);
    m_viewer.GetReverseChangedEvent().AddListener(&m_valueCommand);
}

CLinearMeterGraphicsBase::~CLinearMeterGraphicsBase()
{
    m_viewer.GetReverseChangedEvent().RemoveAllOf(&m_valueCommand);
    m_viewer.GetPositionChangedEvent().RemoveAllOf(&m_valueCommand);
}

void CLinearMeterGraphicsBase::SetCenter(int x, int y)
{
    m_center = Core::C2DPoint(x, y);
    Invalidate();
}

void CLinearMeterGraphicsBase::SetThumbCenter(int x, int y)
{
    m_thumbCenter = Core::C2DPoint(x, y);
    Invalidate();
}

void CLinearMeterGraphicsBase::SetHorizontal(bool horizontal)
{
    m_track.SetHorizontal(horizontal);
    Invalidate();
}

void CLinearMeterGraphicsBase::FitToImages()
{
    m_track.FitToImages();
    m_thumb.FitToImages();
    // The qualified call skips this class's SetSize, which would work out the track's length again
    // from the total.
    C2DGraphicsBase::SetSize(GetNaturalSize());
}

Core::C2DPoint CLinearMeterGraphicsBase::Center() const
{
    const Core::C2DSize size = m_track.GetSize();
    return Core::C2DPoint(m_center.x == -1 ? (size.width - 1) / 2 : m_center.x,
                          m_center.y == -1 ? (size.height - 1) / 2 : m_center.y);
}

Core::C2DPoint CLinearMeterGraphicsBase::ThumbCenter() const
{
    const Core::C2DSize size = m_thumb.GetSize();
    return Core::C2DPoint(m_thumbCenter.x == -1 ? (size.width - 1) / 2 : m_thumbCenter.x,
                          m_thumbCenter.y == -1 ? (size.height - 1) / 2 : m_thumbCenter.y);
}

int CLinearMeterGraphicsBase::OverhangStart() const
{
    const bool horizontal = m_track.IsHorizontal();
    const int hotSpot = horizontal ? ThumbCenter().x : ThumbCenter().y;
    // Vertically the after cap is the upper one, so it pairs with the start. A hot spot at 10 and
    // a cap of 4 leave 6 pixels outside the track; a cap of 12 leaves none.
    const int cap = horizontal ? m_track.GetMarginBefore() : m_track.GetMarginAfter();
    return std::max(0, hotSpot - cap);
}

int CLinearMeterGraphicsBase::OverhangEnd() const
{
    const bool horizontal = m_track.IsHorizontal();
    const int thumb = horizontal ? m_thumb.GetSize().width : m_thumb.GetSize().height;
    const int hotSpot = horizontal ? ThumbCenter().x : ThumbCenter().y;
    const int cap = horizontal ? m_track.GetMarginAfter() : m_track.GetMarginBefore();
    // The 1 is the hot spot's own pixel: a thumb of 21 with its hot spot at 10 has 10 pixels
    // beyond it, so a cap of 4 leaves 6.
    return std::max(0, thumb - hotSpot - 1 - cap);
}

Core::C2DPoint CLinearMeterGraphicsBase::GetTrackOffset() const
{
    const Core::C2DPoint center = Center();
    const Core::C2DPoint hotSpot = ThumbCenter();
    // Across the axis the track moves only if the hot spot lies deeper than its centre: 10 against
    // 4 puts the track at 6.
    if (m_track.IsHorizontal())
        return Core::C2DPoint(OverhangStart(), std::max(hotSpot.y, center.y) - center.y);
    return Core::C2DPoint(std::max(hotSpot.x, center.x) - center.x, OverhangStart());
}

Core::C2DPoint CLinearMeterGraphicsBase::GetThumbPosition() const
{
    const Core::C2DPoint offset = GetTrackOffset();
    const Core::C2DPoint center = Center();
    const Core::C2DPoint hotSpot = ThumbCenter();
    const Core::C2DSize size = m_track.GetSize();
    const int before = m_track.GetMarginBefore();
    const int after = m_track.GetMarginAfter();
    const float value = m_track.GetValue();
    if (m_track.IsHorizontal())
    {
        // The - 1 keeps the hot spot on the track at value 1: a width of 100 with caps of 4 gives
        // 91 steps, from track pixel 4 to 95. At 0.5, along is 46.
        const int along =
            static_cast<int>(static_cast<float>(size.width - after - before - 1) * value + 0.5f);
        return Core::C2DPoint(offset.x + before + along - hotSpot.x,
                              std::max(hotSpot.y, center.y) - hotSpot.y);
    }
    // Rows count downwards, so value 1 has to give 0, just below the after cap.
    const int along =
        static_cast<int>(static_cast<float>(size.height - before - after - 1) * (1.0f - value) + 0.5f);
    return Core::C2DPoint(std::max(hotSpot.x, center.x) - hotSpot.x, offset.y + after + along - hotSpot.y);
}

Core::C2DRectangle CLinearMeterGraphicsBase::ThumbRectangle() const
{
    return Core::C2DRectangle(GetThumbPosition(), m_thumb.GetSize());
}

Core::C2DSize CLinearMeterGraphicsBase::GetNaturalSize() const
{
    const Core::C2DSize track = m_track.GetSize();
    const Core::C2DSize thumb = m_thumb.GetSize();
    const Core::C2DPoint center = Center();
    const Core::C2DPoint hotSpot = ThumbCenter();
    if (m_track.IsHorizontal())
    {
        // A track of 100 with 6 pixels of overhang at each end needs 112; a thumb without extent
        // adds nothing.
        const int along = track.width + (thumb.width > 0 ? OverhangStart() + OverhangEnd() : 0);
        // A track 9 high with its centre at 4 and a thumb 21 high with its hot spot at 10 need 11
        // + 10 = 21.
        const int across =
            std::max(track.height - center.y, thumb.height - hotSpot.y) + std::max(center.y, hotSpot.y);
        return Core::C2DSize(along, across);
    }
    const int along = track.height + (thumb.height > 0 ? OverhangStart() + OverhangEnd() : 0);
    const int across =
        std::max(track.width - center.x, thumb.width - hotSpot.x) + std::max(center.x, hotSpot.x);
    return Core::C2DSize(across, along);
}

void CLinearMeterGraphicsBase::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    const bool horizontal = m_track.IsHorizontal();
    const Core::C2DSize thumb = m_thumb.GetSize();
    const int requested = horizontal ? GetSize().width : GetSize().height;
    const int overhang = (horizontal ? thumb.width : thumb.height) > 0 ? OverhangStart() + OverhangEnd() : 0;
    // The reverse of GetNaturalSize: 112 less an overhang of 12 gives 100. Across the axis the
    // track keeps its size.
    const int along = std::max(0, requested - overhang);
    Core::C2DSize track = m_track.GetSize();
    (horizontal ? track.width : track.height) = along;
    m_track.SetSize(track);
}

void CLinearMeterGraphicsBase::Draw(Graphics::IDrawSurface& surface)
{
    Graphics::IDrawTransform& transform = surface.GetTransform();
    const Core::C2DPoint offset = GetTrackOffset();
    transform.Translate(offset.x, offset.y);
    m_track.Draw(surface);
    // Undoing the shift lets the thumb, drawn second to lie on top, start from the caller's
    // origin.
    transform.Translate(-offset.x, -offset.y);
    const Core::C2DPoint thumb = GetThumbPosition();
    transform.Translate(thumb.x, thumb.y);
    m_thumb.Draw(surface);
    transform.Translate(-thumb.x, -thumb.y);
}

bool CLinearMeterGraphicsBase::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DPoint offset = GetTrackOffset();
    if (m_track.IsOpaque(Core::C2DPoint(point.x - offset.x, point.y - offset.y)))
        return true;
    const Core::C2DPoint thumb = GetThumbPosition();
    return m_thumb.IsOpaque(Core::C2DPoint(point.x - thumb.x, point.y - thumb.y));
}

bool CLinearMeterGraphicsBase::IsTransparent() const
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize track = m_track.GetSize();
    return m_track.IsTransparent() || track.width < size.width || track.height < size.height;
}

void CLinearMeterGraphicsBase::UpdateValue()
{
    // Must come before SetValue, because the thumb's old rectangle is worked out from the track's
    // current value.
    RequestRedraw(*this, ThumbRectangle());
    const Core::C2DRectangle before = m_track.GetSelectedRegion();
    const bool wasReversed = m_track.IsReversed();
    m_track.SetValue(static_cast<float>(m_viewer.GetPosition()));
    m_track.SetReversed(m_viewer.IsReversed());
    RequestRedraw(*this, ThumbRectangle());
    const Core::C2DPoint offset = GetTrackOffset();
    // A change of direction moves the selected region to the other end, so the strip below would
    // not cover it.
    if (wasReversed != m_track.IsReversed())
    {
        RequestRedraw(*this, Core::C2DRectangle(offset, m_track.GetSize()));
        return;
    }
    // The two regions share three edges; the strip between them changed.
    const Core::C2DRectangle after = m_track.GetSelectedRegion();
    Core::C2DRectangle strip;
    if (m_track.IsHorizontal())
    {
        const Core::C2DRectangle& larger = after.width > before.width ? after : before;
        const Core::C2DRectangle& smaller = after.width > before.width ? before : after;
        // Equal left edges mean the regions differ on the right: widths 30 and 50 give a strip
        // from 30, 20 wide. When reversed they share the right edge, and the strip starts at the
        // larger one's left.
        const int x = larger.x == smaller.x ? smaller.x + smaller.width : larger.x;
        strip = Core::C2DRectangle(x, larger.y, larger.width - smaller.width, larger.height);
    }
    else
    {
        const Core::C2DRectangle& larger = after.height > before.height ? after : before;
        const Core::C2DRectangle& smaller = after.height > before.height ? before : after;
        const int y = larger.y == smaller.y ? smaller.y + smaller.height : larger.y;
        strip = Core::C2DRectangle(larger.x, y, larger.width, larger.height - smaller.height);
    }
    // The regions are in the track's coordinates, the redraw request in this drawer's.
    strip.x += offset.x;
    strip.y += offset.y;
    RequestRedraw(*this, strip);
}

void CLinearMeterGraphicsBase::UpdateState()
{
    const int index = GetStateImageIndex();
    m_track.SetState(index);
    m_thumb.SetIndex(index);
    RequestRedraw(*this, ThumbRectangle());
    RequestRedraw(*this, Core::C2DRectangle(GetTrackOffset(), m_track.GetSize()));
}
} // namespace Orvik::DataModel::GUIWidgets
