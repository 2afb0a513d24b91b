#pragma once

#include "gui/layout/TWidgetLayoutCell.h"

namespace Orvik::GUI
{
class IWidget;

// A widget cell over a native widget. Its base size comes from the widget's
// size, and an automatic dimension takes the widget's non-client border too.
class CWidgetLayoutCell : public TWidgetLayoutCell<IWidget>
{
public:
    CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing,
                      Layout::ELayoutType orientation);

    void Measure() override;

    // Cleared: the cell only sizes its widget.
    void SetMoveWidget(bool moveWidget) { m_moveWidget = moveWidget; }
    // Kept for the creator; the cell does not use it.
    void SetOwner(void* owner) { m_owner = owner; }
    void* GetOwner() const { return m_owner; }

protected:
    Core::C2DSize GetWidgetBaseSize() override;
    bool MovesWidget() const override { return m_moveWidget; }

private:
    bool m_moveWidget = true;
    void* m_owner = nullptr;
};
} // namespace Orvik::GUI
