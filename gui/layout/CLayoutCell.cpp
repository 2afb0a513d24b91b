/*
 * Carries a cell's changes through to a new layout. A change of fixed size, limits, display or
 * scaling marks the size dirty and, with automatic layout on, ends either in the parent's Relayout
 * or in measuring and arranging this cell where it already stands; a new offset only arranges it
 * again. With automatic layout off, the dirty flags hold the request until SetAutoLayout or the
 * outermost EndUpdate takes it up. The parent and the options are plain pointers that the parent
 * hands in.
 */
#include "gui/layout/CLayoutCell.h"

#include "gui/layout/IGroupLayoutCell.h"

#include <algorithm>

namespace Orvik::Layout
{
CLayoutCell::CLayoutCell() : m_sizeDirty(true), m_positionDirty(false) {}

// A limit below zero means no limit. As the minimum is applied last, it wins over a smaller
// maximum: width 150 with maximum 100 and minimum 120 becomes 100, then 120.
Core::C2DSize CLayoutCell::Clamp(const Core::C2DSize& size) const
{
    Core::C2DSize clamped = size;
    if (m_maxSize.width >= 0)
    {
        clamped.width = std::min(clamped.width, m_maxSize.width);
    }
    if (m_maxSize.height >= 0)
    {
        clamped.height = std::min(clamped.height, m_maxSize.height);
    }
    if (m_minSize.width >= 0)
    {
        clamped.width = std::max(clamped.width, m_minSize.width);
    }
    if (m_minSize.height >= 0)
    {
        clamped.height = std::max(clamped.height, m_minSize.height);
    }
    return clamped;
}

// A fixed dimension keeps its present value, though the limits still apply to it. The parent is
// not asked for a relayout here; the dirty flag and the event are the only traces of the change.
void CLayoutCell::SetSize(const Core::C2DSize& size)
{
    Core::C2DSize wanted = size;
    if (m_widthFixed)
    {
        wanted.width = m_size.width;
    }
    if (m_heightFixed)
    {
        wanted.height = m_size.height;
    }
    wanted = Clamp(wanted);
    if (wanted != m_size)
    {
        m_size = wanted;
        m_sizeDirty.SetDirty();
        m_sizeChanged.Notify();
    }
}

// The flags are set before the early return, so asking for the present size still fixes it. The
// second comparison catches a request that the limits bring back to the present size, which needs
// no relayout.
void CLayoutCell::SetFixedSize(const Core::C2DSize& size)
{
    m_widthFixed = true;
    m_heightFixed = true;
    if (size == m_size)
    {
        return;
    }
    const Core::C2DSize clamped = Clamp(size);
    if (clamped != m_size)
    {
        m_size = clamped;
        OnSizeChanged();
    }
}

void CLayoutCell::SetFixedWidth(const Core::C2DSize& size)
{
    m_widthFixed = true;
    if (size.width == m_size.width)
    {
        return;
    }
    // The present height only completes the pair for Clamp; of the result just the width is used.
    const int width = Clamp(Core::C2DSize(size.width, m_size.height)).width;
    if (width != m_size.width)
    {
        m_size.width = width;
        OnSizeChanged();
    }
}

void CLayoutCell::SetFixedHeight(const Core::C2DSize& size)
{
    m_heightFixed = true;
    if (size.height == m_size.height)
    {
        return;
    }
    const int height = Clamp(Core::C2DSize(m_size.width, size.height)).height;
    if (height != m_size.height)
    {
        m_size.height = height;
        OnSizeChanged();
    }
}

void CLayoutCell::SetMaxSize(const Core::C2DSize& size)
{
    if (size != m_maxSize)
    {
        m_maxSize = size;
        Relayout();
    }
}

void CLayoutCell::SetMinSize(const Core::C2DSize& size)
{
    if (size != m_minSize)
    {
        m_minSize = size;
        Relayout();
    }
}

void CLayoutCell::SetOffset(const Core::C2DVector& offset)
{
    if (offset != m_offset)
    {
        m_offset = offset;
        OnOffsetChanged();
    }
}

void CLayoutCell::UpdateLayout()
{
    LayoutAt(m_origin);
}

void CLayoutCell::LayoutAt(const Core::C2DDoublePoint& origin)
{
    Measure();
    Arrange(origin, Core::C2DPoint(0, 0));
}

ILayoutCell* CLayoutCell::GetParentCell()
{
    return m_parent;
}

void CLayoutCell::SetParentCell(IGroupLayoutCell* parent, ILayoutOptions* options)
{
    m_parent = parent;
    m_options = options;
}

void CLayoutCell::DetachFromParent()
{
    IGroupLayoutCell* const parent = m_parent;
    if (parent == nullptr)
    {
        return;
    }
    // The options live in the parent's element, which RemoveCell destroys, so the pointer is
    // dropped first. RemoveCell gets false because this object is still used after the call.
    m_options = nullptr;
    parent->RemoveCell(this, false);
    m_parent = nullptr;
}

void CLayoutCell::SetDisplayed(bool displayed)
{
    if (displayed != m_displayed)
    {
        m_displayed = displayed;
        m_displayChanged = true;
        Relayout();
    }
}

bool CLayoutCell::IsEffectivelyDisplayed() const
{
    if (!m_displayed)
    {
        return false;
    }
    return m_parent == nullptr || m_parent->IsEffectivelyDisplayed();
}

void CLayoutCell::SetScaling(double scaling)
{
    if (scaling != m_scaling)
    {
        m_scaling = scaling;
        m_scalingChanged = true;
        Relayout();
    }
}

double CLayoutCell::GetEffectiveScaling() const
{
    // Scalings multiply up the chain of parents: 1.5 inside a parent of 2.0 gives 3.0.
    return m_parent == nullptr ? m_scaling : m_scaling * m_parent->GetEffectiveScaling();
}

void CLayoutCell::SetAutoLayout(bool enable, bool relayoutNow)
{
    m_autoLayout = enable;
    if (!enable || !relayoutNow)
    {
        return;
    }
    if (m_sizeDirty.IsDirty())
    {
        Relayout();
    }
    else if (m_positionDirty.IsDirty())
    {
        OnOffsetChanged();
    }
}

void CLayoutCell::Relayout()
{
    // Set before the check for automatic layout, so that a request made while it is off is not
    // lost.
    m_sizeDirty.SetDirty();
    if (!m_autoLayout)
    {
        return;
    }
    // While events are off, Measure and SetSize may change the size several times; switching them
    // on again at the end reports only a net change.
    const bool eventsWereEnabled = SetEventsEnabled(false);
    const Core::C2DSize before = m_size;
    Measure();
    if (m_options != nullptr && m_options->GetFlex() == 0.0f)
    {
        // The parent sizes a relative dimension itself.
        Core::C2DSize size = m_size;
        const bool relativeWidth = m_options->GetRelativeWidth() >= 0.0f;
        const bool relativeHeight = m_options->GetRelativeHeight() >= 0.0f;
        if (relativeWidth)
        {
            size.width = before.width;
        }
        if (relativeHeight)
        {
            size.height = before.height;
        }
        // A relative dimension gets its old value back, so the comparison below does not take the
        // measured one for a change.
        SetSize(size);
        if (relativeWidth && relativeHeight)
        {
            // With both dimensions set by the parent, a new scaling alone leaves the space taken
            // as it was and need not reach the parent.
            m_scalingChanged = false;
        }
    }
    // The size of a hidden cell does not concern the parent, but the switch between shown and
    // hidden does, in both directions.
    const bool parentMustRelayout =
        m_sizeChangePending || (m_displayed && (m_size != before || m_scalingChanged)) || m_displayChanged;
    if (m_parent != nullptr && parentMustRelayout)
    {
        m_parent->Relayout();
    }
    else
    {
        Arrange(m_origin, m_position);
    }
    m_displayChanged = false;
    m_scalingChanged = false;
    m_sizeChangePending = false;
    if (eventsWereEnabled)
    {
        SetEventsEnabled(true);
    }
}

// Returns the previous state, so a caller can restore it. Switching off saves size and position,
// and switching on compares with them: a width going from 10 to 20 and back to 10 in between is
// not notified.
bool CLayoutCell::SetEventsEnabled(bool enabled)
{
    if (enabled == m_eventsEnabled)
    {
        return enabled;
    }
    m_eventsEnabled = enabled;
    m_sizeChanged.SetEnabled(enabled);
    m_positionChanged.SetEnabled(enabled);
    if (!enabled)
    {
        m_savedPosition = m_position;
        m_savedSize = m_size;
        return true;
    }
    if (m_size != m_savedSize)
    {
        m_sizeChanged.Notify();
    }
    if (m_position != m_savedPosition)
    {
        m_positionChanged.Notify();
    }
    return false;
}

void CLayoutCell::BeginUpdate()
{
    ++m_updateDepth;
    if (m_updateDepth == 1)
    {
        // Only the outermost bracket saves the setting; a nested one would save the false written
        // here.
        m_savedAutoLayout = m_autoLayout;
        m_autoLayout = false;
    }
}

void CLayoutCell::EndUpdate()
{
    // Read before the call below, which lowers the depth.
    const bool layOut = m_updateDepth == 1 && m_savedAutoLayout;
    EndUpdateWithoutLayout();
    if (!layOut)
    {
        return;
    }
    if (m_sizeDirty.IsDirty())
    {
        Relayout();
    }
    else if (m_positionDirty.IsDirty())
    {
        OnOffsetChanged();
    }
}

void CLayoutCell::EndUpdateWithoutLayout()
{
    // An end without its begin would leave automatic layout off for good.
    if (m_updateDepth != 0 && --m_updateDepth == 0 && m_savedAutoLayout)
    {
        m_autoLayout = true;
    }
}

void CLayoutCell::OnSizeChanged()
{
    m_sizeDirty.SetDirty();
    // Stays set while automatic layout is off, so that the next Relayout goes to the parent even
    // if measuring finds no further change.
    m_sizeChangePending = true;
    m_sizeChanged.Notify();
    if (!m_autoLayout)
    {
        return;
    }
    m_sizeChangePending = false;
    if (m_parent != nullptr)
    {
        m_parent->Relayout();
    }
    else
    {
        Measure();
        Arrange(m_origin, m_position);
    }
}

// An offset does not alter the size, so neither measuring nor the parent is involved.
void CLayoutCell::OnOffsetChanged()
{
    m_positionDirty.SetDirty();
    if (m_autoLayout)
    {
        Arrange(m_origin, m_position);
    }
}

void CLayoutCell::Place(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position)
{
    m_origin = origin;
    m_positionDirty.ClearDirty();
    if (position != m_position)
    {
        m_position = position;
        m_positionChanged.Notify();
    }
}
} // namespace Orvik::Layout
