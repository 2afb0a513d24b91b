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
    // Both axes on one parameter: only y's value is written, which would
    // replace x's at once; x's would be a value no one asked for, applied
    // (and, say, a collection rebuilt for it) in between.
    const bool writeY = size.height > 1 && m_y.IsEnabled() && m_y.GetEditableParam() != nullptr;
    const bool writeX = size.width > 1 && !(writeY && m_x.GetEditableParam() == m_y.GetEditableParam());
    // Writing x may destroy the pad, with y.
    GUI::RunWhileAlive(
        m_destroyGuard,
        [&]
        {
            if (writeX)
                m_x.SetPosition(static_cast<double>(point.x) / (size.width - 1));
        },
        [&]
        {
            if (writeY)
                m_y.SetPosition(static_cast<double>(size.height - 1 - point.y) / (size.height - 1));
        });
}
} // namespace Orvik::DataModel::GUIWidgets
