#pragma once

#include "gui/layout/CGroupLayoutCell.h"

namespace Orvik::GUI
{
class ILightWidget;
class IWidget;

// The part that native and light widget cells share: a group cell whose
// rectangle is that of one widget. Arranging the cell moves, sizes, shows or
// hides the widget and arranges the child cells in the widget's coordinates;
// while auto layout is on, a size change of the widget from outside becomes
// the cell's base size or, in resize mode, its fixed size. The widget kinds
// differ in the hooks below. The widget is not owned and must outlive the cell.
template <class TWidget> class TWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    ~TWidgetLayoutCell() override;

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

protected:
    // baseSize is the widget's size in its units.
    TWidgetLayoutCell(TWidget* widget, const Core::C2DSize& baseSize, int hMargin, int vMargin, int spacing,
                      Layout::ELayoutType orientation);

    // The widget's size in its units that an unset base dimension follows.
    virtual Core::C2DSize GetWidgetBaseSize() = 0;
    // Whether arranging the cell positions the widget too.
    virtual bool MovesWidget() const { return true; }
    // Stores the base size that a resize by the cell itself gave the widget,
    // without relayout; base is the widget's size in the cell's units.
    virtual void StoreBaseSizeWhileResizing(const Core::C2DSize& base) { m_baseSize = base; }
    // Runs after a size change of the widget from outside became the base size.
    virtual void OnBaseSizeFollowed() {}

    // base with each explicitly set dimension replaced by the stored one.
    Core::C2DSize KeepSetDimensions(Core::C2DSize base) const;
    // The cell's size with negative dimensions raised to 0, in the widget's units.
    Core::C2DSize GetWidgetSizeOfCell() const;
    void ResizeWidget(const Core::C2DSize& size);

    TWidget* const m_widget;

private:
    void OnWidgetSizeChanged();

    bool m_resizeMode = false;
    Core::ICommand* m_sizeListener = nullptr;
    bool m_baseWidthSet = false;
    bool m_baseHeightSet = false;
    bool m_wantedVisible;
    bool m_resizeGuard = false;
};

extern template class TWidgetLayoutCell<IWidget>;
extern template class TWidgetLayoutCell<ILightWidget>;
} // namespace Orvik::GUI
