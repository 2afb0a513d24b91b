/*
 * Turns a parameter position and a widget state into a frame and a strip of one drawer. Both
 * change events run the same Update, which recomputes the two indexes from scratch. The drawer's
 * own redraw requests then travel back through a forwarder to this object's Invalidate.
 */
#include "skin/widgets/CGUIImageParamMeterGraphics.h"

#include <cmath>

namespace Orvik::DataModel::GUIWidgets
{
CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(
    Controls::IParamViewer& viewer, Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : m_viewer(viewer), m_state(state), m_framesCount(2), m_frame(0),
      m_updateCommand(this, &CGUIImageParamMeterGraphics::Update),
      m_redrawForwarder(this, &CGUIImageParamMeterGraphics::ForwardRedraw)
{
    m_drawer.SetFrameCount(1);
    m_drawer.SetImageIndex(InactiveWidget::kNormal);
    m_viewer.GetPositionChangedEvent().AddListener(&m_updateCommand);
    m_state.GetValueChangedEvent().AddListener(&m_updateCommand);
    m_drawer.GetRedrawRequestEvent().AddListener(&m_redrawForwarder);
    Update();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    // The viewer and the state belong to others and may live on, so their events must not keep
    // pointers to these commands.
    m_drawer.GetRedrawRequestEvent().RemoveAllOf(&m_redrawForwarder);
    m_state.GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
    m_viewer.GetPositionChangedEvent().RemoveAllOf(&m_updateCommand);
}

void CGUIImageParamMeterGraphics::SetImagesCount(int count)
{
    // Below one frame the catalog is empty and nothing is drawn.
    m_drawer.GetCatalog().SetCount(count < 1 ? 0 : InactiveWidget::kStateCount);
    m_viewer.SetPositionsCount(count);
    m_framesCount = count;
    m_drawer.SetFrameCount(count);
    // The frame depends on the count, so it is recomputed even if the position has not moved.
    Update();
}

void CGUIImageParamMeterGraphics::SetStateImage(int index, Graphics::ISharedImageResource* image,
                                                Graphics::ISharedImageResource* mask)
{
    m_drawer.GetCatalog().SetImage(index, image, mask);
    Invalidate();
}

void CGUIImageParamMeterGraphics::SetStripOrientation(bool vertical)
{
    m_drawer.SetVertical(vertical);
    Invalidate();
}

void CGUIImageParamMeterGraphics::FitToImages()
{
    m_drawer.UpdateSize();
    // Calls the base directly, since the drawer already has this size.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    // Reads the size back, so the drawer gets what the base class holds.
    m_drawer.SetSize(GetSize());
}

void CGUIImageParamMeterGraphics::Draw(Graphics::IDrawSurface& surface)
{
    m_drawer.Draw(surface);
}

bool CGUIImageParamMeterGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    return m_drawer.IsOpaque(point);
}

void CGUIImageParamMeterGraphics::Update()
{
    const double frames = m_framesCount < 1 ? 0.0 : m_framesCount - 1.0;
    // Rounds to the nearest frame: with 5 frames, position 0.7 gives 0.7 * 4 + 0.5 = 3.3, so frame
    // 3, and position 1 gives 4, the last.
    m_frame = static_cast<int>(std::trunc(m_viewer.GetPosition() * frames + 0.5));
    m_drawer.SetFrameIndex(m_frame);
    // The state's value serves directly as the strip's index in the catalog.
    m_drawer.SetImageIndex(m_state.GetValue());
}

void CGUIImageParamMeterGraphics::ForwardRedraw(const Core::C2DRectangle&)
{
    // The strip drawer fills the whole meter.
    Invalidate();
}
} // namespace Orvik::DataModel::GUIWidgets
