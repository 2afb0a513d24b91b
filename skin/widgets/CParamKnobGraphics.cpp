/*
 * Turns a position and a widget state into one picture of a film strip. Both sources notify the
 * same command, so a change in either runs UpdateFrame, which recomputes frame and strip together
 * and hands them to the drawer. The drawer's own redraw requests go out through the forwarder as
 * an invalidation of these graphics.
 */
#include "skin/widgets/CParamKnobGraphics.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_viewer(viewer), m_state(state), m_updateCommand(this, &CParamKnobGraphics::UpdateFrame),
      m_redrawForwarder(this, &CParamKnobGraphics::ForwardRedraw), m_framesCount(2), m_frame(0)
{
    m_drawer.GetCatalog().SetCount(PushableWidget::kStateCount);
    m_drawer.SetFrameCount(m_framesCount);
    m_viewer.GetPositionChangedEvent().AddListener(&m_updateCommand);
    m_state.GetValueChangedEvent().AddListener(&m_updateCommand);
    m_drawer.GetRedrawRequestEvent().AddListener(&m_redrawForwarder);
    UpdateFrame();
}

// The viewer and the state are only referenced, so the commands must leave their listener lists
// before they are destroyed as members.
CParamKnobGraphics::~CParamKnobGraphics()
{
    m_drawer.GetRedrawRequestEvent().RemoveAllOf(&m_redrawForwarder);
    m_state.GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
    m_viewer.GetPositionChangedEvent().RemoveAllOf(&m_updateCommand);
}

void CParamKnobGraphics::SetImagesCount(int count)
{
    const int frames = count < 1 ? 1 : count;
    m_viewer.SetPositionsCount(frames);
    m_framesCount = frames;
    m_drawer.SetFrameCount(frames);
    UpdateFrame();
}

void CParamKnobGraphics::SetImage(PushableWidget::EStateValue state, Graphics::ISharedImageResource* image,
                                  Graphics::ISharedImageResource* mask)
{
    m_drawer.GetCatalog().SetImage(state, image, mask);
}

void CParamKnobGraphics::SetImageOrientation(bool horizontal)
{
    m_drawer.SetVertical(!horizontal);
}

void CParamKnobGraphics::FitToImages()
{
    m_drawer.UpdateSize();
    // The base version is called because the override would write the size back into the drawer.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

void CParamKnobGraphics::UpdateFrame()
{
    const double position = m_viewer.GetPosition();
    // Rounds half up: with 5 frames, position 0.6 gives 0.6 * 4 + 0.5 = 2.9, so frame 2; position
    // 1 gives the last frame, 4.
    m_frame = static_cast<int>(std::trunc(position * (m_framesCount - 1.0) + 0.5));
    m_drawer.SetFrameIndex(m_frame);
    m_drawer.SetImageIndex(m_state.GetValue());
}
} // namespace Orvik::DataModel::GUIWidgets
