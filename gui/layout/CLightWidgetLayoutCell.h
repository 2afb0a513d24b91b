#pragma once

#include "gui/layout/TWidgetLayoutCell.h"

namespace Orvik::GUI
{
class ILightWidget;

// A widget cell over a light widget. Its base size comes from the widget's
// graphics, and after a size change of the widget from outside the widget
// gets the cell's size back.
class CLightWidgetLayoutCell : public TWidgetLayoutCell<ILightWidget>
{
public:
    CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing,
                           Layout::ELayoutType orientation);

protected:
    Core::C2DSize GetWidgetBaseSize() override;
    // The explicitly set dimensions stay as they were.
    void StoreBaseSizeWhileResizing(const Core::C2DSize& base) override;
    void OnBaseSizeFollowed() override;
};
} // namespace Orvik::GUI
