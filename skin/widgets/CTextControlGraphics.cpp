/*
 * Keeps a text drawer in step with a widget state: the constructor subscribes to both, and each
 * state change then picks one colour from the table. Redraw requests and size changes of the
 * drawer travel the other way, to the graphics base.
 */
#include "skin/widgets/CTextControlGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{
CTextControlGraphics::CTextControlGraphics(Core::TIConstValue<const char*>& text,
                                           Core::TIConstValue<PushableWidget::EStateValue>& state,
                                           bool autoSize)
    : m_text(text, autoSize), m_redrawRelay(this, &CTextControlGraphics::ForwardRedraw),
      m_stateCommand(this, &CTextControlGraphics::ApplyStateColor),
      m_sizeCommand(this, &CTextControlGraphics::OnTextSizeChanged), m_state(state)
{
    m_colors.fill(Core::CColor(0, 0, 0));
    m_text.GetRedrawRequestEvent().AddListener(&m_redrawRelay);
    m_text.GetSizeChangedEvent().AddListener(&m_sizeCommand);
    m_state.GetValueChangedEvent().AddListener(&m_stateCommand);
    // The events report only later changes, so the starting size and colour are taken over by
    // hand.
    OnTextSizeChanged();
    ApplyStateColor();
}

CTextControlGraphics::~CTextControlGraphics()
{
    m_state.GetValueChangedEvent().RemoveAllOf(&m_stateCommand);
    m_text.GetSizeChangedEvent().RemoveAllOf(&m_sizeCommand);
    m_text.GetRedrawRequestEvent().RemoveAllOf(&m_redrawRelay);
}

void CTextControlGraphics::SetStateTextColor(int state, const Core::CColor& color)
{
    // The range test comes first because it guards the array index.
    if (state < 0 || state >= PushableWidget::kStateCount || m_colors[state] == color)
        return;
    m_colors[state] = color;
    ApplyStateColor();
}

void CTextControlGraphics::ApplyStateColor()
{
    const int state = m_state.GetValue();
    // A state outside the table leaves the last colour in place.
    if (state >= 0 && state < PushableWidget::kStateCount)
        m_text.SetTextColor(m_colors[state]);
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    m_text.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}
} // namespace Orvik::DataModel::GUIWidgets
