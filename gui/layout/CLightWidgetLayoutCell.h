#pragma once

#include "gui/layout/CGroupLayoutCell.h"

namespace Orvik::GUI
{
class ILightWidget;

// A group cell whose rectangle is that of a light widget: arranging the cell
// moves, sizes, shows or hides the widget and arranges the child cells in the
// widget's coordinates. Its base size comes from the widget's graphics; while
// auto layout is on, a size change of the widget from outside becomes the
// cell's base size (or, in resize mode, its fixed size) and the widget gets
// the cell's size back. The widget is not owned and must outlive the cell.
class CLightWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing,
                           Layout::ELayoutType orientation);
    ~CLightWidgetLayoutCell() override;

    void Measure() override;
    void ApplyDisplay() override;
    void Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position) override;
    void SetAutoLayout(bool enable, bool relayoutNow) override;
    // The set dimensions no longer follow the widget.
    void SetBaseSize(const Core::C2DSize& size) override;
    void SetBaseWidth(int width) override;
    void SetBaseHeight(int height) override;

    // Shown only while the cell is displayed too.
    virtual void SetWidgetVisible(bool visible);
    virtual bool IsWidgetVisible() const { return m_wantedVisible; }

    // Fixed by the creator before use.
    void SetResizeMode(bool resizeMode) { m_resizeMode = resizeMode; }

private:
    void OnWidgetSizeChanged();
    void ResizeWidget(const Core::C2DSize& size);
    // The cell's size with negative dimensions raised to 0, in the widget's units.
    Core::C2DSize GetWidgetSizeOfCell() const;

    bool m_resizeMode = false;
    Core::ICommand* m_sizeListener = nullptr;
    ILightWidget* m_widget;
    bool m_baseWidthSet = false;
    bool m_baseHeightSet = false;
    bool m_wantedVisible;
    bool m_resizeGuard = false;
};
} // namespace Orvik::GUI
