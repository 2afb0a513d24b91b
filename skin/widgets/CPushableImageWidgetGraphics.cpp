/*
 * Keeps a multi-image drawer on the picture that belongs to the current state value. The state's
 * change event sets the drawer's index, and the drawer's redraw requests become this object's own
 * invalidation. The size lives both in the drawer and in the base class, so the two are set
 * together.
 */
#include "skin/widgets/CPushableImageWidgetGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{
CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(
    Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_state(state), m_updateCommand(this, &CPushableImageWidgetGraphics::Update),
      m_redrawForwarder(this, &CPushableImageWidgetGraphics::ForwardRedraw)
{
    // The catalog gets its slot for each state before Update picks an index into it.
    m_drawer.GetCatalog().SetCount(PushableWidget::kStateCount);
    m_state.GetValueChangedEvent().AddListener(&m_updateCommand);
    m_drawer.GetRedrawRequestEvent().AddListener(&m_redrawForwarder);
    Update();
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    m_drawer.GetRedrawRequestEvent().RemoveAllOf(&m_redrawForwarder);
    m_state.GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
}

void CPushableImageWidgetGraphics::SetImage(PushableWidget::EStateValue state,
                                            Graphics::ISharedImageResource* image,
                                            Graphics::ISharedImageResource* mask)
{
    m_drawer.SetImage(state, image, mask);
}

void CPushableImageWidgetGraphics::FitToImages()
{
    m_drawer.FitToImages();
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CPushableImageWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}
} // namespace Orvik::DataModel::GUIWidgets
