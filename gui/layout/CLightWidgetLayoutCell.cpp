/*
 * Ties a layout cell to a light widget by reading the base size from the widget's graphics and
 * giving the widget the cell's size back when the two differ. The constructor already reads the
 * graphics, so the widget must not be null.
 */
#include "gui/layout/CLightWidgetLayoutCell.h"

#include "foundation/graphics/I2DGraphics.h"
#include "gui/ILightWidget.h"

namespace Orvik::GUI
{
CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing,
                                               Layout::ELayoutType orientation)
    : TWidgetLayoutCell<ILightWidget>(widget, widget->GetGraphics().GetSize(), hMargin, vMargin, spacing,
                                      orientation)
{
}

Core::C2DSize CLightWidgetLayoutCell::GetWidgetBaseSize()
{
    return m_widget->GetGraphics().GetSize();
}

void CLightWidgetLayoutCell::StoreBaseSizeWhileResizing(const Core::C2DSize& base)
{
    m_baseSize = KeepSetDimensions(base);
}

void CLightWidgetLayoutCell::OnBaseSizeFollowed()
{
    const Core::C2DSize target = GetWidgetSizeOfCell();
    // A widget that already has the cell's size is left alone, which spares it a needless resize.
    if (m_widget->GetSize() != target)
    {
        ResizeWidget(target);
    }
}
} // namespace Orvik::GUI
