/*
 * Makes a left press set x and y from the pressed place before the scratch pad's own press
 * handling runs, so that handling starts from the new values; a press with the reset modifier
 * skips the jump.
 */
#include "skin/widgets/CParamPadMouseTarget.h"

#include "skin/widgets/controls/IParamControl.h"

#include "gui/ILightWidget.h"
#include "gui/IMouseEvent.h"
#include "gui/Keys.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
void CParamPadMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (event.IsKeyDown(static_cast<GUI::EModifierKey>(GetResetModifier())))
    {
        CScratchPadMouseControl::OnLeftButtonDown(event);
        return;
    }
    const Core::C2DSize size = GetWidget().GetSize();
    const Core::C2DPoint point = event.GetPosition();
    // In a 200 by 100 widget a press at (50, 25) gives x = 50 / 200 = 0.25 and y = 1 - 25 / 100 =
    // 0.75; a side below 1 gives 0 instead of a division by zero.
    GUI::RunWhileAlive(
        m_destroyGuard, [&] { GetX().BeginCapture(); }, [&] { GetY().BeginCapture(); },
        [&] { GetX().SetPosition(size.width >= 1 ? static_cast<double>(point.x) / size.width : 0.0); },
        [&]
        { GetY().SetPosition(size.height >= 1 ? 1.0 - static_cast<double>(point.y) / size.height : 0.0); },
        [&] { CScratchPadMouseControl::OnLeftButtonDown(event); });
}
} // namespace Orvik::DataModel::GUIWidgets
