/*
 * Ties one widget's rectangle, visibility and size events to a layout group cell. Measure takes
 * the base size from the widget for dimensions nobody set, Arrange pushes the resulting rectangle
 * back to the widget, and OnWidgetSizeChanged carries outside size changes into the cell. The two
 * directions would feed each other, so ResizeWidget raises m_resizeGuard around the cell's own
 * resizes and the handler checks it.
 */
#include "gui/layout/TWidgetLayoutCell.h"

#include "foundation/core/TCommand.h"
#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/layout/LayoutMath.h"

#include <algorithm>

namespace Orvik::GUI
{
using Layout::DivideSize;
using Layout::MultiplySize;
using Layout::RoundLayout;

// baseSize is only a starting value: both set flags stay false, so the next Measure replaces it
// with the widget's own size.
template <class TWidget>
TWidgetLayoutCell<TWidget>::TWidgetLayoutCell(TWidget* widget, const Core::C2DSize& baseSize, int hMargin,
                                              int vMargin, int spacing, Layout::ELayoutType orientation)
    : Layout::CGroupLayoutCell(baseSize, hMargin, vMargin, spacing, orientation), m_widget(widget),
      m_wantedVisible(widget->IsVisible())
{
    m_autoWidth = false;
    m_autoHeight = false;
}

template <class TWidget> TWidgetLayoutCell<TWidget>::~TWidgetLayoutCell()
{
    if (m_sizeListener != nullptr)
    {
        m_widget->GetSizeChangedEvent().RemoveListener(m_sizeListener, true);
    }
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::SetBaseSize(const Core::C2DSize& size)
{
    CGroupLayoutCell::SetBaseSize(size);
    m_baseWidthSet = true;
    m_baseHeightSet = true;
}

// Pins the width alone; an unset height goes on following the widget.
template <class TWidget> void TWidgetLayoutCell<TWidget>::SetBaseWidth(int width)
{
    CGroupLayoutCell::SetBaseWidth(width);
    m_baseWidthSet = true;
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::SetBaseHeight(int height)
{
    CGroupLayoutCell::SetBaseHeight(height);
    m_baseHeightSet = true;
}

// The wish is stored even while the cell is hidden, so that ApplyDisplay and Arrange can show the
// widget once the cell is displayed again.
template <class TWidget> void TWidgetLayoutCell<TWidget>::SetWidgetVisible(bool visible)
{
    m_wantedVisible = visible;
    m_widget->SetVisible(visible && IsEffectivelyDisplayed());
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::ApplyDisplay()
{
    m_widget->SetVisible(IsEffectivelyDisplayed() && m_wantedVisible);
    CGroupLayoutCell::ApplyDisplay();
}

template <class TWidget> Core::C2DSize TWidgetLayoutCell<TWidget>::KeepSetDimensions(Core::C2DSize base) const
{
    if (m_baseWidthSet)
    {
        base.width = m_baseSize.width;
    }
    if (m_baseHeightSet)
    {
        base.height = m_baseSize.height;
    }
    return base;
}

template <class TWidget> Core::C2DSize TWidgetLayoutCell<TWidget>::GetWidgetSizeOfCell() const
{
    const Core::C2DSize size = GetSize();
    return MultiplySize(Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0)),
                        GetEffectiveScaling());
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::Measure()
{
    if (!m_baseWidthSet || !m_baseHeightSet)
    {
        // The widget's size is in its own units, the base size in the cell's: a widget 300 wide at
        // an effective scaling of 1.5 gives a base width of 200.
        const Core::C2DSize base = DivideSize(GetWidgetBaseSize(), GetEffectiveScaling());
        if (!m_baseWidthSet)
        {
            m_baseSize.width = base.width;
        }
        if (!m_baseHeightSet)
        {
            m_baseSize.height = base.height;
        }
    }
    CGroupLayoutCell::Measure();
}

template <class TWidget>
void TWidgetLayoutCell<TWidget>::Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position)
{
    const bool displayed = IsEffectivelyDisplayed();
    m_widget->SetVisible(displayed && m_wantedVisible);
    // A hidden cell leaves the widget's position and size alone; only the children are arranged,
    // at zero.
    if (!displayed)
    {
        CGroupLayoutCell::Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
        return;
    }
    Place(origin, position);
    const double scaling = GetEffectiveScaling();
    const double own = GetScaling();
    // The offset is scaled without the cell's own factor: effective scaling 3 with an own scaling
    // of 2 gives k = 1.5, so an offset of 10 becomes 15. An own scaling of 0 would divide by zero,
    // hence 1.
    const double k = own != 0.0 ? scaling / own : 1.0;
    const Core::C2DVector offset = GetOffset();
    if (MovesWidget())
    {
        // The sum is rounded, not its parts: 10.4 + 0.4 gives 11, where rounding each first would
        // give 10.
        m_widget->SetPosition(
            Core::C2DPoint(RoundLayout(origin.x + offset.x * k), RoundLayout(origin.y + offset.y * k)));
    }
    ResizeWidget(GetWidgetSizeOfCell());
    // The children count from the widget's corner, not from the parent's origin, so they get the
    // negated offset.
    CGroupLayoutCell::Arrange(Core::C2DDoublePoint{-offset.x * k, -offset.y * k}, GetPosition());
    // Set last, because the group was just arranged with the shifted origin.
    SetOrigin(origin);
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::ResizeWidget(const Core::C2DSize& size)
{
    // SetSize may raise the size event before it returns; the flag tells the handler that the
    // change came from the cell.
    m_resizeGuard = true;
    m_widget->SetSize(size);
    m_resizeGuard = false;
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::SetAutoLayout(bool enable, bool relayoutNow)
{
    if (enable && m_sizeListener == nullptr)
    {
        m_sizeListener = new Core::TCommand<TWidgetLayoutCell>(this, &TWidgetLayoutCell::OnWidgetSizeChanged);
        m_widget->GetSizeChangedEvent().AddListener(m_sizeListener);
    }
    else if (!enable && m_sizeListener != nullptr)
    {
        m_widget->GetSizeChangedEvent().RemoveListener(m_sizeListener, true);
    }
    CGroupLayoutCell::SetAutoLayout(enable, relayoutNow);
}

template <class TWidget> void TWidgetLayoutCell<TWidget>::OnWidgetSizeChanged()
{
    // With both dimensions set nothing follows the widget, except in resize mode, where its size
    // becomes the fixed size.
    if (m_baseWidthSet && m_baseHeightSet && !m_resizeMode)
    {
        return;
    }
    const double scaling = GetEffectiveScaling();
    const Core::C2DSize widget = m_widget->GetSize();
    if (m_resizeMode)
    {
        if (m_resizeGuard)
        {
            return;
        }
        SetFixedSize(DivideSize(widget, scaling));
        // The cell may settle on another size than the widget's. At scaling 2 a width of 101
        // divides to 50.5, is rounded to 51 and comes back as 102, so the widget is resized to
        // match.
        const Core::C2DSize target = MultiplySize(GetSize(), scaling);
        if (m_widget->GetSize() != target)
        {
            ResizeWidget(target);
        }
        return;
    }
    const Core::C2DSize base = DivideSize(widget, scaling);
    if (m_resizeGuard)
    {
        StoreBaseSizeWhileResizing(base);
        return;
    }
    // The group's version is called directly, since this class's override would mark both
    // dimensions as set and end the following.
    CGroupLayoutCell::SetBaseSize(KeepSetDimensions(base));
    const Layout::ILayoutOptions* const options = GetOptions();
    if (m_sizeDirty.IsDirty() && (options == nullptr || options->GetFlex() == 0.0f))
    {
        Measure();
    }
    OnBaseSizeFollowed();
}

// The member bodies are visible only here, so another widget kind needs its own instantiation
// line.
template class TWidgetLayoutCell<IWidget>;
template class TWidgetLayoutCell<ILightWidget>;
} // namespace Orvik::GUI
