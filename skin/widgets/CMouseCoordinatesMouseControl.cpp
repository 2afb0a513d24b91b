#include "skin/widgets/CMouseCoordinatesMouseControl.h"

#include "skin/widgets/controls/IParamControl.h"

#include "foundation/graphics/IConst2DSize.h"
#include "gui/IMouseEvent.h"
#include "gui/RunWhileAlive.h"

namespace Orvik::DataModel::GUIWidgets
{
CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* next,
                                                             const Graphics::IConst2DSize& size,
                                                             Controls::IParamControl& x,
                                                             Controls::IParamControl& y)
    : CMouseTarget(next), m_size(size), m_x(x), m_y(y)
{
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnMouseMove(event);
    const Core::C2DSize size = m_size.GetSize();
    const Core::C2DPoint point = event.GetPosition();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return;
    // Writing x may destroy the pad, with y.
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (size.width > 1)
                m_x.SetPosition(static_cast<double>(point.x) / (size.width - 1));
        },
        [&]
        {
            if (size.height > 1)
                m_y.SetPosition(static_cast<double>(size.height - 1 - point.y) / (size.height - 1));
        });
}
} // namespace Orvik::DataModel::GUIWidgets
