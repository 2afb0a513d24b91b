/*
 * Holds the sizing and positioning groundwork that concrete groups build on. Measure asks the
 * derived class for the content size and then picks, per dimension, the content or the base size.
 * The setters store a value and call Relayout when it really changed, and a change in a connected
 * child's options leads to the same call through one shared command.
 */
#include "gui/layout/CBaseGroupLayoutCell.h"

#include "gui/layout/LayoutMath.h"

namespace Orvik::Layout
{
CBaseGroupLayoutCell::CBaseGroupLayoutCell(const Core::C2DSize& baseSize, int hMargin, int vMargin)
    : m_margins(hMargin, vMargin), m_baseSize(baseSize),
      m_relayoutCommand(this, &CBaseGroupLayoutCell::OnOptionsChanged)
{
}

void CBaseGroupLayoutCell::Measure()
{
    // A clean cell keeps its size, and its children aren't visited either.
    if (!m_sizeDirty.IsDirty())
    {
        return;
    }
    ComputeContentSize(true);
    SetSize(Core::C2DSize(m_autoWidth ? m_contentSize.width : m_baseSize.width,
                          m_autoHeight ? m_contentSize.height : m_baseSize.height));
    // Cleared last, so the cell counts as measured only once content and size are in place.
    m_sizeDirty.ClearDirty();
}

Core::C2DSize CBaseGroupLayoutCell::GetElementSize(const CLayoutElement& element, bool remeasure)
{
    ILayoutCell& cell = *element.cell;
    if (remeasure)
    {
        cell.Measure();
    }
    Core::C2DSize size = cell.GetSize();
    // The final relative size depends on the size of the parent, which isn't settled while
    // measuring, so the minimum is counted for now and a negative one as 0. A minimum of 30 with
    // scaling 2 counts as 60.
    if (remeasure && element.options.RelativeWidth() >= 0.0)
    {
        const int minimum = cell.GetMinSize().width;
        size.width = minimum > 0 ? minimum : 0;
    }
    if (remeasure && element.options.RelativeHeight() >= 0.0)
    {
        const int minimum = cell.GetMinSize().height;
        size.height = minimum > 0 ? minimum : 0;
    }
    return MultiplySize(size, cell.GetScaling());
}

Core::C2DDoublePoint CBaseGroupLayoutCell::GetChildOrigin(int x, int y) const
{
    const double effective = GetEffectiveScaling();
    const double own = GetScaling();
    // Takes the cell's own scaling out of the offset while margins and child positions keep it.
    // With effective 3 and own 1.5, k is 2: origin 10, offset 5, margin 4 and x 6 give 10 + 10 +
    // 30 = 50. An own scaling of 0 would divide by zero, hence 1.
    const double k = own != 0.0 ? effective / own : 1.0;
    const Core::C2DDoublePoint& origin = GetOrigin();
    const Core::C2DVector offset = GetOffset();
    return Core::C2DDoublePoint{origin.x + offset.x * k + (m_margins.width + x) * effective,
                                origin.y + offset.y * k + (m_margins.height + y) * effective};
}

void CBaseGroupLayoutCell::ConnectOptions(CLayoutOptions& options)
{
    options.GetChangedEvent().AddListener(&m_relayoutCommand);
}

void CBaseGroupLayoutCell::DisconnectOptions(CLayoutOptions& options)
{
    options.GetChangedEvent().RemoveAllOf(&m_relayoutCommand);
}

void CBaseGroupLayoutCell::ReleaseElement(CLayoutElement& element, bool deleteOwned)
{
    // Comes first, as the options hold a pointer to this cell's command and the element is about
    // to go.
    DisconnectOptions(element.options);
    if (element.owned == 1 && deleteOwned)
    {
        delete element.cell;
    }
    else
    {
        // Its options die with the element.
        element.cell->SetParentCell(nullptr, nullptr);
    }
}

void CBaseGroupLayoutCell::SetAutoSize(bool autoSize)
{
    if (autoSize != m_autoWidth || autoSize != m_autoHeight)
    {
        m_autoWidth = autoSize;
        m_autoHeight = autoSize;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetAutoWidth(bool autoWidth)
{
    if (autoWidth != m_autoWidth)
    {
        m_autoWidth = autoWidth;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetAutoHeight(bool autoHeight)
{
    if (autoHeight != m_autoHeight)
    {
        m_autoHeight = autoHeight;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetBaseSize(const Core::C2DSize& size)
{
    if (size != m_baseSize)
    {
        m_baseSize = size;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetBaseWidth(int width)
{
    if (width != m_baseSize.width)
    {
        m_baseSize.width = width;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetBaseHeight(int height)
{
    if (height != m_baseSize.height)
    {
        m_baseSize.height = height;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetInternalAlignment(int hAlign, int vAlign)
{
    if (hAlign != m_hAlign || vAlign != m_vAlign)
    {
        m_hAlign = hAlign;
        m_vAlign = vAlign;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetInternalHAlign(int align)
{
    if (align != m_hAlign)
    {
        m_hAlign = align;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetInternalVAlign(int align)
{
    if (align != m_vAlign)
    {
        m_vAlign = align;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetHMargin(int margin)
{
    if (margin != m_margins.width)
    {
        m_margins.width = margin;
        Relayout();
    }
}

void CBaseGroupLayoutCell::SetVMargin(int margin)
{
    if (margin != m_margins.height)
    {
        m_margins.height = margin;
        Relayout();
    }
}
} // namespace Orvik::Layout
