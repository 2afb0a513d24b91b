#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "gui/CMouseTarget.h"

namespace Orvik::Graphics
{
class IConst2DSize;
}

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
// Sets two parameter controls (not owned) from the pointer's place over an
// area whenever it moves there: x from the left column (0) to the right (1),
// y from the bottom row (0) to the top (1). No gesture, no button needed;
// places outside the area are ignored. Events are passed on first. When both
// controls edit one parameter, a move writes it once, with y's value.
class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, const Graphics::IConst2DSize& size,
                                  Controls::IParamControl& x, Controls::IParamControl& y);

    void OnMouseMove(const GUI::IMouseEvent& event) override;

protected:
    const Graphics::IConst2DSize& GetSizeSource() const { return m_size; }
    Controls::IParamControl& GetX() { return m_x; }
    Controls::IParamControl& GetY() { return m_y; }

private:
    const Graphics::IConst2DSize& m_size;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::DataModel::GUIWidgets
