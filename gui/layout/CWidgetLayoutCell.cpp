#include "gui/layout/CWidgetLayoutCell.h"

#include "gui/IWidget.h"
#include "gui/layout/LayoutMath.h"

namespace Orvik::GUI
{
using Layout::DivideSize;
using Layout::MultiplySize;

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing,
                                     Layout::ELayoutType orientation)
    : TWidgetLayoutCell<IWidget>(widget, widget->GetSize(), hMargin, vMargin, spacing, orientation)
{
}

Core::C2DSize CWidgetLayoutCell::GetWidgetBaseSize()
{
    return m_widget->GetSize();
}

void CWidgetLayoutCell::Measure()
{
    // Only a size the group part recomputes is without the border; a size
    // measured before has it already.
    const bool recomputed = m_sizeDirty.IsDirty();
    TWidgetLayoutCell<IWidget>::Measure();
    if (!recomputed || (!m_autoWidth && !m_autoHeight))
    {
        return;
    }
    // An automatic dimension takes the widget's non-client border too.
    const double scaling = GetEffectiveScaling();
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
} // namespace Orvik::GUI
