#include "gui/layout/CWidgetLayoutCell.h"

#include "foundation/core/TCommand.h"
#include "gui/IWidget.h"
#include "gui/layout/LayoutMath.h"

#include <algorithm>

namespace Orvik::GUI
{
using Layout::DivideSize;
using Layout::MultiplySize;
using Layout::RoundLayout;

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing,
                                     Layout::ELayoutType orientation)
    : Layout::CGroupLayoutCell(widget->GetSize(), hMargin, vMargin, spacing, orientation), m_widget(widget),
      m_wantedVisible(widget->IsVisible())
{
    m_autoWidth = false;
    m_autoHeight = false;
}

CWidgetLayoutCell::~CWidgetLayoutCell()
{
    if (m_sizeListener != nullptr)
    {
        m_widget->GetSizeChangedEvent().RemoveListener(m_sizeListener, true);
    }
}

void CWidgetLayoutCell::SetBaseSize(const Core::C2DSize& size)
{
    CGroupLayoutCell::SetBaseSize(size);
    m_baseWidthSet = true;
    m_baseHeightSet = true;
}

void CWidgetLayoutCell::SetBaseWidth(int width)
{
    CGroupLayoutCell::SetBaseWidth(width);
    m_baseWidthSet = true;
}

void CWidgetLayoutCell::SetBaseHeight(int height)
{
    CGroupLayoutCell::SetBaseHeight(height);
    m_baseHeightSet = true;
}

void CWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    m_wantedVisible = visible;
    m_widget->SetVisible(visible && IsEffectivelyDisplayed());
}

void CWidgetLayoutCell::ApplyDisplay()
{
    m_widget->SetVisible(IsEffectivelyDisplayed() && m_wantedVisible);
    CGroupLayoutCell::ApplyDisplay();
}

void CWidgetLayoutCell::Measure()
{
    const double scaling = GetEffectiveScaling();
    if (!m_baseWidthSet || !m_baseHeightSet)
    {
        const Core::C2DSize base = DivideSize(m_widget->GetSize(), scaling);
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
    if (!m_autoWidth && !m_autoHeight)
    {
        return;
    }
    // An automatic dimension takes the widget's non-client border too.
    const Core::C2DSize current = MultiplySize(GetSize(), scaling);
    const Core::C2DRectangle client = m_widget->GetClientRect();
    const Core::C2DSize widget = m_widget->GetSize();
    const Core::C2DSize target(
        m_autoWidth ? current.width + widget.width - client.x - client.width : current.width,
        m_autoHeight ? current.height + widget.height - client.y - client.height : current.height);
    if (target != current)
    {
        SetSize(DivideSize(target, scaling));
        m_sizeDirty.ClearDirty();
    }
}

void CWidgetLayoutCell::Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position)
{
    const bool displayed = IsEffectivelyDisplayed();
    m_widget->SetVisible(displayed && m_wantedVisible);
    if (!displayed)
    {
        CGroupLayoutCell::Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
        return;
    }
    Place(origin, position);
    const double scaling = GetEffectiveScaling();
    const double own = GetScaling();
    const double k = own != 0.0 ? scaling / own : 1.0;
    const Core::C2DVector offset = GetOffset();
    if (m_moveWidget)
    {
        m_widget->SetPosition(
            Core::C2DPoint(RoundLayout(origin.x + offset.x * k), RoundLayout(origin.y + offset.y * k)));
    }
    const Core::C2DSize size = GetSize();
    ResizeWidget(MultiplySize(Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0)), scaling));
    CGroupLayoutCell::Arrange(Core::C2DDoublePoint{-offset.x * k, -offset.y * k}, GetPosition());
    SetOrigin(origin);
}

void CWidgetLayoutCell::ResizeWidget(const Core::C2DSize& size)
{
    m_resizeGuard = true;
    m_widget->SetSize(size);
    m_resizeGuard = false;
}

void CWidgetLayoutCell::SetAutoLayout(bool enable, bool relayoutNow)
{
    if (enable && m_sizeListener == nullptr)
    {
        m_sizeListener = new Core::TCommand<CWidgetLayoutCell>(this, &CWidgetLayoutCell::OnWidgetSizeChanged);
        m_widget->GetSizeChangedEvent().AddListener(m_sizeListener);
    }
    else if (!enable && m_sizeListener != nullptr)
    {
        m_widget->GetSizeChangedEvent().RemoveListener(m_sizeListener, true);
    }
    CGroupLayoutCell::SetAutoLayout(enable, relayoutNow);
}

void CWidgetLayoutCell::OnWidgetSizeChanged()
{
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
        const Core::C2DSize target = MultiplySize(GetSize(), scaling);
        if (m_widget->GetSize() != target)
        {
            ResizeWidget(target);
        }
        return;
    }
    Core::C2DSize base = DivideSize(widget, scaling);
    if (m_resizeGuard)
    {
        m_baseSize = base;
        return;
    }
    if (m_baseWidthSet)
    {
        base.width = m_baseSize.width;
    }
    if (m_baseHeightSet)
    {
        base.height = m_baseSize.height;
    }
    CGroupLayoutCell::SetBaseSize(base);
    const Layout::ILayoutOptions* const options = GetOptions();
    if (m_sizeDirty.IsDirty() && (options == nullptr || options->GetFlex() == 0.0f))
    {
        Measure();
    }
}
} // namespace Orvik::GUI
