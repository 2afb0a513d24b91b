#pragma once

#include "gui/layout/CGroupLayoutCell.h"

namespace Orvik::GUI
{
class IWidget;

// A group cell whose rectangle is that of a native widget: arranging the cell
// moves, sizes, shows or hides the widget and arranges the child cells in the
// widget's coordinates. While auto layout is on, a size change of the widget
// from outside becomes the cell's base size or, in resize mode, its fixed
// size. The widget is not owned and must outlive the cell.
class CWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing,
                      Layout::ELayoutType orientation);
    ~CWidgetLayoutCell() override;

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
    // Cleared: the cell only sizes its widget.
    void SetMoveWidget(bool moveWidget) { m_moveWidget = moveWidget; }
    // Kept for the creator; the cell does not use it.
    void SetOwner(void* owner) { m_owner = owner; }
    void* GetOwner() const { return m_owner; }

private:
    void OnWidgetSizeChanged();
    void ResizeWidget(const Core::C2DSize& size);

    bool m_resizeMode = false;
    bool m_moveWidget = true;
    Core::ICommand* m_sizeListener = nullptr;
    IWidget* m_widget;
    void* m_owner = nullptr;
    bool m_baseWidthSet = false;
    bool m_baseHeightSet = false;
    bool m_wantedVisible;
    bool m_resizeGuard = false;
};
} // namespace Orvik::GUI
